// The hotspot screen (route `hotspot`): the customer's bundles and codes, bundles on
// sale, vouchers and receipts.
import { hotspot, unreachable } from '../service.js';
import { provider, providerCode, wifiSession, ws } from '../state/sessions.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { fmtDate, fmtDateTime, hoursLeft, money, period } from '../lib/formats.js';
import { find } from '../lib/dom.js';
import { isRecord, textOf } from '../lib/fields.js';
import { timeLeftText } from '../lib/time-left.js';
import { empty, page } from '../frame/page.js';
import { busy } from '../frame/busy.js';
import { toast } from '../frame/toast.js';
import { render, rememberScreen } from '../frame/navigation.js';
import { copyButton, mountCopyButtons } from '../frame/copy.js';
import { lastKnownView } from '../frame/last-known-view.js';
import { hotspotOwner } from '../state/last-known.js';
import { handOverHotspotReminder } from '../state/reminders.js';

/** @typedef {import('../frame/navigation.js').View} View */

/**
 * @typedef {import('../service.js').HotspotOffer} HotspotOffer
 * @typedef {import('../service.js').Bundle} Bundle
 * @typedef {import('../service.js').Receipt} Receipt
 * @typedef {import('../state/sessions.js').WifiSession} WifiSession
 * @typedef {import('../lib/markup.js').Markup} Markup
 */

const SHOWN_RECEIPTS = 5;

/**
 * The states a customer's bundle is shown in, in display order; any other state
 * (an expired bundle, say) is left out.
 * @type {{state: string, tag: () => string, status: (bundle: Bundle, now: number) => string}[]}
 */
const BUNDLE_STATES = [
  { state: 'ACTIVE', tag: () => t('hotspot.active'), status: (bundle, now) => hoursLeft(bundle.expiresAt, now) },
  { state: 'PAUSED', tag: () => t('hotspot.paused'), status: () => t('hotspot.paused') },
  { state: 'UP_NEXT', tag: () => t('hotspot.next'), status: () => t('hotspot.upNext') },
  {
    state: 'NOT_STARTED',
    tag: () => t('hotspot.ready'),
    status: (bundle) =>
      bundle.useBy ? t('hotspot.notStartedUseBy', { date: fmtDate(bundle.useBy) }) : t('hotspot.notStarted'),
  },
];

/**
 * The bundles to show, grouped in state order; within a state they keep the
 * order the platform sent.
 * @param {Bundle[]} bundles
 */
export function shownBundles(bundles) {
  return BUNDLE_STATES.flatMap(({ state }) => bundles.filter((bundle) => bundle.state === state));
}

/**
 * The status line and tag of a bundle in one of the shown states.
 * @param {Bundle} bundle
 * @param {number} [now] milliseconds since the epoch
 * @returns {{status: string, tag: string}}
 */
export function bundleStatus(bundle, now = Date.now()) {
  const entry = BUNDLE_STATES.find(({ state }) => state === bundle.state);
  return entry ? { status: entry.status(bundle, now), tag: entry.tag() } : { status: '', tag: '' };
}

/**
 * Which devices use the bundle, or how to start using it.
 * @param {Pick<Bundle, 'maxDevices' | 'devices'>} bundle
 */
export function deviceLine(bundle) {
  const devices = Array.isArray(bundle.devices) ? bundle.devices : [];
  if (devices.length > 0) {
    const names = devices.map((device) => device.label || device.mac || '').join(', ');
    return t('hotspot.devicesUsing', { count: devices.length, max: Number(bundle.maxDevices) || 1, names });
  }
  return Number(bundle.maxDevices) > 1
    ? t('hotspot.enterCodeUpTo', { max: bundle.maxDevices })
    : t('hotspot.enterCode');
}

/**
 * The small line of an offer: its period, then how many devices may share it.
 * @param {Pick<HotspotOffer, 'validityValue' | 'validityUnit' | 'maxDevices'>} offer
 */
