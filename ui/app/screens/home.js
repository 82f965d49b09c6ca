// The home overview (route `home`): the line's status, renewal, router and
// safe-browsing cards, recent payments and reconnecting.
import { home, recordToDraw } from '../service.js';
import { feature, homeSession, hs, keepConfigFor, provider } from '../state/sessions.js';
import { homeOwner } from '../state/last-known.js';
import { handOverHomeReminder } from '../state/reminders.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { isRecord } from '../lib/fields.js';
import { daysLeft, fmtDate, money } from '../lib/formats.js';
import { icon } from '../lib/icons.js';
import { endsByTomorrow, timeLeftText } from '../lib/time-left.js';
import { signalText } from '../lib/signal.js';
import { brandRow, empty, page } from '../frame/page.js';
import { confirmSheet } from '../frame/sheet.js';
import { busy } from '../frame/busy.js';
import { toast } from '../frame/toast.js';
import { go } from '../frame/navigation.js';
import { refreshButton } from '../frame/refresh.js';
import { lastKnownView } from '../frame/last-known-view.js';

/** @typedef {import('../frame/navigation.js').View} View */
/**
 * @typedef {import('../service.js').Subscriber} Subscriber
 * @typedef {import('../service.js').Payment} Payment
 * @typedef {import('../service.js').Plan} Plan
 * @typedef {import('../service.js').Connection} Connection
 * @typedef {import('../service.js').Usage} Usage
 * @typedef {import('../service.js').Router} Router
 * @typedef {import('../service.js').DnsSettings} DnsSettings
 * @typedef {import('../state/sessions.js').HomeSession} HomeSession
 * @typedef {import('../lib/markup.js').Markup} Markup
 */

/**
 * The first word of the name the session or the subscriber record carries.
 * @param {string | null | undefined} sessionName
 * @param {string | null | undefined} recordName
 */
export function firstName(sessionName, recordName) {
  return String(sessionName || recordName || '').split(' ')[0];
}

/**
 * Days ahead are counted up, so a line not yet ended has at least one.
 * @param {number} days
 */
function daysLeftText(days) {
  return t('home.daysLeft', { days });
}

/**
 * What the overview's status panel and renewal note say about the line.
 * @param {Partial<Subscriber>} me
 * @param {{arrived: boolean, currentlyOnline?: boolean}} usage whether the usage call succeeded, and its answer
 * @param {number} [now] milliseconds since the epoch
 * @returns {{online: boolean, pill: string, due: string, left: string, note: string}} left and note are empty
 *   when none is shown; left is the end in words, said once it has come or comes by tomorrow
 */
export function lineStatus(me, usage, now = Date.now()) {
  const days = daysLeft(me.subscriptionEnd, now);
  const expired = days !== null && days < 0;
  const online = usage.arrived ? usage.currentlyOnline === true : me.subscriptionStatus === 'ACTIVE';
  const date = fmtDate(me.subscriptionEnd);
  let due = '';
  if (expired) due = t('home.ended', { date });
  else if (days !== null) due = t('home.paidTo', { date, left: daysLeftText(days) });
  let note = '';
  if (expired) note = t('home.offUntilRenew');
  else if (days !== null && days <= 3) note = t('home.renewBefore', { date });
  const left = endsByTomorrow(me.subscriptionEnd, now) ? timeLeftText(me.subscriptionEnd, now) : '';
  const pill = t(online ? 'home.online' : expired ? 'home.expired' : 'home.offline');
  return { online, pill, due, left, note };
}

/** @param {Payment} payment */
function paymentRow(payment) {
  const method = payment.method || payment.provider || '';
  return html`<div class="row"><span class="grow"><b>${money(payment.amount, payment.currency)}</b><small>${method} · ${
    payment.ref ?? ''
  }</small></span><small>${fmtDate(payment.date)}</small></div>`;
}

/**
 * @param {string} href
 * @param {string} iconName
 * @param {string} label
 * @param {string} line
 */
function linkCard(href, iconName, label, line) {
  return html`<a class="card link-card" href="${href}"><span class="ic">${icon(iconName)}</span><span class="grow"><b>${label}</b><small>${line}</small></span>${icon('chevron')}</a>`;
}

/**
 * What the overview is drawn from: the subscriber record, and the answers of the
 * blocks it can do without, each null when it did not arrive.
 * @typedef {object} HomeAnswers
 * @property {Partial<Subscriber>} me
 * @property {Partial<Usage> | null} usage
 * @property {Payment[]} payments the ones shown
 * @property {Partial<Router> | null} router
 * @property {Partial<DnsSettings> | null} dns
 */

const SHOWN_PAYMENTS = 3;

/**
 * A load the overview cannot do without: it fails the screen, and so does an answer
 * without the record to draw.
 * @template T
 * @param {PromiseSettledResult<T>} result
 * @returns {NonNullable<T>}
 */
function required(result) {
  if (result.status === 'rejected') throw result.reason;
  return recordToDraw(result.value);
}

