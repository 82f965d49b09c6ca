// The payment book on the payment screens: the list of payments made on this
// computer, and the report of one that was not confirmed.
import { DEMO_CODE, demoPayments } from '../service.js';
import { feature, provider } from '../state/sessions.js';
import { paymentsOf, startBookWith } from '../state/payment-book.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { fmtNairobiDateTime, money } from '../lib/formats.js';
import { copyButton, mountCopyButtons } from '../frame/copy.js';

/**
 * @typedef {import('../lib/local-payments.js').LocalPayment} LocalPayment
 * @typedef {import('../lib/local-payments.js').Ending} Ending
 * @typedef {import('../state/sessions.js').Mode} Mode
 */

/** @type {Record<Ending, string>} */
/** @type {Record<import('../lib/local-payments.js').Ending, import('../language/messages.js').MessageKey>} */
const ENDING_WORDS = {
  pending: 'payment.waiting',
  paid: 'payment.paid',
  unconfirmed: 'payment.unconfirmed',
  failed: 'payment.failed',
};

/**
 * What the report of a payment not confirmed says, for the customer to send or change.
 * @param {LocalPayment} payment
 */
export function reportText(payment) {
  const values = {
    amount: money(payment.amount, payment.currency),
    what: payment.what,
    time: fmtNairobiDateTime(payment.at),
    reference: payment.reference,
  };
  if (payment.what === '') {
    return t(payment.reference === '' ? 'payment.reportText' : 'payment.reportTextReference', values);
  }
  return t(payment.reference === '' ? 'payment.reportTextFor' : 'payment.reportTextForReference', values);
}

/**
 * The report form (route `ticket`), filled in as a billing report of this payment.
 * @param {LocalPayment} payment
 */
export function reportAddress(payment) {
  return `#/ticket?${new URLSearchParams({ kind: 'PAYMENT', text: reportText(payment) })}`;
}

/** Problem reports go through the home account, when the provider takes them. */
const reportsTaken = () => feature('support');

/**
 * What follows "We haven't seen the payment yet": not to pay again, and whom to tell.
 * @param {LocalPayment} payment
 */
export function dontPayAgain(payment) {
  const next = reportsTaken()
    ? html`<a class="btn ghost" href="${reportAddress(payment)}">${t('payment.report')}</a>`
    : html`<a class="btn ghost" href="#/help">${t('payment.contact')}</a>`;
  return html`<p>${t('payment.dontPayAgain')}</p>${next}`;
}

/**
 * @param {LocalPayment} payment
 * @param {boolean} reportable
 */
function paymentRow(payment, reportable) {
  const amount = money(payment.amount, payment.currency);
  const when = fmtNairobiDateTime(payment.at);
  const details = [when, payment.phoneEnd && t('payment.phoneEnding', { digits: payment.phoneEnd }), payment.provider]
    .filter(Boolean)
    .join(' · ');
  const report =
    reportable &&
    payment.ending === 'unconfirmed' &&
    html`<a class="btn small ghost" href="${reportAddress(payment)}" aria-label="${t('payment.reportLabel', { amount, time: when })}">${t('payment.reportShort')}</a>`;
  return html`<div class="row"><span class="grow"><b>${amount}${payment.what && ` · ${payment.what}`}</b><small>${details}</small><small>${
    payment.reference ? t('payment.reference', { reference: payment.reference }) : t('payment.noReference')
  }</small>${report}</span><span class="${payment.ending === 'paid' ? 'tag ok' : 'tag'}">${t(ENDING_WORDS[payment.ending])}</span>${
    payment.reference && copyButton(payment.reference, t('payment.copyReference', { reference: payment.reference }))
  }</div>`;
}

/**
 * The payments made on this computer, newest first; nothing before the first.
 * @param {Mode} mode
 */
function paymentList(mode) {
  const payments = paymentsOf(mode);
  if (payments.length === 0) return html``;
  const reportable = reportsTaken();
  return html`<h2 class="section">${t('payment.onThisComputer')}</h2><div class="card list">${payments.map((payment) =>
    paymentRow(payment, reportable),
  )}</div>`;
}

/** The list's place on a payment screen, filled by `showPayments`. */
export function paymentSection() {
  return html`<div id="receipts" class="stack"></div>`;
}

/**
 * Draws the list, as the screen is mounted and again as payments start and end; a
 * section whose screen was replaced meanwhile is left alone. The demo starts an empty
 * book with its customer's past payments, so that the list, its copy buttons and a
 * report can be tried.
 * @param {HTMLElement} section the screen's `paymentSection`
 * @param {Mode} mode
 */
export function showPayments(section, mode) {
  if (!section.isConnected) return;
  if (provider?.code === DEMO_CODE) startBookWith(mode, provider, demoPayments[mode]);
  section.innerHTML = String(paymentList(mode));
  mountCopyButtons(section);
}
