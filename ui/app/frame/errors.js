// The page's one error policy for failed actions.
import { messageOf, refusedSession } from '../service.js';
import { t } from '../language/messages.js';
import { homeSession, wifiSession } from '../state/sessions.js';
import { tokenRefused } from '../state/events.js';
import { toast } from './toast.js';
import { go } from './navigation.js';

/**
 * Applies the sign-out rule for a refused token and says what to show and where to
 * go. Only the session whose token was refused ends; the Wi-Fi one is compared
 * first.
 * @param {unknown} failure
 * @returns {{message: string, kind: '' | 'bad', target?: string}}
 */
export function applyErrorPolicy(failure) {
  if (!refusedSession(failure)) {
    return { message: messageOf(failure), kind: 'bad' };
  }
  const token = failure.token;
  let target = '#/signin?mode=home';
  if (token && wifiSession && token === wifiSession.token) {
    tokenRefused('hotspot');
    target = '#/signin?mode=hotspot';
  } else if (token && homeSession && token === homeSession.token) {
    tokenRefused('home');
  }
  return { message: t('error.signInAgain'), kind: '', target };
}

/**
 * Shows what went wrong, and signs out and moves on when the service refused a token.
 * @param {unknown} failure
 */
export function handleError(failure) {
  const outcome = applyErrorPolicy(failure);
  toast(outcome.message, outcome.kind);
  if (outcome.target) go(outcome.target);
}