export function offerLine(offer) {
  const value = offer.validityValue;
  const validity =
    value !== undefined && value !== null && Number(value) !== 0 ? period(value, offer.validityUnit) : '';
  const devices = Number(offer.maxDevices) > 1 ? t('hotspot.upToDevices', { max: offer.maxDevices }) : '';
  return validity + devices;
}

/**
 * Trial offers are started on the hotspot itself, never bought here.
 * @param {unknown} catalogue
 * @returns {HotspotOffer[]}
 */
export function offersOnSale(catalogue) {
  return Array.isArray(catalogue) ? catalogue.filter((offer) => offer?.isTrial !== true) : [];
}

/** @param {HotspotOffer[]} offers */
function buyList(offers) {
  const rows = offers.map(
    (offer) =>
      html`<a class="row" href="#/buy?plan=${encodeURIComponent(textOf(offer.id))}"><span class="grow"><b>${offer.planName}</b>${
        offerLine(offer) && html`<small>${offerLine(offer)}</small>`
      }</span><span class="price">${money(offer.price, offer.currency)}</span></a>`,
  );
  return html`<h2 class="section">${t('hotspot.buy')}</h2><div class="card list">${
    rows.length > 0 ? rows : empty(t('hotspot.noneOnSale'))
  }</div>`;
}

function signInCard() {
  return html`<div class="card stack"><p>${t('hotspot.signInText', { provider: provider?.name })}</p><a class="btn" href="#/signin?mode=hotspot">${t('hotspot.signIn')}</a></div>`;
}

/** @param {Bundle} bundle */
function bundleCard(bundle) {
  const { status, tag } = bundleStatus(bundle);
  return html`<div class="card stack bundle ${String(bundle.state).toLowerCase()}"><div class="row nobd"><span class="grow"><b>${
    bundle.planName
  }</b><small>${status}</small>${
    bundle.state === 'ACTIVE' &&
    timeLeftText(bundle.expiresAt) &&
    html`<small class="ends">${timeLeftText(bundle.expiresAt)}</small>`
  }</span><span class="tag">${tag}</span></div><div class="code-row"><span class="muted">${t('hotspot.code')}</span><span class="code">${bundle.code}</span>${
    bundle.code ? copyButton(String(bundle.code)) : html``
  }</div><small class="muted">${deviceLine(bundle)}</small></div>`;
}

/** @param {Bundle[]} bundles */
function bundleCards(bundles) {
  const shown = shownBundles(bundles);
  return shown.length > 0 ? shown.map(bundleCard) : html`<div class="card">${empty(t('hotspot.noBundle'))}</div>`;
}

function voucherForm() {
  const label = t('hotspot.voucherCode');
  const field = html`<input class="plain code-in" name="code" placeholder="${label}" aria-label="${label}" autocapitalize="characters" spellcheck="false">`;
  return html`<h2 class="section">${t('hotspot.haveVoucher')}</h2><form class="card inline-form" id="voucher">${field}<button class="btn small" type="submit">${t('hotspot.add')}</button></form>`;
}

/**
 * The receipts shown: the first ones of the answer of the receipts call.
 * @param {unknown} purchases the answer, or null when the call failed
 * @returns {Receipt[]}
 */
function receiptsOf(purchases) {
  const content = purchases instanceof Object && 'content' in purchases ? purchases.content : null;
  return Array.isArray(content) ? content.slice(0, SHOWN_RECEIPTS) : [];
}

/** @param {Receipt[]} receipts */
function receiptList(receipts) {
  if (receipts.length === 0) return html``;
  const rows = receipts.map(
    (receipt) =>
      html`<div class="row"><span class="grow"><b>${receipt.planName}</b><small>${t('hotspot.receiptLine', {
        time: fmtDateTime(receipt.purchasedAt),
        receipt: receipt.receipt ?? '',
      })}</small></span><span class="price">${money(receipt.amount)}</span></div>`,
  );
  return html`<h2 class="section">${t('hotspot.receipts')}</h2><div class="card list">${rows}</div>`;
}

