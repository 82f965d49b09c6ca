// The receipt book: the M-Pesa payments started on this computer, one book for each
// kind of customer, kept in storage beside the sessions.
import { provider, store } from './state.js';
import { DEMO_CODE, demoPayments } from './service.js';
import { addReceipt, endReceipt, receiptsFromStorage } from './lib/receipts.js';

/**
 * @typedef {import('./lib/receipts.js').Receipt} Receipt
 * @typedef {import('./lib/receipts.js').Ending} Ending
 * @typedef {'home' | 'wifi'} Mode home internet or hotspot Wi-Fi
 */

/** @type {Record<Mode, string>} */
const STORAGE_KEYS = { home: 'receipts-home', wifi: 'receipts-wifi' };

/**
 * Each book as this page knows it, read from storage on its first use: from then on
 * the page's copy is authoritative, as for the sessions.
 * @type {Partial<Record<Mode, Receipt[]>>}
 */
const books = {};

/**
 * How often each book was cleared: a payment whose request was answered after its
 * book was cleared belongs to the customer or provider that went, not to the new book.
 * @type {Record<Mode, number>}
 */
const clearings = { home: 0, wifi: 0 };

/**
 * The book as a payment starts, to be handed back when it is recorded.
 * @param {Mode} mode
 */
export function edition(mode) {
  return clearings[mode];
}

/**
 * @param {Mode} mode
 * @returns {Receipt[]} newest first
 */
export function receiptsOf(mode) {
  const book = books[mode] ?? receiptsFromStorage(store.get(STORAGE_KEYS[mode]));
  books[mode] = book;
  return book;
}

/**
 * The demo starts an empty book with its customer's past payments, so that the list,
 * its copy buttons and a report can be tried.
 * @param {Mode} mode
 */
export function startDemoBook(mode) {
  if (provider?.code !== DEMO_CODE || receiptsOf(mode).length > 0) return;
  const providerName = provider.name;
  keep(
    mode,
    receiptsFromStorage(demoPayments[mode].map((past) => ({ ...past, currency: '', provider: providerName }))),
  );
}

/**
 * @param {Mode} mode
 * @param {Receipt[]} receipts
 */
function keep(mode, receipts) {
  books[mode] = receipts;
  store.set(STORAGE_KEYS[mode], receipts);
}

/**
 * @param {Mode} mode
 * @param {Receipt} receipt
 * @param {number} started the book's `edition` when the payment started
 */
export function recordPayment(mode, receipt, started) {
  if (started !== clearings[mode]) return;
  keep(mode, addReceipt(receiptsOf(mode), receipt));
}

/**
 * Ends a payment of the book; one cleared away meanwhile stays gone.
 * @param {Mode} mode
 * @param {number} at when the payment started
 * @param {Ending} ending
 */
export function endPayment(mode, at, ending) {
  const receipts = receiptsOf(mode);
  if (!receipts.some((receipt) => receipt.at === at)) return;
  keep(mode, endReceipt(receipts, at, ending));
}

/**
 * The customer signed out of that kind of account, or chose a provider: the book
 * goes with the sessions.
 * @param {Mode} mode
 */
export function clearReceipts(mode) {
  clearings[mode] += 1;
  books[mode] = [];
  store.del(STORAGE_KEYS[mode]);
}
