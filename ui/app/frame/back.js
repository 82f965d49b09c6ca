// The back hook for hosts with a system Back key.
import { t } from '../language/messages.js';
import { cancelOldestSheet } from './sheet.js';
import { appRoot, go } from './navigation.js';

/** @returns {boolean} true when the page handled the key, false to let the host act */
export function kivBack() {
  if (cancelOldestSheet()) return true;
  const backLink = appRoot().querySelector(`.bar a.iconbtn[aria-label="${t('frame.back')}"]`);
  const address = backLink?.getAttribute('href');
  if (!address) return false;
  go(address);
  return true;
}
