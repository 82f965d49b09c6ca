// The Wi-Fi screen (route `router-wifi`): the network's name and password.
import { home, messageOf } from '../service.js';
import { hs } from '../state/sessions.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { icon } from '../lib/icons.js';
import { loadQrDrawing, wifiJoinText } from '../lib/wifi-qr.js';
import { find } from '../lib/dom.js';
import { page } from '../frame/page.js';
import { confirmSheet } from '../frame/sheet.js';
import { busy } from '../frame/busy.js';
import { toast } from '../frame/toast.js';
import { go, rememberScreen } from '../frame/navigation.js';

/** @typedef {import('../frame/navigation.js').View} View */
/** @typedef {import('../lib/wifi-qr.js').QrDrawing} QrDrawing */

/**
 * Network names the router takes: printable ASCII, space included. The name goes out
 * trimmed, so one of spaces alone would rename the network to nothing.
 * @param {string} name as typed
 */
export function wifiNameValid(name) {
  return /^[ -~]{1,32}$/.test(name) && name.trim() !== '';
}

/**
 * Passwords the router takes: printable ASCII without space.
 * @param {string} password as typed
 */
export function wifiPasswordValid(password) {
  return /^[!-~]{8,63}$/.test(password);
}

/**
 * @param {HTMLInputElement} input
 * @param {(value: string) => boolean} valid
 * @param {string} hint what the web view's form check says about an invalid value
 */
function checkAsTyped(input, valid, hint) {
  const check = () => input.setCustomValidity(valid(input.value) ? '' : hint);
  input.addEventListener('input', check);
  check();
}

/**
 * The card a phone reads to join the network, to show or to print. The password
 * is in the code; as text it shows only on request.
 * @param {QrDrawing} qrDrawing
 * @param {string} name
 * @param {string} password
 */
function joinCard(qrDrawing, name, password) {
  return html`<div class="card stack center qr-card" id="qr-card">
<h2 class="qr-title" tabindex="-1">${t('wifi.scan')}</h2>
${qrDrawing(wifiJoinText(name, password), t('wifi.qrLabel', { name }))}
<p class="kv"><span>${t('wifi.name')}</span><b class="qr-name">${name}</b></p>
<p class="kv" id="qr-password" hidden><span>${t('wifi.password')}</span><b class="qr-name"></b></p>
<div class="row2 qr-actions"><button class="btn ghost small" type="button" id="qr-show-pw" aria-pressed="false">${t(
    'wifi.showOnCard',
  )}</button><button class="btn small" type="button" id="qr-print">${t('wifi.print')}</button></div>
</div>`;
}

/** @type {View} */
export async function wifiView() {
  // The QR code generator comes with the screen, so that its card is drawn at once.
  const [networks, qrDrawing] = await Promise.all([home.routerWifi(hs()).catch(() => []), loadQrDrawing()]);
  const first = Array.isArray(networks) ? networks[0] : undefined;
  const name = typeof first?.ssid === 'string' ? first.ssid : '';
  const showButton = html`<button class="iconbtn" type="button" id="show-pw" aria-label="${t('wifi.showPassword')}" aria-pressed="false">${icon('eye')}</button>`;
  const body = html`<form class="card stack" id="wifi-form">
<label class="field">${t('wifi.name')}<input id="ssid" name="ssid" maxlength="32" required autocomplete="off" spellcheck="false" value="${name}"></label>
<div class="field"><label for="pw">${t('wifi.newPassword')}</label><div class="pw"><input id="pw" name="pw" type="password" minlength="8" maxlength="63" required autocomplete="new-password">${showButton}</div></div>
<p class="hint">${t('wifi.passwordAdvice')}</p>
<button class="btn" type="submit">${t('wifi.save')}</button>
</form>
<p class="note">${t('wifi.disconnectNote')}</p>
<button class="btn ghost" type="button" id="show-qr" aria-controls="qr-area">${icon('qr')}${t('wifi.showQr')}</button>
<div class="qr-area" id="qr-area"></div>`;
  return {
    html: page({ title: t('wifi.title'), back: '#/router', body }),
    mount(root) {
      const form = find(root, '#wifi-form', HTMLFormElement);
      const nameInput = find(form, '#ssid', HTMLInputElement);
      const passwordInput = find(form, '#pw', HTMLInputElement);
      const showButton = find(form, '#show-pw', HTMLButtonElement);
      const saveButton = find(form, 'button[type="submit"]', HTMLButtonElement);
      checkAsTyped(nameInput, wifiNameValid, t('wifi.nameHint'));
      checkAsTyped(passwordInput, wifiPasswordValid, t('wifi.passwordHint'));
      showButton.addEventListener('click', () => {
        const shown = passwordInput.type === 'password';
        passwordInput.type = shown ? 'text' : 'password';
        showButton.setAttribute('aria-pressed', String(shown));
      });
      wireJoinCard(root, qrDrawing, form, nameInput, passwordInput);
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        const shown = rememberScreen();
        busy(saveButton, async () => {
          const ssid = nameInput.value.trim();
          const confirmed = await confirmSheet(
            t('wifi.changeTitle'),
            t('wifi.changeText', { name: ssid }),
            t('wifi.change'),
          );
          if (!confirmed) return;
          const answer = await home.setRouterWifi(hs(), ssid, passwordInput.value);
          if (!shown()) return;
          toast(messageOf(answer, t('wifi.saved')));
          go('#/router');
        });
      });
    },
  };
}

/**
 * Draws the join card for the name and password typed, when the form would take
 * them, and takes it away as soon as either changes: a card must never show a
 * network other than the one typed. The password lives only in the form and the
 * card, and goes with the screen.
 * @param {ParentNode} root
 * @param {QrDrawing} qrDrawing
 * @param {HTMLFormElement} form
 * @param {HTMLInputElement} nameInput
 * @param {HTMLInputElement} passwordInput
 */
function wireJoinCard(root, qrDrawing, form, nameInput, passwordInput) {
  const area = find(root, '#qr-area', HTMLElement);
  const showButton = find(root, '#show-qr', HTMLButtonElement);
  const clear = () => area.replaceChildren();
  nameInput.addEventListener('input', clear);
  passwordInput.addEventListener('input', clear);
  showButton.addEventListener('click', () => {
    if (!form.reportValidity()) return;
    const password = passwordInput.value;
    area.innerHTML = String(joinCard(qrDrawing, nameInput.value.trim(), password));
    const passwordLine = find(area, '#qr-password', HTMLElement);
    const passwordText = find(passwordLine, 'b', HTMLElement);
    const passwordButton = find(area, '#qr-show-pw', HTMLButtonElement);
    passwordButton.addEventListener('click', () => {
      const shown = passwordLine.hidden;
      passwordText.textContent = shown ? password : '';
      passwordLine.hidden = !shown;
      passwordButton.setAttribute('aria-pressed', String(shown));
    });
    find(area, '#qr-print', HTMLButtonElement).addEventListener('click', () => window.print());
    // Where a screen reader goes on from, and brings the card into view.
    find(area, '.qr-title', HTMLElement).focus();
  });
}
