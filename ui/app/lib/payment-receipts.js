// The receipt book on the payment screens: keeping each payment as it starts and
// ends, the list of payments made on this computer, the report of one not confirmed,
// and the question before paying the same again.
import { ApiError } from '../service.js';
import { feature, provider } from '../state.js';
import { edition, endPayment, receiptsOf, recordPayment, startDemoBook } from '../receipt-book.js';
import { html } from './markup.js';
import { fmtNairobiDateTime, money } from './formats.js';
import { textOf } from './fields.js';
import { maskPhone, unconfirmedTwin } from './receipts.js';
import { copyButton, mountCopyButtons } from '../frame/copy.js';
import { confirmSheet } from '../frame/sheet.js';

/**
 * @typedef {import('./receipts.js').Receipt} Receipt
 * @typedef {import('./receipts.js').Ending} Ending
 * @typedef {import('../receipt-book.js').Mode} Mode
 * @typedef {{what: unknown, amount: number, currency?: unknown, phone: string}} PaymentDetails
 */

/** @type {Record<Ending, string>} */
const ENDING_WORDS = { pending: 'Waiting', paid: 'Paid', unconfirmed: 'Not confirmed', failed: 'Failed' };

/**
 * Sends a payment request and keeps it in the book. A request the service refused
 * never reached M-Pesa; one that got no answer may have, so it is not confirmed.
 * @template T
 * @param {Mode} mode
 * @param {PaymentDetails} details
 * @param {() => Promise<T>} send
 * @param {number} now when the customer paid, milliseconds since the epoch
 * @returns {Promise<{answer: T, receipt: Receipt}>}
 */
export async function startPayment(mode, { what, amount, currency, phone }, send, now) {
  const book = edition(mode);
  const started = {
    at: now,
    what: textOf(what),
    amount,
    currency: textOf(currency),
    phoneEnd: maskPhone(phone),
    provider: provider?.name ?? '',
  };
  /** @type {T} */
  let answer;
  try {
    answer = await send();
  } catch (failure) {
    const refused = failure instanceof ApiError && failure.status !== 0;
    recordPayment(mode, { ...started, reference: '', ending: refused ? 'failed' : 'unconfirmed' }, book);
    throw failure;
  }
  const reference = answer instanceof Object && 'checkoutRequestId' in answer ? textOf(answer.checkoutRequestId) : '';
  /** @type {Receipt} */
  const receipt = { ...started, reference, ending: 'pending' };
  recordPayment(mode, receipt, book);
  return { answer, receipt };
}

/**
 * @param {Mode} mode
 * @param {Receipt} receipt
 * @param {Ending} ending
 */
export function endOf(mode, receipt, ending) {
  endPayment(mode, receipt.at, ending);
}

/**
 * What the report of a payment not confirmed says, for the customer to send or change.
 * @param {Receipt} receipt
 */
export function reportText(receipt) {
  const what = receipt.what === '' ? '' : ` for ${receipt.what}`;
  const reference = receipt.reference === '' ? '' : `, checkout reference ${receipt.reference}`;
  return `M-Pesa payment of ${money(receipt.amount, receipt.currency)}${what} on ${fmtNairobiDateTime(
    receipt.at,
  )}${reference}. It hasn't shown yet.`;
}

/**
 * The report form, filled in as a billing report of this payment.
 * @param {Receipt} receipt
 */
export function reportAddress(receipt) {
  return `#/ticket?${new URLSearchParams({ kind: 'PAYMENT', text: reportText(receipt) })}`;
}

/** Problem reports go through the home account, when the provider takes them. */
const reportsTaken = () => feature('support');

/**
 * What follows "We haven't seen the payment yet": not to pay again, and whom to tell.
 * @param {Receipt} receipt
 */
export function dontPayAgain(receipt) {
  const next = reportsTaken()
    ? html`<a class="btn ghost" href="${reportAddress(receipt)}">Report this payment</a>`
    : html`<a class="btn ghost" href="#/help">Contact your provider</a>`;
  return html`<p>Don't pay again yet. It may still go through.</p>${next}`;
}

/**
 * @param {Receipt} receipt
 * @param {boolean} reportable
 */
function receiptRow(receipt, reportable) {
  const amount = money(receipt.amount, receipt.currency);
  const when = fmtNairobiDateTime(receipt.at);
  const details = [when, receipt.phoneEnd && `Phone ending ${receipt.phoneEnd}`, receipt.provider]
    .filter(Boolean)
    .join(' · ');
  const report =
    reportable &&
    receipt.ending === 'unconfirmed' &&
    html`<a class="btn small ghost" href="${reportAddress(receipt)}" aria-label="Report this payment of ${amount}, ${when}">Report</a>`;
  return html`<div class="row"><span class="grow"><b>${amount}${receipt.what && ` · ${receipt.what}`}</b><small>${details}</small><small>${
    receipt.reference ? `Ref ${receipt.reference}` : 'No reference'
  }</small>${report}</span><span class="${receipt.ending === 'paid' ? 'tag ok' : 'tag'}">${ENDING_WORDS[receipt.ending]}</span>${
    receipt.reference && copyButton(receipt.reference, `Copy reference ${receipt.reference}`)
  }</div>`;
}

/**
 * The payments made on this computer, newest first; nothing before the first.
 * @param {Mode} mode
 */
function receiptList(mode) {
  const receipts = receiptsOf(mode);
  if (receipts.length === 0) return html``;
  const reportable = reportsTaken();
  return html`<h2 class="section">Payments on this computer</h2><div class="card list">${receipts.map((receipt) =>
    receiptRow(receipt, reportable),
  )}</div>`;
}

/** The list's place on a payment screen, filled by `showReceipts`. */
export function receiptSection() {
  return html`<div id="receipts" class="stack"></div>`;
}

/**
 * Draws the list, as the screen is mounted and again as payments start and end; a
 * section whose screen was replaced meanwhile is left alone.
 * @param {HTMLElement} section the screen's `receiptSection`
 * @param {Mode} mode
 */
export function showReceipts(section, mode) {
  if (!section.isConnected) return;
  startDemoBook(mode);
  section.innerHTML = String(receiptList(mode));
  mountCopyButtons(section);
}

/**
 * Asks before a payment of the same amount as one started less than ten minutes ago
 * and not confirmed: both may go through.
 * @param {Mode} mode
 * @param {number} amount
 * @param {number} now milliseconds since the epoch
 * @returns {Promise<boolean>} whether to pay
 */
export async function payAgainAgreed(mode, amount, now) {
  const twin = unconfirmedTwin(receiptsOf(mode), amount, now);
  if (!twin) return true;
  return confirmSheet(
    'Pay again?',
    `Your payment of ${money(twin.amount, twin.currency)} on ${fmtNairobiDateTime(
      twin.at,
    )} isn't confirmed yet. If it goes through, you'll pay twice.`,
    'Pay again',
  );
}
