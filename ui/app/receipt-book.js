// The receipt book: the M-Pesa payments started on this computer, one book for each
// kind of customer, kept in storage beside the sessions.
import { store } from './state.js';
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
 * @param {Mode} mode
 * @returns {Receipt[]} newest first
 */
export function receiptsOf(mode) {
  const book = books[mode] ?? receiptsFromStorage(store.get(STORAGE_KEYS[mode]));
  books[mode] = book;
  return book;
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
 */
export function recordPayment(mode, receipt) {
  keep(mode, addReceipt(receiptsOf(mode), receipt));
}

/**
 * @param {Mode} mode
 * @param {number} at when the payment started
 * @param {Ending} ending
 */
export function endPayment(mode, at, ending) {
  keep(mode, endReceipt(receiptsOf(mode), at, ending));
}

/**
 * The customer signed out of that kind of account, or chose a provider: the book
 * goes with the sessions.
 * @param {Mode} mode
 */
export function clearReceipts(mode) {
  books[mode] = [];
  store.del(STORAGE_KEYS[mode]);
}
