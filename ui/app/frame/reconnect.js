// Coming back online. A screen that could not reach the service holds an element
// marked data-offline; it is drawn again in place when the web view says the
// connection is back, when the window gets the focus (at most once a minute, since
// every switch between windows brings one), and when the customer presses the
// banner's retry control. Only the screen is read again: an action that failed is
// never sent again on its own.
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { offlineText } from '../lib/seen-at.js';
import { appRoot, redraw } from './navigation.js';
import { busy } from './busy.js';
import { headingOf } from './in-place.js';

export const FOCUS_RETRY_MS = 60_000;

/**
 * When an offline screen is read again.
 * @param {{now: () => number, offline: () => boolean, retry: () => Promise<void>}} world
 */
export function reconnectRules({ now, offline, retry }) {
  let lastRetry = -Infinity;
  const attempt = () => {
    lastRetry = now();
    return retry();
  };
  return {
    /** The web view says the connection is back. */
    online: () => (offline() ? attempt() : undefined),
    /** The window got the focus. */
    focus: () => (offline() && now() - lastRetry >= FOCUS_RETRY_MS ? attempt() : undefined),
    /** The customer asked. */
    pressed: attempt,
  };
}

const showsOffline = () => appRoot().querySelector('[data-offline]') !== null;

let rules = reconnectRules({ now: () => Date.now(), offline: showsOffline, retry: redraw });

/**
 * Listens, for the life of the page, for the connection coming back and the window
 * getting the focus.
 * @param {() => number} [now] milliseconds since the epoch
 */
export function listenForReconnect(now = () => Date.now()) {
  rules = reconnectRules({ now, offline: showsOffline, retry: redraw });
  window.addEventListener('online', () => rules.online());
  window.addEventListener('focus', () => rules.focus());
}

/**
 * The quiet banner of a screen drawn from what it saw before the service went out of reach.
 * @param {number | null} at when the answers shown came; null when none are shown
 * @param {number} now
 */
export function offlineBanner(at, now) {
  return html`<div class="offline" role="status" data-offline><p>${offlineText(
    at,
    now,
  )}</p><button type="button" class="btn small ghost">${t('frame.tryAgain')}</button></div>`;
}

/**
 * The banner's retry: it spins while the screen is read again. A customer who pressed
 * it keeps the focus on it while still offline, and gets the heading once the banner
 * is gone.
 * @param {HTMLButtonElement} button
 */
async function retryPressed(button) {
  const hadFocus = document.activeElement === button;
  await busy(button, () => rules.pressed());
  if (!hadFocus) return;
  const root = appRoot();
  const again = root.querySelector('[data-offline] button');
  if (again instanceof HTMLElement) {
    again.focus({ preventScroll: true });
    return;
  }
  if (document.activeElement === null || document.activeElement === document.body) {
    headingOf(root)?.focus({ preventScroll: true });
  }
}

/** @param {ParentNode} root the drawn screen */
export function mountOfflineBanner(root) {
  const button = root.querySelector('.offline[data-offline] button');
  if (button instanceof HTMLButtonElement) button.addEventListener('click', () => retryPressed(button));
}
