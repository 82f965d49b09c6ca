// The purchase screen: an M-Pesa payment for a hotspot bundle, then a watch for it
// to arrive.
import { hotspot } from '../service.js';
import { provider, providerCode, startWifiSession, wifiSession, ws } from '../state.js';
import { html } from '../lib/markup.js';
import { intlPhone, localPhone, money } from '../lib/formats.js';
import { PAYMENT_CHECKS, PAYMENT_CHECK_MS, checkYourPhoneCard, notSeenYetCard } from '../lib/payment.js';
import {
  dontPayAgain,
  endOf,
  payAgainAgreed,
  receiptSection,
  showReceipts,
  startPayment,
} from '../lib/payment-receipts.js';
import { poll, sleep } from '../lib/polling.js';
import { find } from '../lib/dom.js';
import { textOf } from '../lib/fields.js';
import { page } from '../frame/page.js';
import { busy } from '../frame/busy.js';
import { toast } from '../frame/toast.js';
import { go, rememberScreen } from '../frame/navigation.js';

/** @typedef {import('../frame/navigation.js').View} View */

/**
 * @typedef {import('../service.js').HotspotOffer} HotspotOffer
 * @typedef {import('../service.js').Purchase} Purchase
 * @typedef {import('../service.js').Provider} Provider
 */

/**
 * A claim is refused with 400 or 403 until the payment arrives, and a service out of
 * reach may only be slow: none of these means the purchase failed.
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
 * What names a bundle: its id and its voucher code.
 * @param {unknown} bundle
 * @returns {string[]}
 */
function bundleNames(bundle) {
  if (!(bundle instanceof Object)) return [];
  const id = 'id' in bundle ? textOf(bundle.id) : '';
  const code = 'code' in bundle ? textOf(bundle.code) : '';
  const names = [];
  if (id !== '') names.push(`id ${id}`);
  if (code !== '') names.push(`code ${code}`);
  return names;
}

/**
 * Every name on a bundle list.
 * @param {unknown} bundles
 * @returns {Set<string> | null} null when the answer holds no list
 */
export function knownBundles(bundles) {
  return Array.isArray(bundles) ? new Set(bundles.flatMap(bundleNames)) : null;
}

/**
 * Watches bundle lists for a bundle none of whose names was there before: counting
 * would take an expired bundle dropping off for none arriving, and an unknown list
 * for an empty one. With the list before the purchase unknown, the first list that
 * arrives stands in for it, so a bundle the customer already had is never taken for
 * the one just bought.
 * @param {Set<string> | null} before names before the purchase, null when unknown
 * @returns {(bundles: unknown) => boolean} true once a list holds a new bundle
 */
export function newBundleWatch(before) {
  let known = before;
  return (bundles) => {
    if (!Array.isArray(bundles)) return false;
    if (known === null) {
      known = knownBundles(bundles);
      return false;
    }
    const names = known;
    return bundles.some((bundle) => {
      const own = bundleNames(bundle);
      return own.length > 0 && own.every((name) => !names.has(name));
    });
  };
}

/** The names on the bundle list before a purchase; null when it cannot be loaded. */
async function bundlesBefore() {
  try {
    return knownBundles(await hotspot.bundles(ws()));
  } catch {
    return null;
  }
}

/**
 * One payment check. A customer with a Wi-Fi session watches for a bundle that was not
 * on the list before; one without claims the voucher just bought, which also signs them
 * in. A claim token opens only that one voucher, so a full session is never swapped for
 * it, and a claim answered after the customer chose a provider again belongs to nobody.
 * @param {Purchase} purchase
 * @param {(bundles: unknown) => boolean} newBundle
 * @param {Provider | null} chosen the provider the purchase was made at
 */
async function paymentSeen(purchase, newBundle, chosen) {
  if (wifiSession) return newBundle(await hotspot.bundles(ws()));
  if (!purchase?.claimToken) return false;
  const claim = await hotspot.claim(chosen?.code ?? '', purchase.checkoutRequestId, purchase.claimToken);
  if (claim?.token && provider === chosen) startWifiSession(claim);
  return true;
}

