// Service access: the page's one way to the service client, and what its failures
// and answers say to the customer. The service client ships as a file of its own,
// so this is the only module that imports it.
import { t } from './language/messages.js';
import {
  ApiError,
  DEMO_CODE,
  demoPayments,
  demoSpeedTests,
  home,
  hotspot,
  providerDirectory,
  providerInfo,
  resolveProvider,
} from '../api/main.js';

export {
  ApiError,
  DEMO_CODE,
  demoPayments,
  demoSpeedTests,
  home,
  hotspot,
  providerDirectory,
  providerInfo,
  resolveProvider,
};

/**
 * @typedef {import('../api/main.js').Credentials} Credentials
 * @typedef {import('../api/main.js').Provider} Provider
 * @typedef {import('../api/main.js').DirectoryEntry} DirectoryEntry
 * @typedef {import('../api/main.js').PortalConfig} PortalConfig
 * @typedef {import('../api/main.js').Subscriber} Subscriber
 * @typedef {import('../api/main.js').Payment} Payment
 * @typedef {import('../api/main.js').Plan} Plan
 * @typedef {import('../api/main.js').Connection} Connection
 * @typedef {import('../api/main.js').Usage} Usage
 * @typedef {import('../api/main.js').Router} Router
 * @typedef {import('../api/main.js').WifiNetwork} WifiNetwork
 * @typedef {import('../api/main.js').Device} Device
 * @typedef {import('../api/main.js').SpeedTestState} SpeedTestState
 * @typedef {import('../api/main.js').DnsSettings} DnsSettings
 * @typedef {import('../api/main.js').HotspotOffer} HotspotOffer
 * @typedef {import('../api/main.js').Bundle} Bundle
 * @typedef {import('../api/main.js').Receipt} Receipt
 * @typedef {import('../api/main.js').Purchase} Purchase
 * @typedef {import('../api/main.js').Ticket} Ticket
 */

/**
 * Whether a failure is the engine's own (a TypeError, a RangeError, a DOMException):
 * its words, such as "Cannot read properties of null", are no text for the customer.
 * The page's own failures are plain errors and the service client's are ApiErrors.
 * @param {unknown} value
 */
function engineFailure(value) {
  return value instanceof Error && !(value instanceof ApiError) && Object.getPrototypeOf(value) !== Error.prototype;
}

/**
 * The service client's own failure texts, in the page's words.
 * @type {Record<import('../api/api-error.js').OwnReason, import('./language/messages.js').MessageKey>}
 */
const OWN_FAILURES = {
  default: 'error.default',
  signInAgain: 'error.signInAgain',
  offline: 'error.offline',
  unreachable: 'error.unreachable',
  notAvailable: 'error.notAvailable',
  unknownProvider: 'error.unknownProvider',
  emptyProvider: 'error.emptyProvider',
};

/**
 * The text a failure or an answer carries for the customer, or the fallback when it
 * carries none or carries the engine's words. The service client's own texts are said
 * in the page's language; the service's are shown as it sent them.
 * @param {unknown} value
 * @param {string} [fallback]
 */
export function messageOf(value, fallback = t('error.default')) {
  if (engineFailure(value)) return fallback;
  if (value instanceof ApiError && value.reason && Object.hasOwn(OWN_FAILURES, value.reason)) {
    return t(OWN_FAILURES[value.reason]);
  }
  const message = value instanceof Object && 'message' in value ? value.message : '';
  return typeof message === 'string' && message !== '' ? message : fallback;
}

/**
 * The record a screen is drawn from. A success answer that holds none (null, a list,
 * a bare value) cannot be drawn, and fails the screen with the page's own text.
 * @template T
 * @param {T} answer
 * @returns {NonNullable<T>}
 */
export function recordToDraw(answer) {
  if (typeof answer === 'object' && answer !== null && !Array.isArray(answer)) return answer;
  throw new Error(t('error.default'));
}

/**
 * The list a screen is drawn from; any other success answer fails the screen with the
 * page's own text.
 * @template T
 * @param {T[] | null | undefined} answer
 * @returns {T[]}
 */
export function listToDraw(answer) {
  if (Array.isArray(answer)) return answer;
  throw new Error(t('error.default'));
}

/**
 * Whether the service refused the session's token. Only the service client's own
 * errors count: another error that happens to carry 401 signs nobody out.
 * @param {unknown} failure
 * @returns {failure is ApiError}
 */
export function refusedSession(failure) {
  return failure instanceof ApiError && failure.status === 401;
}

/**
 * Whether a failure is the service out of reach: the transport got no answer at all.
 * An answer that refuses is the service's word and is handled as such.
 * @param {unknown} failure
 * @returns {failure is ApiError}
 */
export function unreachable(failure) {
  return failure instanceof ApiError && failure.status === 0;
}
