// Confirmation sheets. A sheet belongs to the screen that opened it.
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';

/**
 * Answers of the open sheets, oldest first; answering removes the sheet.
 * @type {((yes: boolean) => void)[]}
 */
const openSheets = [];

/** Leaving the screen cancels its sheets. */
export function cancelSheets() {
  while (openSheets.length > 0) openSheets[0](false);
}

/** @returns {boolean} whether there was a sheet to cancel */
export function cancelOldestSheet() {
  if (openSheets.length === 0) return false;
  openSheets[0](false);
  return true;
}

/**
 * Tab and Shift+Tab go round the sheet's own buttons: while it is open the screen
 * behind it takes no input, so the focus has nowhere else to be.
 * @param {KeyboardEvent} event
 * @param {HTMLButtonElement[]} buttons in the order Tab visits them
 */
function keepFocusOn(event, buttons) {
  const at = buttons.indexOf(/** @type {HTMLButtonElement} */ (document.activeElement));
  const step = event.shiftKey ? -1 : 1;
  // From the sheet itself (a click on its text focuses it), the first or last button.
  const next = at === -1 ? (event.shiftKey ? buttons.length - 1 : 0) : (at + step + buttons.length) % buttons.length;
  event.preventDefault();
  buttons[next].focus();
}

/**
 * @param {string} title
 * @param {string} text
 * @param {string} okLabel
 * @param {boolean} [danger]
 * @returns {Promise<boolean>}
 */
export function confirmSheet(title, text, okLabel, danger = false) {
  return new Promise((resolve) => {
    // The control that opened the sheet gets the focus back, so the keyboard carries
    // on from where it was.
    const opener = document.activeElement;
    const backdrop = document.createElement('div');
    backdrop.className = 'sheet-backdrop';
    backdrop.innerHTML =
      String(html`<div class="sheet" role="dialog" aria-modal="true" tabindex="-1" aria-labelledby="sheet-t" aria-describedby="sheet-d">
<h2 id="sheet-t">${title}</h2><p id="sheet-d">${text}</p>
<div class="row2"><button type="button" class="btn ghost">${t('frame.cancel')}</button><button type="button" class="${
        danger ? 'btn danger' : 'btn'
      }">${okLabel}</button></div></div>`);
    const [cancelButton, okButton] = backdrop.querySelectorAll('button');

    /** @param {boolean} yes */
    const answer = (yes) => {
      openSheets.splice(openSheets.indexOf(answer), 1);
      backdrop.remove();
      if (opener instanceof HTMLElement && opener.isConnected) opener.focus();
      resolve(yes);
    };
    backdrop.addEventListener('click', (event) => {
      if (event.target === okButton) answer(true);
      else if (event.target === backdrop || event.target === cancelButton) answer(false);
    });
    backdrop.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') answer(false);
      else if (event.key === 'Tab') keepFocusOn(event, [cancelButton, okButton]);
    });
    openSheets.push(answer);
    document.body.append(backdrop);
    okButton.focus();
  });
}