/**
 * @param {HTMLElement} waiting
 * @param {import('../lib/markup.js').Markup} card
 */
function showWaiting(waiting, card) {
  waiting.hidden = false;
  waiting.innerHTML = String(card);
}

/**
 * @param {HotspotOffer} offer
 * @param {string} phone as typed
 * @param {HTMLElement} waiting
 * @param {HTMLElement} receipts the screen's list of payments
 */
async function purchase(offer, phone, waiting, receipts) {
  const shown = rememberScreen();
  const chosen = provider;
  const newBundle = newBundleWatch(wifiSession ? await bundlesBefore() : null);
  const sent = intlPhone(phone);
  const details = { what: offer.planName, amount: Number(offer.price), currency: offer.currency, phone: sent };
  const { answer, receipt } = await startPayment(
    'wifi',
    details,
    () => hotspot.buy(providerCode(), offer.id, sent),
    Date.now(),
  ).finally(() => showReceipts(receipts, 'wifi'));
  showWaiting(waiting, checkYourPhoneCard(answer?.message || 'Enter your M-Pesa PIN.'));
  // A watch that ends without seeing the bundle, a failed check or the customer
  // leaving included, leaves the payment not confirmed: it may still arrive by SMS.
  const notSeen = () => {
    endOf('wifi', receipt, 'unconfirmed');
    if (!shown()) return;
    showWaiting(
      waiting,
      notSeenYetCard('If you paid, your code arrives by SMS in a few minutes.', dontPayAgain(receipt)),
    );
    showReceipts(receipts, 'wifi');
  };
  /** @type {boolean} */
  let paid;
  try {
    paid = await watchPayment(() => paymentSeen(answer, newBundle, chosen), shown);
  } catch (failure) {
    // The watch is over, so the spinner goes.
    notSeen();
    throw failure;
  }
  if (paid) {
    endOf('wifi', receipt, 'paid');
    toast('Paid. Your bundle is ready.');
    go('#/hotspot');
    return;
  }
  notSeen();
}

/** @type {View} */
export async function buyView(params) {
  const plan = params.get('plan');
  const offers = await hotspot.catalogue(providerCode());
  const offer =
    plan === null || !Array.isArray(offers) ? undefined : offers.find((entry) => textOf(entry?.id) === plan);
  if (!offer) {
    go('#/hotspot');
    return html``;
  }
  return {
    html: page({
      title: 'Buy Wi-Fi',
      back: '#/hotspot',
      body: html`<div class="card stack"><div class="kv"><span>Bundle</span><b>${offer.planName}</b></div><div class="kv"><span>Price</span><b>${money(
        offer.price,
        offer.currency,
      )}</b></div><form class="stack" id="buy"><label class="field">M-Pesa number<input type="tel" name="phone" autocomplete="tel" value="${localPhone(
        wifiSession?.phone,
      )}" required></label><button class="btn mpesa" type="submit">Pay with M-Pesa</button></form></div><div id="waiting" aria-live="polite" hidden></div><p class="hint center">You get a code you can use on the hotspot any time. It's also sent to you by SMS.</p>${receiptSection()}`,
    }),
    mount(root) {
      const form = find(root, '#buy', HTMLFormElement);
      const input = find(form, 'input', HTMLInputElement);
      const button = find(form, 'button', HTMLButtonElement);
      const waiting = find(root, '#waiting', HTMLElement);
      const receipts = find(root, '#receipts', HTMLElement);
      showReceipts(receipts, 'wifi');
      form.addEventListener('submit', async (event) => {
        event.preventDefault();
        if (!(await payAgainAgreed('wifi', Number(offer.price), Date.now()))) return;
        busy(button, () => purchase(offer, input.value, waiting, receipts));
      });
    },
  };
}
