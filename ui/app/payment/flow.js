// The M-Pesa payment that the renewal (route `pay`) and purchase (route `buy`) screens
// share: ask before paying the same again, send the request, show "Check your phone",
// check for the payment every four seconds, write down in the payment book how it
// ended, and show the card that says the payment was not seen yet.
import { ApiError } from '../service.js';
import { t } from '../language/messages.js';
import { provider } from '../state/sessions.js';
import { endPayment, generation, paymentsOf, recordPayment } from '../state/payment-book.js';
import { fmtNairobiDateTime, money } from '../lib/formats.js';
import { textOf } from '../lib/fields.js';
import { maskPhone, unconfirmedDuplicate } from '../lib/local-payments.js';
import { PAYMENT_CHECKS, PAYMENT_CHECK_MS, checkYourPhoneCard, notSeenYetCard } from '../lib/payment.js';
import { poll, sleep } from '../lib/polling.js';
import { confirmSheet } from '../frame/sheet.js';
import { busy } from '../frame/busy.js';
import { dontPayAgain, showPayments } from './book-list.js';

/**
 * @typedef {import('../lib/local-payments.js').LocalPayment} LocalPayment
 * @typedef {import('../state/sessions.js').Mode} Mode
 * @typedef {{what: unknown, amount: number, currency?: unknown, phone: string}} PaymentDetails
 */

/**
 * Sends a payment request and keeps it in the book. A request the service refused
 * never reached M-Pesa; one that got no response may have, so it is not confirmed.
 * @template T
 * @param {Mode} mode
 * @param {PaymentDetails} details
 * @param {() => Promise<T>} send
 * @param {number} now when the customer paid, milliseconds since the epoch
 * @returns {Promise<{response: T, entry: LocalPayment}>}
 */
export async function startPayment(mode, { what, amount, currency, phone }, send, now) {
  const book = generation(mode);
  const started = {
    at: now,
    what: textOf(what),
    amount,
    currency: textOf(currency),
    phoneEnd: maskPhone(phone),
    provider: provider?.name ?? '',
  };
  /** @type {T} */
  let response;
  try {
    response = await send();
  } catch (failure) {
    const refused = failure instanceof ApiError && failure.status !== 0;
    recordPayment(mode, { ...started, reference: '', ending: refused ? 'failed' : 'unconfirmed' }, book);
    throw failure;
  }
  const reference =
    response instanceof Object && 'checkoutRequestId' in response ? textOf(response.checkoutRequestId) : '';
  /** @type {LocalPayment} */
  const entry = { ...started, reference, ending: 'pending' };
  recordPayment(mode, entry, book);
  return { response, entry };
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
  const duplicate = unconfirmedDuplicate(paymentsOf(mode), amount, now);
  if (!duplicate) return true;
  return confirmSheet(
    t('payment.payAgainTitle'),
    t('payment.payAgainText', {
      amount: money(duplicate.amount, duplicate.currency),
      time: fmtNairobiDateTime(duplicate.at),
    }),
    t('payment.payAgain'),
  );
}

/**
 * Whether a failed check still leaves the payment on its way. A claim is refused with
 * 400 or 403 until the payment arrives, and a service out of reach may only be slow.
 * Any other failure is the service's word that checking cannot go on (a refused
 * session, a broken service), so the customer is told at once.
 * @param {unknown} failure
 */
export function paymentPending(failure) {
  const status = failure instanceof Object && 'status' in failure ? failure.status : undefined;
  return status === undefined || status === null || status === 0 || status === 400 || status === 403;
}

/**
 * Checks for a payment every 4000 ms, at most 30 times, while its screen is shown.
 * A check that fails for a reason other than a pending payment ends the watch by
 * rejecting with that failure.
 * @param {() => Promise<boolean>} check true once the payment is seen
 * @param {() => boolean} shown whether the screen that waits is still on screen
 * @param {(milliseconds: number) => Promise<unknown>} [wait]
 * @returns {Promise<boolean>} whether the payment was seen
 */
export async function watchPayment(check, shown, wait = sleep) {
  const outcome = await poll({
    interval: PAYMENT_CHECK_MS,
    times: PAYMENT_CHECKS,
    shown,
    wait,
    check: async () => {
      try {
        return await check();
      } catch (failure) {
        if (!paymentPending(failure)) throw failure;
        return false;
      }
    },
  });
  return outcome === 'seen';
}

/**
 * @template T
 * @typedef {object} MpesaPayment
 * @property {Mode} mode whose payment book keeps it
 * @property {PaymentDetails} details
 * @property {() => Promise<unknown>} [beforeSending] what the checks need to know from
 *   before the payment
 * @property {() => Promise<T>} send the payment request
 * @property {(response: T) => string} prompt the line under "Check your phone"
 * @property {(response: T) => Promise<boolean>} check one check, true once the payment is seen
 * @property {() => void} seen what the screen shows once it is
 * @property {string} notSeenLine what happens if the customer did pay after all
 * @property {() => boolean} shown whether the screen that started the payment is still shown
 * @property {HTMLElement} waiting the screen's waiting area
 * @property {HTMLElement} list the screen's list of payments, `paymentSection`
 */

/**
 * The whole payment, from the question before paying the same again to how it ended,
 * with `button` busy from the request to the last check. A check that fails with
 * anything but a pending payment ends the watch, and the failure goes to the error
 * policy as every failed action does.
 * @template T
 * @param {HTMLButtonElement} button the screen's "Pay with M-Pesa"
 * @param {MpesaPayment<T>} payment
 */
export async function payByMpesa(button, payment) {
  const { mode, details, waiting, list, shown } = payment;
  if (!(await payAgainAgreed(mode, details.amount, Date.now()))) return;
  await busy(button, async () => {
    await payment.beforeSending?.();
    const { response, entry } = await startPayment(mode, details, payment.send, Date.now()).finally(() =>
      showPayments(list, mode),
    );
    showWaiting(waiting, checkYourPhoneCard(payment.prompt(response)));
    /** @type {boolean} */
    let seen;
    try {
      seen = await watchPayment(() => payment.check(response), shown);
    } catch (failure) {
      // The watch is over, so the spinner goes.
      notSeen(payment, entry);
      throw failure;
    }
    if (!seen) {
      notSeen(payment, entry);
      return;
    }
    endPayment(mode, entry.at, 'paid');
    payment.seen();
    showPayments(list, mode);
  });
}

/**
 * A watch that ends without seeing the payment, a failed check or the customer leaving
 * included, leaves it not confirmed: it may still go through.
 * @template T
 * @param {MpesaPayment<T>} payment
 * @param {LocalPayment} entry
 */
function notSeen(payment, entry) {
  endPayment(payment.mode, entry.at, 'unconfirmed');
  if (!payment.shown()) return;
  showWaiting(payment.waiting, notSeenYetCard(payment.notSeenLine, dontPayAgain(entry)));
  showPayments(payment.list, payment.mode);
}

/**
 * @param {HTMLElement} waiting
 * @param {import('../lib/markup.js').Markup} card
 */
function showWaiting(waiting, card) {
  waiting.hidden = false;
  waiting.innerHTML = String(card);
}
