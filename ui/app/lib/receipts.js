// The receipt book's rules: what a kept payment holds, how a stored list is read
// back, and when a new payment may be the same one a second time.

export const MOST_RECEIPTS = 100;
/** A payment not confirmed this recently may still go through. */
export const SECOND_PAYMENT_WINDOW_MS = 10 * 60_000;

/**
 * How a payment ended as the page saw it. "pending" lasts only while a screen
 * watches for it.
 * @typedef {'pending' | 'paid' | 'unconfirmed' | 'failed'} Ending
 *
 * @typedef {object} Receipt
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
 * @returns {Receipt | null}
 */
function readReceipt(entry) {
  if (typeof entry !== 'object' || entry === null || Array.isArray(entry)) return null;
  const { at, amount, ending, phoneEnd } = /** @type {Record<string, unknown>} */ (entry);
  if (typeof at !== 'number' || !Number.isFinite(at) || at <= 0) return null;
  if (typeof amount !== 'number' || !Number.isFinite(amount) || amount <= 0) return null;
  if (typeof ending !== 'string' || !ENDINGS.includes(ending)) return null;
  const record = /** @type {Record<string, unknown>} */ (entry);
  return {
    at,
    what: textOrEmpty(record.what),
    amount,
    currency: textOrEmpty(record.currency),
    phoneEnd: typeof phoneEnd === 'string' && /^\d{3}$/.test(phoneEnd) ? phoneEnd : '',
    provider: textOrEmpty(record.provider),
    reference: textOrEmpty(record.reference),
    ending: /** @type {Ending} */ (ending),
  };
}

/**
 * Newest first, at most the most the book keeps.
 * @param {Receipt[]} receipts
 */
function newestFirst(receipts) {
  return [...receipts].sort((first, second) => second.at - first.at).slice(0, MOST_RECEIPTS);
}

/**
 * A stored book as a page that has just started reads it. No screen watches a
 * payment yet, so one still waiting when the page closed was never confirmed.
 * @param {unknown} stored
 * @returns {Receipt[]}
 */
export function receiptsFromStorage(stored) {
  if (!Array.isArray(stored)) return [];
  const receipts = stored.map(readReceipt).filter((receipt) => receipt !== null);
  return newestFirst(
    receipts.map((receipt) =>
      receipt.ending === 'pending' ? { ...receipt, ending: /** @type {Ending} */ ('unconfirmed') } : receipt,
    ),
  );
}

/**
 * Keeps a new payment, held to the same rules as a stored one: an amount that is no
 * amount (a price the service sent as text) is not kept.
 * @param {Receipt[]} receipts
 * @param {Receipt} receipt
 */
export function addReceipt(receipts, receipt) {
  const kept = readReceipt(receipt);
  return kept === null ? receipts : newestFirst([kept, ...receipts]);
}

/**
 * Tells how the payment started at `at` ended. A payment seen paid stays paid: a
 * later watch that misses it says nothing against it.
 * @param {Receipt[]} receipts
 * @param {number} at
 * @param {Ending} ending
 */
export function endReceipt(receipts, at, ending) {
  return receipts.map((receipt) => (receipt.at === at && receipt.ending !== 'paid' ? { ...receipt, ending } : receipt));
}

/**
 * The newest payment of the same amount started less than ten minutes before `now`
 * and not confirmed: paying again now may pay twice.
 * @param {Receipt[]} receipts
 * @param {number} amount
 * @param {number} now milliseconds since the epoch
 * @returns {Receipt | undefined}
 */
export function unconfirmedTwin(receipts, amount, now) {
  return receipts.find(
    (receipt) =>
      NOT_CONFIRMED.includes(receipt.ending) &&
      Math.round(receipt.amount) === Math.round(amount) &&
      now - receipt.at >= 0 &&
      now - receipt.at < SECOND_PAYMENT_WINDOW_MS,
  );
}
