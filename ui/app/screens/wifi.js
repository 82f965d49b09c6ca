// The Wi-Fi screen: the network's name and password.
import { home, messageOf } from '../service.js';
import { hs } from '../state.js';
import { html } from '../lib/markup.js';
import { icon } from '../lib/icons.js';
import { find } from '../lib/dom.js';
import { page } from '../frame/page.js';
import { confirmSheet } from '../frame/sheet.js';
import { busy } from '../frame/busy.js';
import { toast } from '../frame/toast.js';
import { go, rememberScreen } from '../frame/navigation.js';

/** @typedef {import('../frame/navigation.js').View} View */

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

const WIFI_NAME_HINT = 'Letters, numbers, spaces and symbols';
const WIFI_PASSWORD_HINT = '8 to 63 letters, numbers or symbols, no spaces';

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

/** @type {View} */
export async function wifiView() {
  const networks = await home.routerWifi(hs()).catch(() => []);
  const first = Array.isArray(networks) ? networks[0] : undefined;
  const name = typeof first?.ssid === 'string' ? first.ssid : '';
  const showButton = html`<button class="iconbtn" type="button" id="show-pw" aria-label="Show password" aria-pressed="false">${icon('eye')}</button>`;
  const body = html`<form class="card stack" id="wifi-form">
<label class="field">Wi-Fi name<input id="ssid" name="ssid" maxlength="32" required autocomplete="off" spellcheck="false" value="${name}"></label>
<div class="field"><label for="pw">New password</label><div class="pw"><input id="pw" name="pw" type="password" minlength="8" maxlength="63" required autocomplete="new-password">${showButton}</div></div>
<p class="hint">At least 8 characters. Mix words and numbers so neighbours can't guess it.</p>
<button class="btn" type="submit">Save</button>
</form>
<p class="note">Every phone, TV and laptop will disconnect and need the new password.</p>`;
  return {
    html: page({ title: 'Wi-Fi name & password', back: '#/router', body }),
    mount(root) {
      const form = find(root, '#wifi-form', HTMLFormElement);
      const nameInput = find(form, '#ssid', HTMLInputElement);
      const passwordInput = find(form, '#pw', HTMLInputElement);
      const showButton = find(form, '#show-pw', HTMLButtonElement);
      const saveButton = find(form, 'button[type="submit"]', HTMLButtonElement);
      checkAsTyped(nameInput, wifiNameValid, WIFI_NAME_HINT);
      checkAsTyped(passwordInput, wifiPasswordValid, WIFI_PASSWORD_HINT);
      showButton.addEventListener('click', () => {
        const shown = passwordInput.type === 'password';
        passwordInput.type = shown ? 'text' : 'password';
        showButton.setAttribute('aria-pressed', String(shown));
      });
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        const shown = rememberScreen();
        busy(saveButton, async () => {
          const ssid = nameInput.value.trim();
          const confirmed = await confirmSheet(
            'Change Wi-Fi?',
            `Devices will disconnect. Join "${ssid}" with the new password afterwards.`,
            'Change',
          );
          if (!confirmed) return;
          const answer = await home.setRouterWifi(hs(), ssid, passwordInput.value);
          if (!shown()) return;
          toast(messageOf(answer, 'Saved.'));
          go('#/router');
        });
      });
    },
  };
}
