// A button that waits: disabled and spinning while its action runs.
import { handleError } from './errors.js';

function focusLost() {
  return document.activeElement === null || document.activeElement === document.body;
}

/**
 * Runs a button's action with the button disabled and spinning.
 * @template T
 * @param {HTMLButtonElement} button
 * @param {() => Promise<T> | T} action
 * @returns {Promise<T | undefined>}
 */
export async function busy(button, action) {
  const content = button.innerHTML;
  // A disabled button loses the focus; the customer pressed this one, so once it is
  // usable again it gets the focus back, unless they went on to something else.
  const focused = document.activeElement === button;
  // The spinner hides the label, so the button keeps its name for assistive technology
  // while it waits.
  const namedByLabel = button.hasAttribute('aria-label');
  if (!namedByLabel) button.setAttribute('aria-label', button.textContent?.trim() ?? '');
  button.disabled = true;
  button.innerHTML = '<span class="spin" aria-hidden="true"></span>';
  button.setAttribute('aria-busy', 'true');
  try {
    return await action();
  } catch (failure) {
    handleError(failure);
    return undefined;
  } finally {
    // A button whose screen was replaced meanwhile belongs to nobody any more.
    if (button.isConnected) {
      button.disabled = false;
      button.innerHTML = content;
      button.removeAttribute('aria-busy');
      if (!namedByLabel) button.removeAttribute('aria-label');
      if (focused && focusLost()) button.focus();
    }
  }
}
