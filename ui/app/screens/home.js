// The home overview: the line's status, renewal, router and safe-browsing cards,
// recent payments and reconnecting.
import { home, recordToDraw } from '../service.js';
import { feature, homeSession, hs, keepConfigFor } from '../state.js';
import { html } from '../lib/markup.js';
import { daysLeft, fmtDate, money } from '../lib/formats.js';
import { icon } from '../lib/icons.js';
import { signalText } from '../lib/signal.js';
import { brandRow, empty, page } from '../frame/page.js';
import { confirmSheet } from '../frame/sheet.js';
import { busy } from '../frame/busy.js';
import { toast } from '../frame/toast.js';
import { go } from '../frame/navigation.js';
import { refreshButton } from '../frame/refresh.js';

/** @typedef {import('../frame/navigation.js').View} View */
/**
 * @typedef {import('../service.js').Subscriber} Subscriber
 * @typedef {import('../service.js').Payment} Payment
 * @typedef {import('../service.js').Plan} Plan
 * @typedef {import('../service.js').Connection} Connection
 */

/**
 * The first word of the name the session or the subscriber record carries.
 * @param {string | null | undefined} sessionName
 * @param {string | null | undefined} recordName
 */
export function firstName(sessionName, recordName) {
  return String(sessionName || recordName || '').split(' ')[0];
}

/** @param {number} days */
function daysLeftText(days) {
  if (days === 0) return 'ends today';
  if (days === 1) return '1 day left';
  return `${days} days left`;
}

/**
 * What the overview's status panel and renewal note say about the line.
 * @param {Partial<Subscriber>} me
 * @param {{arrived: boolean, currentlyOnline?: boolean}} usage whether the usage call succeeded, and its answer
 * @param {number} [now] milliseconds since the epoch
 * @returns {{online: boolean, pill: string, due: string, note: string}} note is empty when none is shown
 */
export function lineStatus(me, usage, now = Date.now()) {
  const days = daysLeft(me.subscriptionEnd, now);
  const expired = days !== null && days < 0;
  const online = usage.arrived ? usage.currentlyOnline === true : me.subscriptionStatus === 'ACTIVE';
  const date = fmtDate(me.subscriptionEnd);
  let due = '';
  if (expired) due = `Ended ${date}`;
  else if (days !== null) due = `Paid to ${date} · ${daysLeftText(days)}`;
  let note = '';
  if (expired) note = 'Your internet is off until you renew.';
  else if (days !== null && days <= 3) note = `Renew before ${date} to stay connected.`;
  return { online, pill: online ? 'Online' : expired ? 'Expired' : 'Offline', due, note };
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

/** @type {View} */
export async function homeView() {
  if (!homeSession) {
    go('#/signin?mode=home');
    return html``;
  }
  const session = homeSession;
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

  const usage = usageResult.status === 'fulfilled' ? usageResult.value : null;
  const status = lineStatus(me, {
    arrived: usageResult.status === 'fulfilled',
    currentlyOnline: usage?.currentlyOnline,
  });
  const name = firstName(session.fullName, me.fullName);
  const payments =
    paymentsResult.status === 'fulfilled' && Array.isArray(paymentsResult.value) ? paymentsResult.value : [];
  const router = routerResult.status === 'fulfilled' ? routerResult.value : null;
  const dns = dnsResult.status === 'fulfilled' ? dnsResult.value : null;

  const routerLine = signalText(router?.signal) + (router?.rxPowerDbm != null ? ` · ${router.rxPowerDbm} dBm` : '');
  const dnsLine = dns?.enabled === true ? `On · ${dns.stats?.blockedToday ?? 0} blocked today` : 'Off';

  const body = html`<h1 class="title">${name ? `Hi ${name}` : 'Hi'}</h1>
<div class="${status.online ? 'status on' : 'status off'}"><span class="pill">${status.pill}</span><div class="plan">${
    me.planName || 'No plan'
  }</div>${me.speedDownload ? html`<div class="sub">${me.speedDownload} Mbps</div>` : html``}<div class="due">${status.due}</div></div>
${status.note && html`<p class="note warn">${status.note}</p>`}
<div class="row2">${feature('makePayment') && html`<a class="btn" href="#/pay">Pay ${money(me.price)}</a>`}${
    feature('redial') && html`<button type="button" class="btn ghost" id="redial">${icon('restart')}Reconnect</button>`
  }</div>
${routerResult.status === 'fulfilled' && linkCard('#/router', 'router', 'My router', routerLine)}
${dnsResult.status === 'fulfilled' && linkCard('#/dns', 'shield', 'Safe browsing', dnsLine)}
${feature('planChange') && linkCard('#/plans', 'gauge', 'Change plan', 'Faster or cheaper plans')}
${
  feature('payments') &&
  html`<h2 class="section">Recent payments</h2>
<div class="card list">${payments.length > 0 ? payments.slice(0, 3).map(paymentRow) : empty('No payments yet.')}</div>`
}`;

  return {
    html: page({ header: html`<header class="bar">${brandRow()}${refreshButton()}</header>`, body, tab: 'home' }),
    mount(root) {
      const redial = root.querySelector('#redial');
      if (!(redial instanceof HTMLButtonElement)) return;
      redial.addEventListener('click', async () => {
        const confirmed = await confirmSheet(
          'Reconnect?',
          'Your internet drops for a few seconds while the router connects again. Use this if pages stop loading.',
          'Reconnect',
        );
        if (!confirmed) return;
        await busy(redial, async () => {
          await home.redial(hs());
          toast('Reconnecting. Give it about 30 seconds.');
        });
      });
    },
  };
}
