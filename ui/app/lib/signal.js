// The router's signal grades: the words the service uses and what the customer reads.
import { t } from '../language/messages.js';

/** @typedef {'good' | 'weak' | 'bad' | 'unknown'} SignalGrade */

/** @type {Record<SignalGrade, import('../language/messages.js').MessageKey>} */
const SIGNAL_TEXTS = {
  good: 'signal.good',
  weak: 'signal.weak',
  bad: 'signal.bad',
  unknown: 'signal.unknown',
};

/**
 * @param {unknown} signal
 * @returns {signal is SignalGrade}
 */
function isGrade(signal) {
  return typeof signal === 'string' && Object.hasOwn(SIGNAL_TEXTS, signal);
}

/**
 * What the customer reads for the router's signal word; a word the service does not
 * use leaves just "Router".
 * @param {unknown} signal
 */
export function signalText(signal) {
  return t(isGrade(signal) ? SIGNAL_TEXTS[signal] : 'signal.none');
}

/**
 * The service grades the signal; anything it does not name as good, weak or bad is
 * unknown, whatever the light level says.
 * @param {unknown} signal
 * @returns {SignalGrade}
 */
export function signalClass(signal) {
  return isGrade(signal) ? signal : 'unknown';
}