/**
 * What the screen is drawn from.
 * @typedef {object} HotspotAnswers
 * @property {HotspotOffer[]} offers the offers on sale
 * @property {Bundle[] | null} bundles the customer's; null without a Wi-Fi session
 * @property {Receipt[]} receipts the ones shown
 */

/** What the signed-out screen shows when the service is out of reach and nothing is known. @type {HotspotAnswers} */
const NOTHING_KNOWN = { offers: [], bundles: null, receipts: [] };

/**
 * Whether stored answers can draw the screen for a customer signed in or not.
 * @param {boolean} signedIn
 * @returns {(stored: unknown) => stored is HotspotAnswers}
 */
export function readableHotspotAnswers(signedIn) {
  /**
   * @param {unknown} stored
   * @returns {stored is HotspotAnswers}
   */
  const readable = (stored) =>
    isRecord(stored) &&
    Array.isArray(stored.offers) &&
    Array.isArray(stored.receipts) &&
    (!signedIn || Array.isArray(stored.bundles));
  return readable;
}

/**
 * Loads the screen: the catalogue first, then the customer's bundles and receipts
 * together. Without a Wi-Fi session the catalogue is all there is, so a catalogue out
 * of reach is the screen out of reach; any other failure of it only empties the buy
 * list.
 * @param {WifiSession | null} session
 * @returns {Promise<HotspotAnswers>}
 */
async function loadHotspot(session) {
  /** @type {HotspotOffer[]} */
  let offers = [];
  try {
    offers = offersOnSale(await hotspot.catalogue(providerCode()));
  } catch (failure) {
    if (!session && unreachable(failure)) throw failure;
  }
  if (!session) return { offers, bundles: null, receipts: [] };
  const credentials = ws();
  const [bundles, purchases] = await Promise.all([
    hotspot.bundles(credentials),
    hotspot.purchases(credentials).catch(() => null),
  ]);
  const list = Array.isArray(bundles) ? bundles : [];
  handOverHotspotReminder(session, list);
  return { offers, bundles: list, receipts: receiptsOf(purchases) };
}

/**
 * @param {HotspotAnswers} answers
 * @param {{banner: Markup, updated: Markup}} marks
 */
function drawSignedOut({ offers }, { banner, updated }) {
  return {
    html: page({
      title: t('hotspot.title'),
      tab: 'hotspot',
      body: html`${banner}${updated}${signInCard()}${buyList(offers)}`,
    }),
  };
}

/**
 * @param {HotspotAnswers} answers
 * @param {{banner: Markup, updated: Markup}} marks
 */
function drawSignedIn({ offers, bundles, receipts }, { banner, updated }) {
  return {
    html: page({
      title: t('hotspot.title'),
      tab: 'hotspot',
      body: html`${banner}${updated}${bundleCards(bundles ?? [])}${buyList(offers)}${voucherForm()}${receiptList(receipts)}`,
    }),
    /** @param {HTMLElement} root */
    mount(root) {
      mountCopyButtons(root);
      const form = find(root, '#voucher', HTMLFormElement);
      const input = find(form, 'input', HTMLInputElement);
      const button = find(form, 'button', HTMLButtonElement);
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        const shown = rememberScreen();
        busy(button, async () => {
          // Capitals are only how the field looks: the code goes as typed.
          await hotspot.redeem(ws(), input.value.trim());
          // The voucher is the customer's either way; the screen they moved on to is
          // not this one's to redraw.
          if (!shown()) return;
          toast(t('hotspot.voucherAdded'));
          render();
        });
      });
    },
  };
}

/** @type {View} */
export async function hotspotView() {
  const session = wifiSession;
  return lastKnownView(
    {
      mode: 'hotspot',
      owner: () => hotspotOwner(provider, wifiSession),
      load: () => loadHotspot(session),
      readable: readableHotspotAnswers(session !== null),
      unknown: session ? undefined : NOTHING_KNOWN,
    },
    session ? drawSignedIn : drawSignedOut,
  );
}
