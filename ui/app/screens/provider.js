// The provider screen (route `provider`): the directory search, the code form and the
// demo.
import { DEMO_CODE, providerDirectory, providerInfo, resolveProvider } from '../service.js';
import { providerChosen } from '../state/events.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { icon } from '../lib/icons.js';
import { applyBrand } from '../lib/brand.js';
import { find } from '../lib/dom.js';
import { empty, footer, page } from '../frame/page.js';
import { busy } from '../frame/busy.js';
import { go, rememberScreen } from '../frame/navigation.js';
import { languageChoice, mountLanguageChoice } from '../frame/language.js';

/** @typedef {import('../frame/navigation.js').View} View */
/** @typedef {import('../service.js').Provider} Provider */
/** @typedef {import('../service.js').DirectoryEntry} DirectoryEntry */

export const DIRECTORY_LIMIT = 30;
const EXAMPLE_PORTAL = 'fibrenet.zarvion.net';

/**
 * The directory entries whose name or code holds the search text, in directory order.
 * @param {DirectoryEntry[]} entries
 * @param {string} search the field's text as typed
 */
export function matchProviders(entries, search) {
  const wanted = search.trim().toLowerCase();
  const matches = (/** @type {unknown} */ text) =>
    String(text ?? '')
      .toLowerCase()
      .includes(wanted);
  return entries.filter((entry) => matches(entry.companyName) || matches(entry.tenantCode)).slice(0, DIRECTORY_LIMIT);
}

/**
 * A platform without a directory, or one that cannot be reached, leaves the customer
 * the code form: neither is worth an error on the first screen.
 * @returns {Promise<DirectoryEntry[] | null>}
 */
async function loadDirectory() {
  try {
    const entries = await providerDirectory('');
    return Array.isArray(entries) && entries.length > 0 ? entries : null;
  } catch {
    return null;
  }
}

/** @param {DirectoryEntry} entry */
function providerRow(entry) {
  const name = String(entry.companyName ?? '');
  return html`<button type="button" class="row" data-code="${entry.tenantCode}"><span class="logo mono" aria-hidden="true">${
    Array.from(name)[0] ?? ''
  }</span><span class="grow">${name}</span>${icon('chevron')}</button>`;
}

/**
 * @param {DirectoryEntry[]} entries
 * @param {string} search
 */
function providerList(entries, search) {
  const shown = matchProviders(entries, search);
  return shown.length > 0 ? html`${shown.map(providerRow)}` : empty(t('provider.noMatch'));
}

/**
 * Every way of choosing ends the same: the sessions of the old provider go, the
 * colour changes, and sign-in follows. A look-up that answers after the customer left
 * the screen chooses nothing: switching over would end the sessions they went back to.
 * @param {HTMLButtonElement} button
 * @param {() => Promise<Provider>} lookUp
 */
function choose(button, lookUp) {
  const shown = rememberScreen();
  return busy(button, async () => {
    const chosen = await lookUp();
    if (!shown()) return;
    providerChosen(chosen);
    applyBrand(chosen);
    go('#/signin');
  });
}

/** @type {View} */
export async function providerView() {
  const directory = await loadDirectory();
  const body = html`<div class="hero"><picture class="kiv-logo"><source srcset="img/kivaro-logo-icon-white.svg" media="(prefers-color-scheme: dark)"><img src="img/kivaro-logo-icon-ink.svg" alt="${t('provider.logo')}"></picture>
<h1>${t('provider.heading')}</h1>
<p class="muted">${t('provider.pickOnce')}</p></div>
${languageChoice()}
${
  directory &&
  html`<label class="field"><span class="sr">${t('provider.search')}</span><input type="search" id="q" placeholder="${t(
    'provider.searchPlaceholder',
  )}" autocomplete="off" autofocus></label>
<div class="list card" id="plist"></div>
<button type="button" class="btn link" id="bycode">${t('provider.byCode')}</button>`
}
<form id="pform" class="card stack"${directory && html` hidden`}>
<label class="field">${t('provider.codeLabel')}<input name="p" autocapitalize="characters" autocomplete="off" spellcheck="false" required autofocus placeholder="${t(
    'provider.codePlaceholder',
    { example: EXAMPLE_PORTAL },
  )}"></label>
<p class="hint">${t('provider.codeHint')}</p>
<button class="btn">${t('provider.continue')}</button>
</form>
<button type="button" class="btn link" id="demo">${t('provider.demo')}</button>
${footer()}`;

  return {
    html: page({ body }),
    mount(root) {
      const form = find(root, '#pform', HTMLFormElement);
      const codeInput = find(form, 'input[name="p"]', HTMLInputElement);
      const submit = find(form, 'button', HTMLButtonElement);
      const demoButton = find(root, '#demo', HTMLButtonElement);

      form.addEventListener('submit', (event) => {
        event.preventDefault();
        choose(submit, () => resolveProvider(codeInput.value));
      });
      demoButton.addEventListener('click', () => choose(demoButton, () => providerInfo(DEMO_CODE)));
      mountLanguageChoice(root);
      if (!directory) return;

      const search = find(root, '#q', HTMLInputElement);
      const list = find(root, '#plist', HTMLElement);
      const byCode = find(root, '#bycode', HTMLButtonElement);
      const fill = () => {
        list.innerHTML = String(providerList(directory, search.value));
      };
      fill();
      search.addEventListener('input', fill);
      list.addEventListener('click', (event) => {
        const row = event.target instanceof Element ? event.target.closest('button.row') : null;
        if (!(row instanceof HTMLButtonElement)) return;
        const code = row.dataset.code ?? '';
        choose(row, () => providerInfo(code));
      });
      byCode.addEventListener('click', () => {
        form.hidden = false;
        byCode.hidden = true;
        codeInput.focus();
      });
    },
  };
}
