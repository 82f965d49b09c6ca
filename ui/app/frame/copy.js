// The copy control beside a code the customer types somewhere else: the code itself
// stays selectable text, and the button puts it on the clipboard.
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { icon } from '../lib/icons.js';
import { findAll } from '../lib/dom.js';
import { toast } from './toast.js';

/**
 * @param {string} code
 * @param {string} [label] what the button says to assistive technology
 */
export function copyButton(code, label = t('frame.copyCode', { code })) {
  return html`<button class="iconbtn copy" type="button" aria-label="${label}" data-copy="${code}">${icon(
    'copy',
  )}</button>`;
}

/** @param {string} text */
async function copy(text) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // No clipboard outside a secure context, or the system said no.
    toast(t('frame.copyFailed'), 'bad');
    return;
  }
  toast(t('frame.copied'));
}

/** @param {ParentNode} root the drawn screen */
export function mountCopyButtons(root) {
  for (const button of findAll(root, 'button[data-copy]', HTMLButtonElement)) {
    button.addEventListener('click', () => copy(button.dataset.copy ?? ''));
  }
}
