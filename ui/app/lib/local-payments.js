// The rules of the payment book (the M-Pesa payments started on this computer): what
// a kept payment holds, how a stored list is read back, and when a new payment may be
// the same one a second time.
import { isRecord } from './fields.js';

export const MOST_PAYMENTS = 100;
/** A payment not confirmed this recently may still go through. */
export const SECOND_PAYMENT_WINDOW_MS = 10 * 60_000;

/**
 * How a payment ended as the page saw it. "pending" lasts only while a screen
 * watches for it.
 * @typedef {'pending' | 'paid' | 'unconfirmed' | 'failed'} Ending
 *
 * @typedef {object} LocalPayment a payment started on this computer, as the book keeps it
 * @property {number} at when the payment was started, milliseconds since the epoch
 * @property {string} what the plan or bundle paid for
 * @property {number} amount
 * @property {string} currency empty for the default
 * @property {string} phoneEnd the last three digits of the paying phone, never more
 * @property {string} provider the provider's name
 * @property {string} reference the checkout reference the service gave, empty when none
 * @property {Ending} ending
 */

const ENDINGS = ['pending', 'paid', 'unconfirmed', 'failed'];
const NOT_CONFIRMED = ['pending', 'unconfirmed'];

/**
 * Only the last three digits of a phone are ever kept.
 * @param {unknown} phone as typed or sent
 */
export function maskPhone(phone) {
  const digits = String(phone ?? '').replace(/\D/g, '');
  return digits.length >= 3 ? digits.slice(-3) : '';
}

/** @param {unknown} value */
const textOrEmpty = (value) => (typeof value === 'string' ? value : '');

/**
 * One stored entry, or null when it is not one the page wrote: a value of another
 * build, or edited by hand, is dropped rather than drawn half.
 * @param {unknown} entry
 * @returns {LocalPayment | null}
 */
function readPayment(entry) {
  if (!isRecord(entry)) return null;
  const { at, amount, ending, phoneEnd } = entry;
  if (typeof at !== 'number' || !Number.isFinite(at) || at <= 0) return null;
  if (typeof amount !== 'number' || !Number.isFinite(amount) || amount <= 0) return null;
  if (typeof ending !== 'string' || !ENDINGS.includes(ending)) return null;
  return {
    at,
    what: textOrEmpty(entry.what),
    amount,
    currency: textOrEmpty(entry.currency),
    phoneEnd: typeof phoneEnd === 'string' && /^\d{3}$/.test(phoneEnd) ? phoneEnd : '',
    provider: textOrEmpty(entry.provider),
    reference: textOrEmpty(entry.reference),
    ending: /** @type {Ending} */ (ending),
  };
}

/**
 * Newest first, at most the most the book keeps.
 * @param {LocalPayment[]} payments
 */
function newestFirst(payments) {
  return [...payments].sort((first, second) => second.at - first.at).slice(0, MOST_PAYMENTS);
}

/**
 * A stored book as a page that has just started reads it. No screen watches a
 * payment yet, so one still waiting when the page closed was never confirmed.
 * @param {unknown} stored
 * @returns {LocalPayment[]}
 */
export function paymentsFromStorage(stored) {
  if (!Array.isArray(stored)) return [];
  const payments = stored.map(readPayment).filter((payment) => payment !== null);
  return newestFirst(
    payments.map((payment) =>
      payment.ending === 'pending' ? { ...payment, ending: /** @type {Ending} */ ('unconfirmed') } : payment,
    ),
  );
}

/**
 * Keeps a new payment, held to the same rules as a stored one: an amount that is no
 * amount (a price the service sent as text) is not kept.
 * @param {LocalPayment[]} payments
 * @param {LocalPayment} payment
 */
export function addPayment(payments, payment) {
  const kept = readPayment(payment);
  return kept === null ? payments : newestFirst([kept, ...payments]);
}

/**
 * Tells how the payment started at `at` ended. A payment seen paid stays paid: a
 * later watch that misses it says nothing against it.
 * @param {LocalPayment[]} payments
 * @param {number} at
 * @param {Ending} ending
 */
export function withEnding(payments, at, ending) {
  return payments.map((payment) => (payment.at === at && payment.ending !== 'paid' ? { ...payment, ending } : payment));
}

/**
 * The newest payment of the same amount started less than ten minutes before `now`
 * and not confirmed: paying again now may pay twice.
 * @param {LocalPayment[]} payments
 * @param {number} amount
 * @param {number} now milliseconds since the epoch
 * @returns {LocalPayment | undefined}
 */
export function unconfirmedDuplicate(payments, amount, now) {
  return payments.find(
    (payment) =>
      NOT_CONFIRMED.includes(payment.ending) &&
      Math.round(payment.amount) === Math.round(amount) &&
      now - payment.at >= 0 &&
      now - payment.at < SECOND_PAYMENT_WINDOW_MS,
  );
}
