// The help screen (route `help`): support contacts, problem reports and the account.
import { home } from '../service.js';
import { config, feature, homeSession, hs, provider, wifiSession } from '../state/sessions.js';
import { providerReset, signOut } from '../state/events.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { fmtDate, intlPhone, localPhone } from '../lib/formats.js';
import { icon } from '../lib/icons.js';
import { callAddress, mailAddress } from '../lib/addresses.js';
import { textOf } from '../lib/fields.js';
import { applyBrand } from '../lib/brand.js';
import { readyProgramUpdate, restartToUpdate } from '../program-update.js';
import { findAll } from '../lib/dom.js';
import { empty, footer, page } from '../frame/page.js';
import { confirmSheet } from '../frame/sheet.js';
import { go, render } from '../frame/navigation.js';
import { languageChoice, mountLanguageChoice } from '../frame/language.js';

/** @typedef {import('../frame/navigation.js').View} View */

/** WhatsApp's click-to-chat web address; a phone number in international form follows it. */
export const CLICK_TO_CHAT_ORIGIN = 'https://wa.me';
const SHOWN_REPORTS = 8;

/**
 * @typedef {import('../service.js').Ticket} Ticket
 * @typedef {{links?: {openAddress: (address: string) => Promise<unknown>}}} HostBridge
 */

/**
 * Opens a "tel:", "mailto:" or https address outside the application: with the
 * system's handler inside the host, else in a new browsing context that cannot
 * reach back to the page.
 * @param {string} url
 */
export function openExternal(url) {
  const links = /** @type {{kivaroHost?: HostBridge}} */ (globalThis).kivaroHost?.links;
  if (links) {
    // The host refuses what it cannot open; there is nothing to tell the customer.
    Promise.resolve()
      .then(() => links.openAddress(url))
      .catch(() => {});
    return;
  }
  window.open(url, '_blank', 'noopener');
}

/**
 * The support contacts: the portal's own when it names them, else the provider's.
 * @param {{phone?: unknown, email?: unknown} | null} chosen the Provider
 * @param {{supportPhone?: unknown, supportEmail?: unknown} | null} portal the Portal
 *   config, none without a Home session
 * @returns {{phone: string, email: string}}
 */
export function supportContacts(chosen, portal) {
  return {
    phone: textOf(portal?.supportPhone) || textOf(chosen?.phone),
    email: textOf(portal?.supportEmail) || textOf(chosen?.email),
  };
}

/** @param {string} phone */
export function chatAddress(phone) {
  return `${CLICK_TO_CHAT_ORIGIN}/${intlPhone(phone)}`;
}

/** @type {Record<string, import('../language/messages.js').MessageKey>} */
const STATUS_WORDS = {
  OPEN: 'help.open',
  IN_PROGRESS: 'help.inProgress',
  RESOLVED: 'help.resolved',
  CLOSED: 'help.closed',
  PENDING: 'help.pending',
};
const SETTLED_STATUSES = ['RESOLVED', 'CLOSED'];

/**
 * A report's status as the customer reads it; settled reports get the "ok" tag.
 * @param {unknown} status
 * @returns {{word: string, ok: boolean}}
 */
export function statusWord(status) {
  if (status === undefined || status === null) return { word: '', ok: false };
  const text = String(status);
  return {
    word: Object.hasOwn(STATUS_WORDS, text) ? t(STATUS_WORDS[text]) : text,
    ok: SETTLED_STATUSES.includes(text),
  };
}

/**
 * @param {string} address
 * @param {string} iconName
 * @param {string} title
 * @param {string} subtitle
 */
function contactRow(address, iconName, title, subtitle) {
  return html`<button type="button" class="row" data-address="${address}"><span class="ic">${icon(
    iconName,
  )}</span><span class="grow"><b>${title}</b><small>${subtitle}</small></span></button>`;
}

function contactCard() {
  const { phone, email } = supportContacts(provider, homeSession ? config : null);
  const rows = [
    phone && contactRow(callAddress(phone), 'phone', t('help.call', { provider: provider?.name ?? '' }), phone),
    phone && contactRow(chatAddress(phone), 'chat', t('help.whatsApp'), t('help.chat')),
    email && contactRow(mailAddress(email), 'mail', t('help.email'), email),
  ];
  return html`<div class="card list">${phone || email ? rows : empty(t('help.noContacts'))}</div>`;
}

