// Confirmation sheets. A sheet belongs to the screen that opened it.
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
 * @param {string} title
 * @param {string} text
 * @param {string} okLabel
 * @param {boolean} [danger]
 * @returns {Promise<boolean>}
 */
export function confirmSheet(title, text, okLabel, danger = false) {
  return new Promise((resolve) => {
    const backdrop = document.createElement('div');
    backdrop.className = 'sheet-backdrop';
    backdrop.innerHTML = String(html`<div class="sheet" role="dialog" aria-modal="true" aria-labelledby="sheet-t">
<h2 id="sheet-t">${title}</h2><p>${text}</p>
<div class="row2"><button type="button" class="btn ghost">Cancel</button><button type="button" class="${
      danger ? 'btn danger' : 'btn'
    }">${okLabel}</button></div></div>`);
    const [cancelButton, okButton] = backdrop.querySelectorAll('button');

    /** @param {boolean} yes */
    const answer = (yes) => {
      openSheets.splice(openSheets.indexOf(answer), 1);
      backdrop.remove();
      resolve(yes);
    };
    backdrop.addEventListener('click', (event) => {
      if (event.target === okButton) answer(true);
      else if (event.target === backdrop || event.target === cancelButton) answer(false);
    });
    backdrop.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') answer(false);
    });
    openSheets.push(answer);
    document.body.append(backdrop);
    okButton.focus();
  });
}
