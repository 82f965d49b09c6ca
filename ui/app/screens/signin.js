// The sign-in screen (route `signin`): a code by SMS for home internet or for hotspot
// Wi-Fi. The request step asks for the account or phone number, the code step for the
// code that was sent.
import { home, hotspot } from '../service.js';
import { homeSession, hs, keepConfigFor, provider, wifiSession } from '../state/sessions.js';
import { homeSignIn, hotspotSignIn } from '../state/events.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { icon } from '../lib/icons.js';
import { callAddress } from '../lib/addresses.js';
import { textOf } from '../lib/fields.js';
import { find, findAll } from '../lib/dom.js';
import { brandRow, page } from '../frame/page.js';
import { busy } from '../frame/busy.js';
import { go, rememberScreen } from '../frame/navigation.js';

/** @typedef {import('../frame/navigation.js').View} View */
/** @typedef {import('../service.js').Provider} Provider */
/**
 * @typedef {'home' | 'hotspot'} SignInMode
 * @typedef {{who: string, message: string, unsure: boolean}} SentTo
 * @typedef {SentTo & {mode: SignInMode}} SentCode a code request that was answered, with its mode
 */

/**
 * What the code step shows after a code request. A home answer that does not say
 * where the code went is also what the platform gives for an unknown account.
 * @param {SignInMode} mode
 * @param {string} who
 * @param {{message?: string, maskedPhone?: string} | null | undefined} answer
 * @returns {SentTo}
 */
export function sentToFrom(mode, who, answer) {
  return {
    who,
    message: answer?.message || t('signin.sentFallback'),
    unsure: mode === 'home' && !answer?.maskedPhone,
  };
}

/** @param {SignInMode} mode */
function requestStep(mode) {
  const tab = (/** @type {SignInMode} */ own, /** @type {string} */ label) =>
    html`<button type="button" role="tab" aria-selected="${own === mode ? 'true' : 'false'}" data-mode="${own}">${label}</button>`;
  const field =
    mode === 'home'
      ? html`<label class="field">${t('signin.account')}<input name="who" required autofocus autocapitalize="characters" autocomplete="off" spellcheck="false" placeholder="${t(
          'signin.accountPlaceholder',
        )}"></label>
<p class="hint">${t('signin.accountHint')}</p>`
      : html`<label class="field">${t('signin.phone')}<input name="who" type="tel" inputmode="tel" autocomplete="tel" required autofocus placeholder="07XX XXX XXX"></label>
<p class="hint">${t('signin.phoneHint')}</p>`;
  return html`<div class="seg" role="tablist" aria-label="${t('signin.service')}">${tab('home', t('signin.home'))}${tab(
    'hotspot',
    t('signin.hotspot'),
  )}</div>
<form id="f1" class="card stack">${field}
<button class="btn">${t('signin.sendCode')}</button></form>`;
}

/**
 * @param {SentTo} sentTo
 * @param {Provider} chosen
 */
function codeStep(sentTo, chosen) {
  const phone = textOf(chosen.phone);
  const call =
    phone && html` ${t('signin.orCall', { provider: chosen.name })} <a href="${callAddress(phone)}">${phone}</a>.`;
  return html`<form id="f2" class="card stack"><p>${sentTo.message}</p>
${sentTo.unsure && html`<p class="hint">${t('signin.noSms')}${call}</p>`}
<label class="field">${t('signin.code')}<input name="code" class="otp" inputmode="numeric" autocomplete="one-time-code" pattern="[0-9]{4,8}" maxlength="8" required autofocus></label>
<button class="btn">${t('signin.signIn')}</button>
<div class="row2"><button type="button" class="btn ghost" id="resend">${t('signin.sendAgain')}</button><button type="button" class="btn ghost" id="change">${t(
    'signin.changeNumber',
  )}</button></div>
</form>`;
}

/**
 * @param {SignInMode} mode
 * @param {string} tenant
 * @param {string} who
 */
function requestCode(mode, tenant, who) {
  return mode === 'home' ? home.requestCode(tenant, who) : hotspot.requestCode(tenant, who);
}

/**
 * The screen while it is shown: the mode and the code request answered last live only
 * as long as the screen.
 * @typedef {object} SignInScreen
 * @property {Provider} chosen the provider the screen signs in to
 * @property {SignInMode} mode
 * @property {SentCode | null} sentTo null during the request step
 * @property {() => boolean} shown whether the screen is still the one shown
 * @property {HTMLElement} container where the steps are drawn
 */

/**
 * Draws the step the screen is at and attaches its handlers.
 * @param {SignInScreen} screen
 */