/** @param {Ticket} report */
function reportRow(report) {
  const { word, ok } = statusWord(report.status);
  return html`<div class="row"><span class="grow"><b>${report.subject}</b><small>${report.ticketNumber ?? ''} · ${fmtDate(
    report.createdAt,
  )}</small></span>${word && html`<span class="${ok ? 'tag ok' : 'tag'}">${word}</span>`}</div>`;
}

/** @param {Ticket[]} reports */
function reportSection(reports) {
  return html`<a class="btn" href="#/ticket">${t('help.report')}</a><h2 class="section">${t(
    'help.yourReports',
  )}</h2><div class="card list">${
    reports.length > 0 ? reports.slice(0, SHOWN_REPORTS).map(reportRow) : empty(t('help.noReports'))
  }</div>`;
}

function accountSection() {
  const homeRow = homeSession
    ? html`<div class="row"><span class="grow"><b>${homeSession.fullName || homeSession.username}</b><small>${t(
        'help.homeLine',
        {
          account: homeSession.username,
        },
      )}</small></span><button type="button" class="btn small ghost" id="out-home">${t('help.signOut')}</button></div>`
    : html`<a class="row" href="#/signin?mode=home"><span class="grow"><b>${t('help.homeInternet')}</b><small>${t(
        'help.signInLine',
      )}</small></span>${icon('chevron')}</a>`;
  const wifiRow =
    wifiSession &&
    html`<div class="row"><span class="grow"><b>${localPhone(
      wifiSession.phone,
    )}</b><small>${t('help.hotspot')}</small></span><button type="button" class="btn small ghost" id="out-wifi">${t(
      'help.signOut',
    )}</button></div>`;
  return html`<h2 class="section">${t('help.account')}</h2><div class="card list">${homeRow}${wifiRow}<button type="button" class="row" id="switch"><span class="grow"><b>${t(
    'help.changeProvider',
  )}</b><small>${t('help.now', { provider: provider?.name })}</small></span>${icon('chevron')}</button></div>`;
}

/**
 * The program's next version, downloaded and checked, offered first.
 * @param {import('../program-update.js').ProgramUpdate | null} update
 */
function updateCard(update) {
  return (
    update &&
    html`<div class="card list"><button type="button" class="row" id="update"><span class="ic">${icon(
      'restart',
    )}</span><span class="grow"><b>${t('help.updateReady', { version: update.version })}</b>${
      update.notes && html`<small>${update.notes}</small>`
    }</span>${icon('chevron')}</button></div>`
  );
}

/**
 * On yes the program closes its window, installs the update and opens again; when the
 * update is gone after all, the screen is drawn again without it.
 * @param {string} version
 */
async function offerRestart(version) {
  const yes = await confirmSheet(t('help.restartTitle'), t('help.restartText', { version }), t('help.restart'));
  if (yes && !(await restartToUpdate())) render();
}

/** @type {View} */
export async function helpView() {
  const support = feature('support');
  const [reports, update] = await Promise.all([
    /** @type {Promise<unknown>} */ (support ? home.tickets(hs()).catch(() => []) : Promise.resolve([])),
    readyProgramUpdate(),
  ]);
  return {
    html: page({
      title: t('help.title'),
      tab: 'help',
      body: html`${updateCard(update)}${contactCard()}${support && reportSection(Array.isArray(reports) ? reports : [])}${accountSection()}${languageChoice()}${footer()}`,
    }),
    mount(root) {
      mountLanguageChoice(root);
      root.querySelector('#update')?.addEventListener('click', () => {
        if (update) offerRestart(update.version);
      });
      for (const row of findAll(root, '[data-address]', HTMLElement)) {
        row.addEventListener('click', () => openExternal(row.dataset.address ?? ''));
      }
      root.querySelector('#out-home')?.addEventListener('click', () => {
        signOut('home');
        render();
      });
      root.querySelector('#out-wifi')?.addEventListener('click', () => {
        signOut('hotspot');
        render();
      });
      root.querySelector('#switch')?.addEventListener('click', async () => {
        if (!(await confirmSheet(t('help.changeTitle'), t('help.changeText'), t('help.change')))) return;
        providerReset();
        applyBrand(null);
        go('#/provider');
      });
    },
  };
}
