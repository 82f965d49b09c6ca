// The refresh control of screens that show what a device last reported, for a
// desktop has no pull-down gesture. F5 presses it while such a screen is shown; on
// any other screen F5 stays the browser's reload.
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { icon } from '../lib/icons.js';
import { appRoot, render, renderSeq } from './navigation.js';

const SELECTOR = 'button[data-refresh]';

export function refreshButton() {
  return html`<button class="iconbtn refresh" type="button" aria-label="${t('frame.refresh')}" data-refresh>${icon(
    'refresh',
  )}</button>`;
}

/** Draws the screen again; a control that had the focus gets it back on the new drawing. */
async function refresh() {
  const hadFocus = document.activeElement?.matches(SELECTOR) === true;
  const drawing = render();
  const sequence = renderSeq;
  await drawing;
  if (!hadFocus || sequence !== renderSeq) return;
  const control = appRoot().querySelector(SELECTOR);
  if (control instanceof HTMLElement) control.focus();
}

/** Listens, for the life of the page, for the refresh control and F5. */
export function listenForRefresh() {
  document.addEventListener('click', (event) => {
    if (event.target instanceof Element && event.target.closest(SELECTOR)) refresh();
  });
  window.addEventListener('keydown', (event) => {
    const plain = !event.ctrlKey && !event.shiftKey && !event.altKey && !event.metaKey;
    if (event.key !== 'F5' || !plain || !appRoot().querySelector(SELECTOR)) return;
    event.preventDefault();
    refresh();
  });
}