/**
 * A load whose block is left out when it fails. An answer that arrived without a
 * record draws its block from nothing, as an empty record.
 * @param {PromiseSettledResult<unknown>} result
 * @returns {Record<string, any> | null}
 */
function optional(result) {
  if (result.status === 'rejected') return null;
  return isRecord(result.value) ? result.value : {};
}

/**
 * Whether stored answers can draw the overview.
 * @param {unknown} stored
 * @returns {stored is HomeAnswers}
 */
export function readableHomeAnswers(stored) {
  if (!isRecord(stored) || !isRecord(stored.me) || !Array.isArray(stored.payments)) return false;
  return [stored.usage, stored.router, stored.dns].every((block) => block === null || isRecord(block));
}

/**
 * Loads the overview; the config it brings is kept for the session it was loaded for.
 * @param {HomeSession} session
 * @returns {Promise<HomeAnswers>}
 */
async function loadHome(session) {
  const credentials = hs();
  const [configResult, meResult, usageResult, paymentsResult, routerResult, dnsResult] = await Promise.allSettled([
    home.config(credentials),
    home.me(credentials),
    home.usage(credentials),
    home.payments(credentials),
    home.router(credentials),
    home.dns(credentials),
  ]);
  const freshConfig = required(configResult);
  const me = required(meResult);
  keepConfigFor(session, freshConfig);
  handOverHomeReminder(session, me);
  const payments = paymentsResult.status === 'fulfilled' ? paymentsResult.value : null;
  return {
    me,
    usage: optional(usageResult),
    payments: Array.isArray(payments) ? payments.slice(0, SHOWN_PAYMENTS) : [],
    router: optional(routerResult),
    dns: optional(dnsResult),
  };
}

/**
 * @param {HomeSession} session
 * @param {HomeAnswers} answers
 * @param {{banner: Markup, updated: Markup}} marks
 */
function drawHome(session, { me, usage, payments, router, dns }, { banner, updated }) {
  const status = lineStatus(me, { arrived: usage !== null, currentlyOnline: usage?.currentlyOnline });
  const name = firstName(session.fullName, me.fullName);
  const signal = signalText(router?.signal);
  const routerLine = router?.rxPowerDbm != null ? t('home.routerLine', { signal, power: router.rxPowerDbm }) : signal;
  const dnsLine =
    dns?.enabled === true
      ? t('home.safeBrowsingOn', { blocked: dns.stats?.blockedToday ?? 0 })
      : t('home.safeBrowsingOff');

  const body = html`<h1 class="title">${name ? t('home.greeting', { name }) : t('home.greetingNoName')}</h1>${banner}${updated}
<div class="${status.online ? 'status on' : 'status off'}"><span class="pill">${status.pill}</span><div class="plan">${
    me.planName || t('home.noPlan')
  }</div>${me.speedDownload ? html`<div class="sub">${t('home.speed', { speed: me.speedDownload })}</div>` : html``}<div class="due">${status.due}</div>${
    status.left && html`<div class="left">${status.left}</div>`
  }</div>
${status.note && html`<p class="note warn">${status.note}</p>`}
<div class="row2">${feature('makePayment') && html`<a class="btn" href="#/pay">${t('home.pay', { price: money(me.price) })}</a>`}${
    feature('redial') &&
    html`<button type="button" class="btn ghost" id="redial">${icon('restart')}${t('home.reconnect')}</button>`
  }</div>
${router !== null && linkCard('#/router', 'router', t('home.myRouter'), routerLine)}
${dns !== null && linkCard('#/dns', 'shield', t('home.safeBrowsing'), dnsLine)}
${feature('planChange') && linkCard('#/plans', 'gauge', t('home.changePlan'), t('home.changePlanLine'))}
${
  feature('payments') &&
  html`<h2 class="section">${t('home.recentPayments')}</h2>
<div class="card list">${payments.length > 0 ? payments.map(paymentRow) : empty(t('home.noPayments'))}</div>`
}`;

  return {
    html: page({ header: html`<header class="bar">${brandRow()}${refreshButton()}</header>`, body, tab: 'home' }),
    /** @param {HTMLElement} root */
    mount(root) {
      const redial = root.querySelector('#redial');
      if (!(redial instanceof HTMLButtonElement)) return;
      redial.addEventListener('click', async () => {
        const confirmed = await confirmSheet(t('home.reconnectTitle'), t('home.reconnectText'), t('home.reconnect'));
        if (!confirmed) return;
        await busy(redial, async () => {
          await home.redial(hs());
          toast(t('home.reconnecting'));
        });
      });
    },
  };
}

/** @type {View} */
export async function homeView() {
  if (!homeSession) {
    go('#/signin?mode=home');
    return html``;
  }
  const session = homeSession;
  return lastKnownView(
    {
      mode: 'home',
      owner: () => homeOwner(provider, homeSession),
      load: () => loadHome(session),
      readable: readableHomeAnswers,
    },
    (answers, marks) => drawHome(session, answers, marks),
  );
}
