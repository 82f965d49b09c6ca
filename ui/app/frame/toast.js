// The toast: one short message at the foot of the screen.

export const TOAST_MS = 4200;
/** @type {HTMLElement | null} */
let toastElement = null;
/** @type {ReturnType<typeof setTimeout> | undefined} */
let toastTimer;

/**
 * @param {string} message shown as plain text
 * @param {'' | 'bad'} [kind]
 */
export function toast(message, kind = '') {
  if (!toastElement) {
    toastElement = document.createElement('div');
    toastElement.id = 'toast';
    toastElement.setAttribute('role', 'status');
    document.body.append(toastElement);
  }
  const element = toastElement;
  element.className = kind ? `toast show ${kind}` : 'toast show';
  element.textContent = message;
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => {
    element.className = 'toast';
  }, TOAST_MS);
}
