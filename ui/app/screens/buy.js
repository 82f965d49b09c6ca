// The purchase screen (route `buy`): an M-Pesa payment for a hotspot bundle, then a
// watch for it to arrive.
import { hotspot } from '../service.js';
import { provider, providerCode, wifiSession, ws } from '../state/sessions.js';
import { hotspotSignIn } from '../state/events.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { intlPhone, localPhone, money } from '../lib/formats.js';
import { find } from '../lib/dom.js';
import { textOf } from '../lib/fields.js';
import { page } from '../frame/page.js';
import { toast } from '../frame/toast.js';
import { go, rememberScreen } from '../frame/navigation.js';
import { paymentSection, showPayments } from '../payment/book-list.js';
import { payByMpesa } from '../payment/flow.js';

/** @typedef {import('../frame/navigation.js').View} View */

/**
 * @typedef {import('../service.js').HotspotOffer} HotspotOffer
 * @typedef {import('../service.js').Purchase} Purchase
 * @typedef {import('../service.js').Provider} Provider
 */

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
  if (claim?.token && provider === chosen) hotspotSignIn(claim);
  return true;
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
      title: t('buy.title'),
      back: '#/hotspot',
      body: html`<div class="card stack"><div class="kv"><span>${t('buy.bundle')}</span><b>${offer.planName}</b></div><div class="kv"><span>${t('buy.price')}</span><b>${money(
        offer.price,
        offer.currency,
      )}</b></div><form class="stack" id="buy"><label class="field">${t('pay.number')}<input type="tel" name="phone" autocomplete="tel" value="${localPhone(
        wifiSession?.phone,
      )}" required></label><button class="btn mpesa" type="submit">${t('pay.withMpesa')}</button></form></div><div id="waiting" aria-live="polite" hidden></div><p class="hint center">${t('buy.codeHint')}</p>${paymentSection()}`,
    }),
    mount(root) {
      const form = find(root, '#buy', HTMLFormElement);
      const input = find(form, 'input', HTMLInputElement);
      const button = find(form, 'button', HTMLButtonElement);
      const waiting = find(root, '#waiting', HTMLElement);
      const list = find(root, '#receipts', HTMLElement);
      showPayments(list, 'hotspot');
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        const chosen = provider;
        const phone = intlPhone(input.value);
        let newBundle = newBundleWatch(null);
        payByMpesa(button, {
          mode: 'hotspot',
          details: { what: offer.planName, amount: Number(offer.price), currency: offer.currency, phone },
          beforeSending: async () => {
            if (wifiSession) newBundle = newBundleWatch(await bundlesBefore());
          },
          send: () => hotspot.buy(providerCode(), offer.id, phone),
          prompt: (purchase) => purchase?.message || t('buy.enterPin'),
          check: (purchase) => paymentSeen(purchase, newBundle, chosen),
          seen: () => {
            toast(t('buy.paid'));
            go('#/hotspot');
          },
          notSeenLine: t('buy.notSeen'),
          shown: rememberScreen(),
          waiting,
          list,
        });
      });
    },
  };
}