function drawStep(screen) {
  const { container, sentTo } = screen;
  container.innerHTML = String(sentTo ? codeStep(sentTo, screen.chosen) : requestStep(screen.mode));
  findAll(container, '[autofocus]', HTMLElement)[0]?.focus();
  if (sentTo) mountCodeStep(screen, sentTo);
  else mountRequestStep(screen);
}

/** @param {SignInScreen} screen */
function mountRequestStep(screen) {
  const { container } = screen;
  for (const button of findAll(container, '.seg button', HTMLButtonElement)) {
    button.addEventListener('click', () => {
      screen.mode = button.dataset.mode === 'hotspot' ? 'hotspot' : 'home';
      drawStep(screen);
    });
  }
  const form = find(container, '#f1', HTMLFormElement);
  const input = find(form, 'input[name="who"]', HTMLInputElement);
  const submit = find(form, 'button.btn', HTMLButtonElement);
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    askForCode(screen, submit, screen.mode, input.value.trim());
  });
}

/**
 * Requests a code, with `button` busy, and shows the code step once it is sent.
 * @param {SignInScreen} screen
 * @param {HTMLButtonElement} button
 * @param {SignInMode} requested
 * @param {string} who
 */
function askForCode(screen, button, requested, who) {
  busy(button, async () => {
    codeSent(screen, requested, who, await requestCode(requested, screen.chosen.code, who));
  });
}

/**
 * Shows the code step for an answered request. The request's mode becomes the
 * screen's: the code on its way can only be verified where it was asked for, even if
 * the customer switched modes while the request was out.
 * @param {SignInScreen} screen
 * @param {SignInMode} requested
 * @param {string} who
 * @param {Parameters<typeof sentToFrom>[2]} response
 */
function codeSent(screen, requested, who, response) {
  // A request that is answered after the customer left has no screen to draw on.
  if (!screen.shown()) return;
  screen.mode = requested;
  screen.sentTo = { mode: requested, ...sentToFrom(requested, who, response) };
  drawStep(screen);
}

/**
 * @param {SignInScreen} screen
 * @param {SentCode} sent
 */
function mountCodeStep(screen, sent) {
  const form = find(screen.container, '#f2', HTMLFormElement);
  const input = find(form, 'input[name="code"]', HTMLInputElement);
  const submit = find(form, 'button.btn:not(.ghost)', HTMLButtonElement);
  const resend = find(form, '#resend', HTMLButtonElement);
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const code = input.value.trim();
    busy(submit, () => verify(screen, sent, code));
  });
  resend.addEventListener('click', () => askForCode(screen, resend, sent.mode, sent.who));
  form.querySelector('#change')?.addEventListener('click', () => {
    screen.sentTo = null;
    drawStep(screen);
  });
}

/**
 * Verifies the code and signs in. A session of the provider the customer has since
 * left belongs to nobody, and one verified after they left the screen does not move
 * them on.
 * @param {SignInScreen} screen
 * @param {SentCode} sent
 * @param {string} code
 */
async function verify(screen, sent, code) {
  const { chosen } = screen;
  if (sent.mode === 'home') {
    const verified = await home.verifyCode(chosen.code, sent.who, code);
    if (provider !== chosen) return;
    const session = homeSignIn(verified);
    keepConfigFor(session, await home.config(hs()));
    if (screen.shown()) go('#/home');
  } else {
    const verified = await hotspot.verifyCode(chosen.code, sent.who, code);
    if (provider !== chosen) return;
    hotspotSignIn(verified);
    if (screen.shown()) go('#/hotspot');
  }
}

/** The header bar: Back to Help while a session exists, then the brand. */
function signinHeader() {
  const back =
    (homeSession || wifiSession) &&
    html`<a class="iconbtn" href="#/help" aria-label="${t('frame.back')}">${icon('back')}</a>`;
  return html`<header class="bar">${back}${brandRow()}</header>`;
}

/** @param {Provider} chosen */
function signinBody(chosen) {
  return html`<h1 class="title">${t('signin.heading')}</h1>
<div id="signin-body"></div>
<button type="button" class="btn link" id="other">${t('signin.otherProvider', { provider: chosen.name })}</button>`;
}

/** @type {View} */
export async function signinView(params) {
  const chosen = /** @type {Provider} */ (provider);
  return {
    html: page({ header: signinHeader(), body: signinBody(chosen) }),
    mount(root) {
      /** @type {SignInScreen} */
      const screen = {
        chosen,
        mode: params.get('mode') === 'hotspot' ? 'hotspot' : 'home',
        sentTo: null,
        shown: rememberScreen(),
        container: find(root, '#signin-body', HTMLElement),
      };
      drawStep(screen);
      root.querySelector('#other')?.addEventListener('click', () => go('#/provider'));
    },
  };
}
