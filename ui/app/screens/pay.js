// The renewal screen: an M-Pesa payment, then a watch for the paid-to date to move.
import { home, recordToDraw } from '../service.js';
import { hs } from '../state.js';
import { html } from '../lib/markup.js';
import { fmtDate, intlPhone, localPhone, money } from '../lib/formats.js';
import { PAYMENT_CHECKS, PAYMENT_CHECK_MS, checkYourPhoneCard, notSeenYetCard } from '../lib/payment.js';
import {
  dontPayAgain,
  endOf,
  payAgainAgreed,
  receiptSection,
  showReceipts,
  startPayment,
} from '../lib/payment-receipts.js';
import { poll } from '../lib/polling.js';
import { find } from '../lib/dom.js';
import { page } from '../frame/page.js';
import { busy } from '../frame/busy.js';
import { toast } from '../frame/toast.js';

/** @typedef {import('../frame/navigation.js').View} View */
/** @typedef {import('../service.js').Subscriber} Subscriber */
/** @typedef {import('../lib/receipts.js').Receipt} Receipt */

/**
 * The currency as people write it before or after an amount: KES, Ksh, Sh, shillings.
 * The longer words come first, so "shillings" is not taken for "sh" and a rest.
 */
const CURRENCY_WORD = '(shillings?|kshs?|shs?|kes)\\.?';
const CURRENCY_BEFORE = new RegExp(`^${CURRENCY_WORD}`, 'i');
const CURRENCY_AFTER = new RegExp(`${CURRENCY_WORD}$`, 'i');

/**
 * Reads the amount field as whole shillings, the way a customer writes money:
 * "KES 1,500", "Ksh. 1,500", "Sh 1,500", "1,500 shillings", "2,000", "1,500/-",
 * "1500/=", "1500.50". Halves round up, as the price does when it fills the field.
 * @param {string} text
 * @returns {number | null} null when it is not a positive amount
 */
export function readAmount(text) {
  const bare = text
    .replace(/[\s,]/g, '')
    .replace(CURRENCY_BEFORE, '')
    .replace(CURRENCY_AFTER, '')
    .replace(/\/[-=]$/, '');
  if (!/^(\d+\.?\d*|\.\d+)$/.test(bare)) return null;
  const shillings = Math.round(Number(bare));
  return shillings > 0 ? shillings : null;
}

/** @param {number | null | undefined} price */
export function prefillAmount(price) {
  const value = Number(price ?? 0);
  return Number.isFinite(value) ? Math.round(value) : 0;
}

/** @param {string | undefined} paidTo */
function paidCard(paidTo) {
  return html`<div class="card center stack ok"><b>Paid. Thank you!</b><p>You're paid to ${fmtDate(
    paidTo,
  )}.</p><a class="btn" href="#/home">Done</a></div>`;
}

/**
 * The paid-to date a check answer tells; null when it tells none, which is no news
 * about the payment.
 * @param {unknown} answer
 * @returns {string | null}
 */
export function paidToOf(answer) {
  if (!(answer instanceof Object) || !('subscriptionEnd' in answer)) return null;
  const paidTo = answer.subscriptionEnd;
  return typeof paidTo === 'string' && paidTo !== '' ? paidTo : null;
}

/**
 * Watches the subscriber record until the paid-to date moves, for as long as the
 * waiting area is on screen, and tells the receipt book how the payment ended.
 * @param {HTMLElement} area
 * @param {{paidTo: string | null}} latest the newest paid-to date the screen has seen,
 *   kept up to date here so that the next payment compares with it
 * @param {Receipt} receipt
 */
async function watchRenewal(area, latest, receipt) {
  const before = latest.paidTo;
  let renewed = /** @type {Subscriber | null} */ (null);
  const outcome = await poll({
    interval: PAYMENT_CHECK_MS,
    times: PAYMENT_CHECKS,
    shown: () => area.isConnected,
    check: async () => {
      /** @type {Subscriber | null} */
      let answer;
      try {
        answer = await home.me(hs());
      } catch {
        // A check that fails says nothing about the payment; the next one may tell.
        return false;
      }
      const paidTo = paidToOf(answer);
      if (paidTo === null) return false;
      latest.paidTo = paidTo;
      if (paidTo === before) return false;
      renewed = answer;
      return true;
    },
  });
  // A payment the screen stopped watching was not seen, whatever became of it.
  endOf('home', receipt, outcome === 'seen' ? 'paid' : 'unconfirmed');
  if (outcome === 'seen') {
    area.innerHTML = String(paidCard(renewed?.subscriptionEnd));
  } else if (outcome === 'limit') {
    area.innerHTML = String(
      notSeenYetCard(
        'If you paid, it can take a few minutes to show. If no prompt came, check the number and try again.',
        dontPayAgain(receipt),
      ),
    );
  }
}

/** @type {View} */
export async function payView() {
  const me = recordToDraw(await home.me(hs()));
  // Each payment compares with the date seen when it is sent, so a second payment
  // after a first one went through is not taken as paid by the first one's change.
  const latest = { paidTo: paidToOf(me) };
  const body = html`<div class="card stack"><div class="kv"><span>Plan</span><b>${me.planName}</b></div>
<form id="payf" class="stack">
<label class="field">Amount (KES)<input name="amount" inputmode="numeric" value="${prefillAmount(me.price)}" required></label>
<label class="field">M-Pesa number<input name="phone" type="tel" inputmode="tel" autocomplete="tel" value="${localPhone(me.phone)}" required></label>
<button class="btn mpesa">Pay with M-Pesa</button>
</form></div>
<div id="wait" aria-live="polite"></div>
<p class="hint center">You'll get a prompt on the phone. Enter your M-Pesa PIN there; this screen updates by itself.</p>
${receiptSection()}`;

  return {
    html: page({ title: 'Renew', back: '#/home', body }),
    mount(root) {
      const form = find(root, '#payf', HTMLFormElement);
      const amountInput = find(form, 'input[name="amount"]', HTMLInputElement);
      const phoneInput = find(form, 'input[name="phone"]', HTMLInputElement);
      const submit = find(form, 'button', HTMLButtonElement);
      const area = find(root, '#wait', HTMLElement);
      const receipts = find(root, '#receipts', HTMLElement);
      showReceipts(receipts, 'home');
      form.addEventListener('submit', async (event) => {
        event.preventDefault();
        const amount = readAmount(amountInput.value);
        if (amount === null) {
          toast('Enter the amount.', 'bad');
          return;
        }
        if (!(await payAgainAgreed('home', amount, Date.now()))) return;
        const phone = intlPhone(phoneInput.value);
        const details = { what: me.planName, amount, phone };
        busy(submit, async () => {
          const { receipt } = await startPayment(
            'home',
            details,
            () => home.pay(hs(), phone, amount),
            Date.now(),
          ).finally(() => showReceipts(receipts, 'home'));
          area.innerHTML = String(checkYourPhoneCard(`Enter your M-Pesa PIN on the prompt for ${money(amount)}.`));
          await watchRenewal(area, latest, receipt);
          showReceipts(receipts, 'home');
        });
      });
    },
  };
}
