// The payment book: the M-Pesa payments started on this computer, one book for each
// kind of customer, kept in storage beside the sessions. Which events clear a book is
// written in events.js.
import { store } from './store.js';
import { addPayment, paymentsFromStorage, withEnding } from '../lib/local-payments.js';

/**
 * @typedef {import('../lib/local-payments.js').LocalPayment} LocalPayment
 * @typedef {import('../lib/local-payments.js').Ending} Ending
 * @typedef {import('./sessions.js').Mode} Mode
 * @typedef {import('./sessions.js').Provider} Provider
 */

/**
 * The stored items' names, as earlier versions of the page wrote them.
 * @type {Record<Mode, string>}
 */
const STORAGE_KEYS = { home: 'receipts-home', hotspot: 'receipts-wifi' };

/**
 * Each book as this page knows it, read from storage on its first use: from then on
 * the page's copy is authoritative, as for the sessions.
 * @type {Partial<Record<Mode, LocalPayment[]>>}
 */
const books = {};

/**
 * How often each book was cleared: a payment whose request was answered after its
 * book was cleared belongs to the customer or provider that went, not to the new book.
 * @type {Record<Mode, number>}
 */
const clearings = { home: 0, hotspot: 0 };

/**
 * The book's generation as a payment starts, to be handed back when it is recorded.
 * @param {Mode} mode
 */
export function generation(mode) {
  return clearings[mode];
}

/**
 * @param {Mode} mode
 * @returns {LocalPayment[]} newest first
 */
export function paymentsOf(mode) {
  const book = books[mode] ?? paymentsFromStorage(store.get(STORAGE_KEYS[mode]));
  books[mode] = book;
  return book;
}

/**
 * Starts an empty book with past payments that were not made here: the demo's
 * customer has some, so that the list, its copy buttons and a report can be tried.
 * @param {Mode} mode
 * @param {Provider} chosen
 * @param {object[]} pastPayments kept as they come, with the provider's name
 */
export function startBookWith(mode, chosen, pastPayments) {
  if (paymentsOf(mode).length > 0) return;
  const named = pastPayments.map((past) => ({ ...past, currency: '', provider: chosen.name }));
  keep(mode, paymentsFromStorage(named));
}

/**
 * @param {Mode} mode
 * @param {LocalPayment[]} payments
 */
function keep(mode, payments) {
  books[mode] = payments;
  store.set(STORAGE_KEYS[mode], payments);
}

/**
 * @param {Mode} mode
 * @param {LocalPayment} payment
 * @param {number} started the book's `generation` when the payment started
 */
export function recordPayment(mode, payment, started) {
  if (started !== clearings[mode]) return;
  keep(mode, addPayment(paymentsOf(mode), payment));
}

/**
 * Ends a payment of the book; one cleared away meanwhile stays gone.
 * @param {Mode} mode
 * @param {number} at when the payment started
 * @param {Ending} ending
 */
export function endPayment(mode, at, ending) {
  const payments = paymentsOf(mode);
  if (!payments.some((payment) => payment.at === at)) return;
  keep(mode, withEnding(payments, at, ending));
}

/** @param {Mode} mode */
export function clearPayments(mode) {
  clearings[mode] += 1;
  books[mode] = [];
  store.del(STORAGE_KEYS[mode]);
}
