// The renewal screen (route `pay`): an M-Pesa payment, then a watch for the paid-to
// date to move.
import { home, recordToDraw } from '../service.js';
import { hs } from '../state/sessions.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { fmtDate, intlPhone, localPhone, money } from '../lib/formats.js';
import { find } from '../lib/dom.js';
import { page } from '../frame/page.js';
import { toast } from '../frame/toast.js';
import { paymentSection, showPayments } from '../payment/book-list.js';
import { payByMpesa } from '../payment/flow.js';

/** @typedef {import('../frame/navigation.js').View} View */
/** @typedef {import('../service.js').Subscriber} Subscriber */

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
  return html`<div class="card center stack ok"><b>${t('pay.paid')}</b><p>${t('pay.paidTo', {
    date: fmtDate(paidTo),
  })}</p><a class="btn" href="#/home">${t('pay.done')}</a></div>`;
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
 * One check: whether the subscriber record's paid-to date moved since the payment was
 * sent. Each check keeps `latest` up to date, so that a second payment after a first
 * one went through is not taken as paid by the first one's change.
 * @param {{paidTo: string | null}} latest the newest paid-to date the screen has seen
 * @param {string | null} before the paid-to date when the payment was sent
 * @returns {Promise<Subscriber | null>} the record that shows the payment, or null
 */
async function renewedRecord(latest, before) {
  const response = await home.me(hs());
  const paidTo = paidToOf(response);
  if (paidTo === null) return null;
  latest.paidTo = paidTo;
  return paidTo === before ? null : response;
}

/** @type {View} */
export async function payView() {
  const me = recordToDraw(await home.me(hs()));
  // Each payment compares with the date seen when it is sent.
  const latest = { paidTo: paidToOf(me) };
  const body = html`<div class="card stack"><div class="kv"><span>${t('pay.plan')}</span><b>${me.planName}</b></div>
<form id="payf" class="stack">
<label class="field">${t('pay.amount')}<input name="amount" inputmode="numeric" value="${prefillAmount(me.price)}" required></label>
<label class="field">${t('pay.number')}<input name="phone" type="tel" inputmode="tel" autocomplete="tel" value="${localPhone(me.phone)}" required></label>
<button class="btn mpesa">${t('pay.withMpesa')}</button>
</form></div>
<div id="wait" aria-live="polite"></div>
<p class="hint center">${t('pay.promptHint')}</p>
${paymentSection()}`;

  return {
    html: page({ title: t('pay.title'), back: '#/home', body }),
    mount(root) {
      const form = find(root, '#payf', HTMLFormElement);
      const amountInput = find(form, 'input[name="amount"]', HTMLInputElement);
      const phoneInput = find(form, 'input[name="phone"]', HTMLInputElement);
      const submit = find(form, 'button', HTMLButtonElement);
      const area = find(root, '#wait', HTMLElement);
      const list = find(root, '#receipts', HTMLElement);
      showPayments(list, 'home');
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        const amount = readAmount(amountInput.value);
        if (amount === null) {
          toast(t('pay.enterAmount'), 'bad');
          return;
        }
        const phone = intlPhone(phoneInput.value);
        const before = latest.paidTo;
        /** @type {Subscriber | null} */
        let renewed = null;
        payByMpesa(submit, {
          mode: 'home',
          details: { what: me.planName, amount, phone },
          send: () => home.pay(hs(), phone, amount),
          prompt: () => t('pay.enterPin', { amount: money(amount) }),
          check: async () => {
            renewed = await renewedRecord(latest, before);
            return renewed !== null;
          },
          seen: () => {
            area.innerHTML = String(paidCard(renewed?.subscriptionEnd));
          },
          notSeenLine: t('pay.notSeen'),
          shown: () => area.isConnected,
          waiting: area,
          list,
        });
      });
    },
  };
}
