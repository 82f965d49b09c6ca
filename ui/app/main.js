// The application module: state, display formats, layout, router, one section per
// screen, back hook and start-up. Importable without a document (node's test runner
// loads it for the pure parts); start-up runs only in a page.

import { ApiError, DEMO_CODE, home, hotspot, providerDirectory, providerInfo, resolveProvider } from '../api.js';

// ═══════════════════════════════════════════════════════════════════════════════
// State: storage, the four persistent variables, credentials and clearing rules
// ═══════════════════════════════════════════════════════════════════════════════

/**
 * @typedef {import('../api.js').Provider} Provider
 * @typedef {import('../api.js').PortalConfig} PortalConfig
 * @typedef {import('../api.js').Credentials} Credentials
 * @typedef {{token: string, username: string, fullName: string}} HomeSession
 * @typedef {{token: string, phone: string}} WifiSession
 *
 * @typedef {object} Store
 * @property {(key: string) => any} get
 * @property {(key: string, value: unknown) => void} set
 * @property {(key: string) => void} del
 */

const STORAGE_PREFIX = 'kiv.';

/**
 * Wraps a Web Storage so that no read or write can fail: a web view may refuse
 * storage altogether, run out of quota, or hold a value some other build wrote.
 * @param {() => Storage | undefined} storage looked up on every call, since even
 *   reaching `localStorage` can throw
 * @returns {Store}
 */
export function createStore(storage) {
  return {
    get(key) {
      try {
        const text = storage()?.getItem(STORAGE_PREFIX + key);
        return text == null ? null : JSON.parse(text);
      } catch {
        return null;
      }
    },
    set(key, value) {
      try {
        storage()?.setItem(STORAGE_PREFIX + key, JSON.stringify(value));
      } catch {
        // Full or refused storage: the page keeps working on its variables.
      }
    },
    del(key) {
      try {
        storage()?.removeItem(STORAGE_PREFIX + key);
      } catch {
        // As for set: the variables stay authoritative until the page closes.
      }
    },
  };
}

export const store = createStore(() => globalThis.localStorage);

/** @type {Provider | null} */
export let provider = null;
/** @type {HomeSession | null} */
export let homeSession = null;
/** @type {WifiSession | null} */
export let wifiSession = null;
/** @type {PortalConfig | null} */
export let config = null;

/** Fills the four variables from storage; from then on they are authoritative. */
export function loadState() {
  provider = store.get('provider');
  homeSession = store.get('home');
  wifiSession = store.get('wifi');
  config = store.get('config');
}

/**
 * Keeps exactly the three fields of a home verification answer.
 * @param {{token: string, username: string, fullName: string}} answer
 */
export function startHomeSession({ token, username, fullName }) {
  homeSession = { token, username, fullName };
  store.set('home', homeSession);
}

/**
 * Keeps exactly the two fields of a hotspot verification or purchase claim answer.
 * @param {{token: string, phone: string}} answer
 */
export function startWifiSession({ token, phone }) {
  wifiSession = { token, phone };
  store.set('wifi', wifiSession);
}

/** @param {PortalConfig} fresh the whole answer of the config call, unchanged */
export function keepConfig(fresh) {
  config = fresh;
  store.set('config', fresh);
}

/** The config belongs to the home session, so it goes with it. */
export function homeSignOut() {
  homeSession = null;
  config = null;
  store.del('home');
  store.del('config');
}

export function hotspotSignOut() {
  wifiSession = null;
  store.del('wifi');
}

/**
 * Sessions belong to the provider that issued them, so choosing one (even the same
 * one again) ends both. The caller follows with `applyBrand()` and `go('#/signin')`.
 * @param {Provider} chosen
 */
export function providerSwitchOver(chosen) {
  provider = chosen;
  store.set('provider', chosen);
  homeSession = null;
  wifiSession = null;
  config = null;
  store.del('home');
  store.del('wifi');
  store.del('config');
}

/** Forgets everything. The caller follows with `applyBrand()` and `go('#/provider')`. */
export function providerReset() {
  homeSignOut();
  hotspotSignOut();
  provider = null;
  store.del('provider');
}

/**
 * @param {string | undefined} token
 * @returns {Credentials}
 */
function credentials(token) {
  /** @type {Credentials} */
  const result = {};
  if (token !== undefined) result.token = token;
  if (provider) result.tenant = provider.code;
  return result;
}

/** Credentials for a home-internet call. */
export function hs() {
  return credentials(homeSession?.token);
}

/** Credentials for a hotspot-account call. */
export function ws() {
  return credentials(wifiSession?.token);
}

/**
 * A config left behind by a session that ended must not switch anything on.
 * @param {string} name
 */
export function feature(name) {
  return homeSession !== null && config?.features?.[name] === true;
}

// ═══════════════════════════════════════════════════════════════════════════════
// Display formats and branding
// ═══════════════════════════════════════════════════════════════════════════════

export const DEFAULT_ACCENT = '#15803D';
const LOCALE = 'en-KE';
const DEFAULT_CURRENCY = 'KES';
const PLATFORM_ZONE = '+03:00';
const DAY_MS = 86_400_000;

const ESCAPES = /** @type {Record<string, string>} */ ({
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
});

/**
 * Escapes any value for element content and quoted attribute values alike.
 * @param {unknown} value
 */
export function h(value) {
  if (value === undefined || value === null) return '';
  return String(value).replace(/[&<>"']/g, (character) => ESCAPES[character]);
}

/**
 * Markup that is already safe to place in the page. Only `html` and the frame's
 * builders make it; a value from data never is one, so it always gets escaped.
 */
export class Markup {
  /** @param {string} text */
  constructor(text) {
    this.text = text;
  }

  toString() {
    return this.text;
  }
}

/**
 * @typedef {Markup | string | number | boolean | null | undefined | Interpolation[]} Interpolation
 */

/**
 * @param {Interpolation} value
 * @returns {string}
 */
function interpolate(value) {
  if (value instanceof Markup) return value.text;
  if (Array.isArray(value)) return value.map(interpolate).join('');
  // Lets `${condition && html`…`}` leave nothing behind.
  if (value === false) return '';
  return h(value);
}

/**
 * Tagged template that escapes every interpolation except `Markup` (and arrays of
 * it), so data can never reach the page unescaped by accident.
 * @param {TemplateStringsArray} strings
 * @param {...Interpolation} values
 */
export function html(strings, ...values) {
  let text = strings[0];
  values.forEach((value, index) => {
    text += interpolate(value) + strings[index + 1];
  });
  return new Markup(text);
}

const numberFormat = new Intl.NumberFormat(LOCALE, { maximumFractionDigits: 0 });
const dateFormat = new Intl.DateTimeFormat(LOCALE, { day: 'numeric', month: 'short' });
const timeFormat = new Intl.DateTimeFormat(LOCALE, {
  hour: '2-digit',
  minute: '2-digit',
  hourCycle: 'h23',
});

/**
 * @param {number | string | null | undefined} amount
 * @param {string | null} [currency]
 */
export function money(amount, currency) {
  if (amount === undefined || amount === null) return '';
  const value = Number(amount);
  // Halves away from zero; adding 0 turns a rounded -0 into 0.
  const rounded = Math.sign(value) * Math.round(Math.abs(value)) + 0;
  return `${currency || DEFAULT_CURRENCY} ${numberFormat.format(rounded)}`;
}

const ZONED = /z|[+-]\d{2}:?\d{2}$/i;

/**
 * Reads a platform date-time; one without a zone is East Africa Time. Zones are
 * normalised to the one form every web engine reads (upper case, "+hh:mm").
 * @param {string | null | undefined} text
 * @returns {Date | null}
 */
export function parseDate(text) {
  if (!text) return null;
  const iso = ZONED.test(text)
    ? text.toUpperCase().replace(/([+-]\d{2})(\d{2})$/, '$1:$2')
    : text + PLATFORM_ZONE;
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** @param {string | null | undefined} text */
export function fmtDate(text) {
  const date = parseDate(text);
  return date ? dateFormat.format(date) : '';
}

/**
 * Joined by hand rather than by one combined format: engines with other ICU data
 * put "at" between the date and the time.
 * @param {string | null | undefined} text
 */
export function fmtDateTime(text) {
  const date = parseDate(text);
  return date ? `${dateFormat.format(date)}, ${timeFormat.format(date)}` : '';
}

/**
 * @param {string | null | undefined} text
 * @param {number} [now] milliseconds since the epoch
 * @returns {number | null}
 */
export function daysLeft(text, now = Date.now()) {
  const date = parseDate(text);
  if (!date) return null;
  return Math.ceil((date.getTime() - now) / DAY_MS) + 0;
}

/** @param {number | null | undefined} bytes */
export function gb(bytes) {
  const value = Number(bytes ?? 0);
  if (value >= 1e11) return `${Math.round(value / 1e9)} GB`;
  if (value >= 1e9) return `${(value / 1e9).toFixed(1)} GB`;
  return `${Math.round(value / 1e6)} MB`;
}

/**
 * @param {string | null | undefined} text
 * @param {number} [now] milliseconds since the epoch
 */
export function hoursLeft(text, now = Date.now()) {
  const date = parseDate(text);
  if (!date) return '';
  const minutes = Math.max(0, Math.round((date.getTime() - now) / 60_000));
  if (minutes >= 1440) {
    return `${Math.floor(minutes / 1440)} d ${Math.floor((minutes % 1440) / 60)} h left`;
  }
  if (minutes >= 60) return `${Math.floor(minutes / 60)} h ${minutes % 60} min left`;
  return `${minutes} min left`;
}

/** @param {unknown} phone */
function digitsOf(phone) {
  return String(phone ?? '').replace(/\D/g, '');
}

/** @param {string | null | undefined} phone */
export function localPhone(phone) {
  const digits = digitsOf(phone);
  return digits.startsWith('254') ? '0' + digits.slice(3) : digits;
}

/** @param {string | null | undefined} phone */
export function intlPhone(phone) {
  const digits = digitsOf(phone);
  if (digits.startsWith('0')) return '254' + digits.slice(1);
  if (digits.startsWith('254')) return digits;
  return '254' + digits;
}

/**
 * @param {number | string} count
 * @param {string | null} [unit] e.g. "DAYS", "HOURS"
 */
export function period(count, unit) {
  const singular = String(unit || 'days').toLowerCase().replace(/s$/, '');
  return `${count} ${singular}${Number(count) === 1 ? '' : 's'}`;
}

/** @param {number} milliseconds */
export function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

/** @param {string} d */
const path = (d) => `<path d="${d}"/>`;

/** Line icons on a 24 × 24 grid; the style sheet strokes them. */
export const ICONS = /** @type {Record<string, string>} */ ({
  home: path('M3 11 12 4l9 7') + path('M5 10v10h14V10'),
  usage: path('M4 20V10M10 20V4M16 20v-7M22 20H2'),
  router:
    '<rect x="3" y="13" width="18" height="7" rx="2"/>' +
    path('M7 16.5h.01M11 16.5h.01M8 9a6 6 0 0 1 8 0M5 6a10 10 0 0 1 14 0'),
  wifi:
    path('M2 8.5a15 15 0 0 1 20 0M5 12a10 10 0 0 1 14 0M8.5 15.5a5 5 0 0 1 7 0') +
    '<circle cx="12" cy="19" r="1"/>',
  help:
    '<circle cx="12" cy="12" r="9"/>' +
    path('M9.5 9a2.5 2.5 0 1 1 3.5 2.3c-.6.3-1 .9-1 1.6V14M12 17h.01'),
  back: path('m15 6-6 6 6 6'),
  chevron: path('m9 6 6 6-6 6'),
  phone: path('M5 4h4l2 5-2.5 1.5a11 11 0 0 0 5 5L15 13l5 2v4a2 2 0 0 1-2 2A16 16 0 0 1 3 6a2 2 0 0 1 2-2'),
  chat: path('M21 12a8 8 0 0 1-11.6 7.1L4 20l1-4.6A8 8 0 1 1 21 12z'),
  mail: '<rect x="3" y="5" width="18" height="14" rx="2"/>' + path('m3 7 9 6 9-6'),
  shield: path('M12 3 4 6v6c0 5 3.5 8 8 9 4.5-1 8-4 8-9V6z') + path('m9 12 2 2 4-4'),
  restart: path('M20 12a8 8 0 1 1-2.3-5.6M20 4v5h-5'),
  gauge: path('M12 14l4-4M3.5 18a10 10 0 1 1 17 0'),
  devices:
    '<rect x="2" y="5" width="14" height="10" rx="1"/>' +
    path('M1 19h16') +
    '<rect x="18" y="9" width="5" height="11" rx="1"/>',
  cable: path('M7 3v5M17 3v5M5 8h14v4a7 7 0 0 1-14 0zM12 19v3'),
  signal: path('M4 20v-3M9 20v-7M14 20v-11M19 20V4'),
  plus: path('M12 5v14M5 12h14'),
  x: path('M6 6l12 12M18 6 6 18'),
  eye: path('M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12z') + '<circle cx="12" cy="12" r="3"/>',
});

/** @param {string} name */
export function icon(name) {
  const drawing = Object.hasOwn(ICONS, name) ? ICONS[name] : '';
  return new Markup(`<svg class="i" viewBox="0 0 24 24" aria-hidden="true">${drawing}</svg>`);
}

const SIGNAL_TEXTS = /** @type {Record<string, string>} */ ({
  good: 'Signal is good',
  weak: 'Signal is weak',
  bad: 'Signal problem',
  unknown: 'Signal not known',
});

/** @param {unknown} signal the router's signal word */
export function signalText(signal) {
  return typeof signal === 'string' && Object.hasOwn(SIGNAL_TEXTS, signal)
    ? SIGNAL_TEXTS[signal]
    : 'Router';
}

/** @param {string} hex "#rrggbb" */
function channelsOf(hex) {
  return [1, 3, 5].map((start) => parseInt(hex.slice(start, start + 2), 16));
}

/** @param {string} hex "#rrggbb" */
export function relativeLuminance(hex) {
  const [red, green, blue] = channelsOf(hex).map((byte) => {
    const value = byte / 255;
    return value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
}

/** @param {string} hex */
function whiteContrast(hex) {
  return 1.05 / (relativeLuminance(hex) + 0.05);
}

/** @param {string} hex */
function darken(hex) {
  // Math.round rounds halves upward, which is the rule for these non-negative bytes.
  const bytes = channelsOf(hex).map((byte) => Math.round(byte * 0.88));
  return '#' + bytes.map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

/**
 * The provider's colour, darkened until white text on it is readable.
 * @param {unknown} color
 */
export function accentFor(color) {
  let accent = typeof color === 'string' && /^#[0-9a-f]{6}$/i.test(color) ? color : DEFAULT_ACCENT;
  for (let steps = 0; steps < 20 && whiteContrast(accent) < 4.5; steps += 1) {
    accent = darken(accent);
  }
  return accent;
}

export function applyBrand() {
  const accent = accentFor(provider?.color);
  document.documentElement.style.setProperty('--accent', accent);
  document.querySelector('meta[name="theme-color"]')?.setAttribute('content', accent);
}

// ═══════════════════════════════════════════════════════════════════════════════
// Layout: page, tabs, brand row, empty line, toast, sheet, busy button, errors
// ═══════════════════════════════════════════════════════════════════════════════

/**
 * @typedef {object} PageParts
 * @property {string} [title] escaped; makes the header bar unless `header` is given
 * @property {string} [back] address of the header bar's Back link
 * @property {Markup} [body]
 * @property {string} [tab] id of the current tab; shows the tab bar
 * @property {Markup} [header] a whole header of the screen's own
 */

/** @param {PageParts} parts */
export function page({ title, back, body, tab, header }) {
  const backLink = back && html`<a class="iconbtn" href="${back}" aria-label="Back">${icon('back')}</a>`;
  const bar =
    title !== undefined && title !== null && html`<header class="bar">${backLink}<h1>${title}</h1></header>`;
  const tabBar = tab && html`<nav class="tabs" aria-label="Main">${tabs().map((entry) =>
    entry.id === tab
      ? html`<a href="#/${entry.id}" class="on" aria-current="page">${icon(entry.icon)}<span>${entry.label}</span></a>`
      : html`<a href="#/${entry.id}">${icon(entry.icon)}<span>${entry.label}</span></a>`,
  )}</nav>`;
  return html`<div class="${tab ? 'screen has-tabs' : 'screen'}">${header ?? bar}<main class="content">${body}</main>${tabBar}</div>`;
}

/** @returns {{id: string, label: string, icon: string}[]} */
export function tabs() {
  return [
    homeSession && { id: 'home', label: 'Home', icon: 'home' },
    feature('usage') && { id: 'usage', label: 'Usage', icon: 'usage' },
    feature('router') && { id: 'router', label: 'Router', icon: 'router' },
    { id: 'hotspot', label: 'Hotspot', icon: 'wifi' },
    { id: 'help', label: 'Help', icon: 'help' },
  ].filter((entry) => !!entry);
}

export function brandRow() {
  if (!provider) return html``;
  const name = String(provider.name ?? '');
  const logo = provider.logoUrl
    ? html`<img class="logo" src="${provider.logoUrl}" alt="">`
    : html`<span class="logo mono" aria-hidden="true">${Array.from(name)[0] ?? ''}</span>`;
  return html`<div class="brand">${logo}<span>${name}</span></div>`;
}

const PRODUCT = 'Kivaro';
const VERSION = '0.1.4';

/** The product's name and version, closing the provider and help screens. */
export function footer() {
  return html`<footer class="footer">${PRODUCT} ${VERSION}</footer>`;
}

/** @param {string} text */
export function empty(text) {
  return html`<p class="muted center pad">${text}</p>`;
}

export const TOAST_MS = 4200;
/** @type {HTMLElement | null} */
let toastElement = null;
/** @type {ReturnType<typeof setTimeout> | undefined} */
let toastTimer;

/**
 * @param {string} message shown as plain text
 * @param {'' | 'bad'} [kind]
 */
export function toast(message, kind = '') {
  if (!toastElement) {
    toastElement = document.createElement('div');
    toastElement.id = 'toast';
    toastElement.setAttribute('role', 'status');
    document.body.append(toastElement);
  }
  const element = toastElement;
  element.className = kind ? `toast show ${kind}` : 'toast show';
  element.textContent = message;
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => {
    element.className = 'toast';
  }, TOAST_MS);
}

/** Answers of the open sheets, oldest first; answering removes the sheet. */
/** @type {((yes: boolean) => void)[]} */
const openSheets = [];

/** A sheet belongs to the screen that opened it; leaving the screen cancels it. */
function cancelSheets() {
  while (openSheets.length > 0) openSheets[0](false);
}

/**
 * @param {string} title
 * @param {string} text
 * @param {string} okLabel
 * @param {boolean} [danger]
 * @returns {Promise<boolean>}
 */
export function confirmSheet(title, text, okLabel, danger = false) {
  return new Promise((resolve) => {
    const backdrop = document.createElement('div');
    backdrop.className = 'sheet-backdrop';
    backdrop.innerHTML = String(html`<div class="sheet" role="dialog" aria-modal="true" aria-labelledby="sheet-t">
<h2 id="sheet-t">${title}</h2><p>${text}</p>
<div class="row2"><button type="button" class="btn ghost">Cancel</button><button type="button" class="${
      danger ? 'btn danger' : 'btn'
    }">${okLabel}</button></div></div>`);
    const [cancelButton, okButton] = backdrop.querySelectorAll('button');

    /** @param {boolean} yes */
    const answer = (yes) => {
      openSheets.splice(openSheets.indexOf(answer), 1);
      backdrop.remove();
      resolve(yes);
    };
    backdrop.addEventListener('click', (event) => {
      if (event.target === okButton) answer(true);
      else if (event.target === backdrop || event.target === cancelButton) answer(false);
    });
    backdrop.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') answer(false);
    });
    openSheets.push(answer);
    document.body.append(backdrop);
    okButton.focus();
  });
}

/**
 * Runs a button's action with the button disabled and spinning.
 * @template T
 * @param {HTMLButtonElement} button
 * @param {() => Promise<T> | T} action
 * @returns {Promise<T | undefined>}
 */
export async function busy(button, action) {
  const content = button.innerHTML;
  // The spinner hides the label, so the button keeps its name for assistive technology
  // while it waits.
  const namedByLabel = button.hasAttribute('aria-label');
  if (!namedByLabel) button.setAttribute('aria-label', button.textContent?.trim() ?? '');
  button.disabled = true;
  button.innerHTML = '<span class="spin" aria-hidden="true"></span>';
  button.setAttribute('aria-busy', 'true');
  try {
    return await action();
  } catch (failure) {
    handleError(failure);
    return undefined;
  } finally {
    // A button whose screen was replaced meanwhile belongs to nobody any more.
    if (button.isConnected) {
      button.disabled = false;
      button.innerHTML = content;
      button.removeAttribute('aria-busy');
      if (!namedByLabel) button.removeAttribute('aria-label');
    }
  }
}

export const FALLBACK_MESSAGE = 'Something went wrong. Please try again.';

/** @param {unknown} failure */
function messageOf(failure) {
  const message = failure instanceof Object && 'message' in failure ? failure.message : '';
  return typeof message === 'string' && message !== '' ? message : FALLBACK_MESSAGE;
}

/**
 * Applies the sign-out rule for a refused token and says what to show and where to
 * go. Only the session whose token was refused ends; the Wi-Fi one is compared
 * first.
 * @param {unknown} failure
 * @returns {{message: string, kind: '' | 'bad', target?: string}}
 */
export function applyErrorPolicy(failure) {
  if (!(failure instanceof ApiError && failure.status === 401)) {
    return { message: messageOf(failure), kind: 'bad' };
  }
  const token = failure.token;
  let target = '#/signin?mode=home';
  if (token && wifiSession && token === wifiSession.token) {
    hotspotSignOut();
    target = '#/signin?mode=hotspot';
  } else if (token && homeSession && token === homeSession.token) {
    homeSignOut();
  }
  return { message: 'Please sign in again.', kind: '', target };
}

/**
 * The page's one error policy for failed actions.
 * @param {unknown} failure
 */
export function handleError(failure) {
  const outcome = applyErrorPolicy(failure);
  toast(outcome.message, outcome.kind);
  if (outcome.target) go(outcome.target);
}

// ═══════════════════════════════════════════════════════════════════════════════
// Router: route resolution, drawing with the newest navigation winning
// ═══════════════════════════════════════════════════════════════════════════════

/**
 * @typedef {{html: Markup | string, mount?: (root: HTMLElement) => void}} MountedView
 * @typedef {Markup | string | MountedView} ViewResult
 * @typedef {(params: URLSearchParams) => Promise<ViewResult>} View
 */

/**
 * Route name → view. Each screen section below adds its own entries.
 * @type {Record<string, View>}
 */
export const views = {};

/**
 * @param {string} hash the address's hash, "#/name?query"
 * @param {{provider: unknown, homeSession: unknown, wifiSession: unknown}} state
 * @returns {{route: string, view: string, params: URLSearchParams}}
 */
export function resolveRoute(hash, state) {
  const [name, query = ''] = hash.slice(2).split('?');
  let route = name || 'start';
  if (!state.provider && route !== 'provider') route = 'provider';
  else if (route === 'start') route = state.homeSession ? 'home' : state.wifiSession ? 'hotspot' : 'signin';
  const view = Object.hasOwn(views, route) ? route : 'home';
  return { route, view, params: new URLSearchParams(query) };
}

/** Increased at the start of every drawing; only the newest may touch the screen. */
export let renderSeq = 0;

function appRoot() {
  return /** @type {HTMLElement} */ (document.getElementById('app'));
}

/** @param {HTMLElement} root */
function focusScreen(root) {
  const wanted = root.querySelector('[autofocus]');
  if (wanted instanceof HTMLElement) {
    wanted.focus();
    return;
  }
  const heading = root.querySelector('h1');
  if (!heading) return;
  heading.tabIndex = -1;
  heading.focus({ preventScroll: true });
}

/**
 * @param {HTMLElement} root
 * @param {ViewResult} result
 */
function show(root, result) {
  const mounted = result instanceof Markup || typeof result === 'string' ? { html: result } : result;
  root.innerHTML = String(mounted.html);
  window.scrollTo(0, 0);
  mounted.mount?.(root);
  focusScreen(root);
}

/** @param {unknown} failure */
function errorPage(failure) {
  return {
    html: page({
      title: 'Something went wrong',
      back: '#/',
      body: html`<div class="card"><p>${messageOf(failure)}</p><button class="btn" id="retry" type="button">Try again</button></div>`,
    }),
    /** @param {HTMLElement} root */
    mount(root) {
      root.querySelector('#retry')?.addEventListener('click', () => render());
    },
  };
}

/** Draws the screen for the current address. Never rejects. */
export async function render() {
  renderSeq += 1;
  const sequence = renderSeq;
  cancelSheets();
  const root = appRoot();
  try {
    const { view, params } = resolveRoute(location.hash, { provider, homeSession, wifiSession });
    const result = await views[view](params);
    if (sequence !== renderSeq) return;
    show(root, result);
  } catch (failure) {
    if (sequence !== renderSeq) return;
    if (failure instanceof ApiError && failure.status === 401) {
      handleError(failure);
      return;
    }
    show(root, errorPage(failure));
  }
}

/**
 * Navigates; going to the address already shown draws it again.
 * @param {string} hash e.g. "#/signin?mode=hotspot"
 */
export function go(hash) {
  if (location.hash === hash) {
    render();
    return;
  }
  location.hash = hash;
}


// ═══════════════════════════════════════════════════════════════════════════════
// Screens: provider and sign-in
// ═══════════════════════════════════════════════════════════════════════════════

/** @typedef {import('../api.js').DirectoryEntry} DirectoryEntry */

export const DIRECTORY_LIMIT = 30;
const EXAMPLE_PORTAL = 'fibrenet.zarvion.net';

/**
 * The directory entries whose name or code holds the search text, in directory order.
 * @param {DirectoryEntry[]} entries
 * @param {string} search the field's text as typed
 */
export function matchProviders(entries, search) {
  const wanted = search.trim().toLowerCase();
  const matches = (/** @type {unknown} */ text) => String(text ?? '').toLowerCase().includes(wanted);
  return entries.filter((entry) => matches(entry.companyName) || matches(entry.tenantCode)).slice(0, DIRECTORY_LIMIT);
}

/**
 * A platform without a directory, or one that cannot be reached, leaves the customer
 * the code form: neither is worth an error on the first screen.
 * @returns {Promise<DirectoryEntry[] | null>}
 */
async function loadDirectory() {
  try {
    const entries = await providerDirectory('');
    return Array.isArray(entries) && entries.length > 0 ? entries : null;
  } catch {
    return null;
  }
}

/** @param {DirectoryEntry} entry */
function providerRow(entry) {
  const name = String(entry.companyName ?? '');
  return html`<button type="button" class="row" data-code="${entry.tenantCode}"><span class="logo mono" aria-hidden="true">${
    Array.from(name)[0] ?? ''
  }</span><span class="grow">${name}</span>${icon('chevron')}</button>`;
}

/**
 * @param {DirectoryEntry[]} entries
 * @param {string} search
 */
function providerList(entries, search) {
  const shown = matchProviders(entries, search);
  return shown.length > 0 ? html`${shown.map(providerRow)}` : empty('No provider by that name.');
}

/**
 * Every way of choosing ends the same: the sessions of the old provider go, the
 * colour changes, and sign-in follows.
 * @param {HTMLButtonElement} button
 * @param {() => Promise<Provider>} lookUp
 */
function choose(button, lookUp) {
  return busy(button, async () => {
    const chosen = await lookUp();
    providerSwitchOver(chosen);
    applyBrand();
    go('#/signin');
  });
}


/** @type {View} */
async function providerView() {
  const directory = await loadDirectory();
  const body = html`<div class="hero"><picture class="kiv-logo"><source srcset="img/kivaro-logo-icon-white.svg" media="(prefers-color-scheme: dark)"><img src="img/kivaro-logo-icon-ink.svg" alt="Kivaro"></picture>
<h1>Who is your internet provider?</h1>
<p class="muted">Pick it once. You can change it later in Help.</p></div>
${
  directory &&
  html`<label class="field"><span class="sr">Search providers</span><input type="search" id="q" placeholder="Search your provider" autocomplete="off" autofocus></label>
<div class="list card" id="plist"></div>
<button type="button" class="btn link" id="bycode">Can't find it? Enter your provider's code</button>`
}
<form id="pform" class="card stack"${directory && html` hidden`}>
<label class="field">Provider code or web address<input name="p" autocapitalize="characters" autocomplete="off" spellcheck="false" required autofocus placeholder="e.g. ${EXAMPLE_PORTAL}"></label>
<p class="hint">It's on your bill, your SMS from the provider or their website.</p>
<button class="btn">Continue</button>
</form>
<button type="button" class="btn link" id="demo">Just looking? Try the demo</button>
${footer()}`;

  return {
    html: page({ body }),
    mount(root) {
      const form = /** @type {HTMLFormElement} */ (root.querySelector('#pform'));
      const codeInput = /** @type {HTMLInputElement} */ (form.querySelector('input[name="p"]'));
      const submit = /** @type {HTMLButtonElement} */ (form.querySelector('button'));
      const demoButton = /** @type {HTMLButtonElement} */ (root.querySelector('#demo'));

      form.addEventListener('submit', (event) => {
        event.preventDefault();
        choose(submit, () => resolveProvider(codeInput.value));
      });
      demoButton.addEventListener('click', () => choose(demoButton, () => providerInfo(DEMO_CODE)));
      if (!directory) return;

      const search = /** @type {HTMLInputElement} */ (root.querySelector('#q'));
      const list = /** @type {HTMLElement} */ (root.querySelector('#plist'));
      const byCode = /** @type {HTMLButtonElement} */ (root.querySelector('#bycode'));
      const fill = () => {
        list.innerHTML = String(providerList(directory, search.value));
      };
      fill();
      search.addEventListener('input', fill);
      list.addEventListener('click', (event) => {
        const row = event.target instanceof Element ? event.target.closest('button.row') : null;
        if (!(row instanceof HTMLButtonElement)) return;
        const code = row.dataset.code ?? '';
        choose(row, () => providerInfo(code));
      });
      byCode.addEventListener('click', () => {
        form.hidden = false;
        byCode.hidden = true;
        codeInput.focus();
      });
    },
  };
}

/**
 * @typedef {'home' | 'hotspot'} SignInMode
 * @typedef {{who: string, message: string, unsure: boolean}} SentTo
 */

const SENT_FALLBACK = 'We sent you a code.';

/**
 * What the code step shows after a code request. A home answer that does not say
 * where the code went is also what the platform gives for an unknown account.
 * @param {SignInMode} mode
 * @param {string} who
 * @param {{message?: string, maskedPhone?: string} | null | undefined} answer
 * @returns {SentTo}
 */
export function sentToFrom(mode, who, answer) {
  return {
    who,
    message: answer?.message || SENT_FALLBACK,
    unsure: mode === 'home' && !answer?.maskedPhone,
  };
}

/** @param {SignInMode} mode */
function requestStep(mode) {
  const tab = (/** @type {SignInMode} */ own, /** @type {string} */ label) =>
    html`<button type="button" role="tab" aria-selected="${own === mode ? 'true' : 'false'}" data-mode="${own}">${label}</button>`;
  const field =
    mode === 'home'
      ? html`<label class="field">Account number<input name="who" required autofocus autocapitalize="characters" autocomplete="off" spellcheck="false" placeholder="e.g. 0002"></label>
<p class="hint">It's on your bill, and it's the account number you use when you pay by M-Pesa. We'll text a 6-digit code to the phone on your account.</p>`
      : html`<label class="field">Phone number you pay with<input name="who" type="tel" inputmode="tel" autocomplete="tel" required autofocus placeholder="07XX XXX XXX"></label>
<p class="hint">We'll text you a 6-digit code. No password needed.</p>`;
  return html`<div class="seg" role="tablist" aria-label="Service">${tab('home', 'Home internet')}${tab('hotspot', 'Hotspot Wi-Fi')}</div>
<form id="f1" class="card stack">${field}
<button class="btn">Send code</button></form>`;
}

/**
 * @param {SentTo} sentTo
 * @param {Provider} chosen
 */
function codeStep(sentTo, chosen) {
  const call =
    chosen.phone && html` Or call ${chosen.name} on <a href="tel:${chosen.phone}">${chosen.phone}</a>.`;
  return html`<form id="f2" class="card stack"><p>${sentTo.message}</p>
${
  sentTo.unsure &&
  html`<p class="hint">No SMS within a minute? Check that you entered your account number from your bill, not your phone number.${call}</p>`
}
<label class="field">Code from the SMS<input name="code" class="otp" inputmode="numeric" autocomplete="one-time-code" pattern="[0-9]{4,8}" maxlength="8" required autofocus></label>
<button class="btn">Sign in</button>
<div class="row2"><button type="button" class="btn ghost" id="resend">Send again</button><button type="button" class="btn ghost" id="change">Change number</button></div>
</form>`;
}

/**
 * @param {SignInMode} mode
 * @param {string} tenant
 * @param {string} who
 */
function requestCode(mode, tenant, who) {
  return mode === 'home' ? home.requestCode(tenant, who) : hotspot.requestCode(tenant, who);
}

/** @type {View} */
async function signinView(params) {
  const chosen = /** @type {Provider} */ (provider);
  /** @type {SignInMode} */
  let mode = params.get('mode') === 'hotspot' ? 'hotspot' : 'home';
  /** @type {SentTo | null} */
  let sentTo = null;

  const back =
    (homeSession || wifiSession) && html`<a class="iconbtn" href="#/help" aria-label="Back">${icon('back')}</a>`;
  const header = html`<header class="bar">${back}${brandRow()}</header>`;
  const body = html`<h1 class="title">Sign in</h1>
<div id="signin-body"></div>
<button type="button" class="btn link" id="other">Not ${chosen.name}? Change provider</button>`;

  /** @param {HTMLElement} container */
  function draw(container) {
    // A request that answers after the customer left has no screen to draw on.
    if (!container.isConnected) return;
    container.innerHTML = String(sentTo ? codeStep(sentTo, chosen) : requestStep(mode));
    /** @type {HTMLElement | null} */ (container.querySelector('[autofocus]'))?.focus();
    if (sentTo) attachCodeStep(container, sentTo);
    else attachRequestStep(container);
  }

  /** @param {HTMLElement} container */
  function attachRequestStep(container) {
    for (const button of container.querySelectorAll('.seg button')) {
      button.addEventListener('click', () => {
        mode = /** @type {HTMLElement} */ (button).dataset.mode === 'hotspot' ? 'hotspot' : 'home';
        draw(container);
      });
    }
    const form = /** @type {HTMLFormElement} */ (container.querySelector('#f1'));
    const input = /** @type {HTMLInputElement} */ (form.querySelector('input[name="who"]'));
    const submit = /** @type {HTMLButtonElement} */ (form.querySelector('button.btn'));
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      const who = input.value.trim();
      busy(submit, async () => {
        sentTo = sentToFrom(mode, who, await requestCode(mode, chosen.code, who));
        draw(container);
      });
    });
  }

  /**
   * @param {HTMLElement} container
   * @param {SentTo} sent
   */
  function attachCodeStep(container, sent) {
    const form = /** @type {HTMLFormElement} */ (container.querySelector('#f2'));
    const input = /** @type {HTMLInputElement} */ (form.querySelector('input[name="code"]'));
    const submit = /** @type {HTMLButtonElement} */ (form.querySelector('button.btn:not(.ghost)'));
    const resend = /** @type {HTMLButtonElement} */ (form.querySelector('#resend'));
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      const code = input.value.trim();
      busy(submit, async () => {
        if (mode === 'home') {
          startHomeSession(await home.verifyCode(chosen.code, sent.who, code));
          keepConfig(await home.config(hs()));
          go('#/home');
        } else {
          startWifiSession(await hotspot.verifyCode(chosen.code, sent.who, code));
          go('#/hotspot');
        }
      });
    });
    resend.addEventListener('click', () => {
      busy(resend, async () => {
        sentTo = sentToFrom(mode, sent.who, await requestCode(mode, chosen.code, sent.who));
        draw(container);
      });
    });
    form.querySelector('#change')?.addEventListener('click', () => {
      sentTo = null;
      draw(container);
    });
  }

  return {
    html: page({ header, body }),
    mount(root) {
      draw(/** @type {HTMLElement} */ (root.querySelector('#signin-body')));
      root.querySelector('#other')?.addEventListener('click', () => go('#/provider'));
    },
  };
}

Object.assign(views, {
  provider: providerView,
  signin: signinView,
});

// ═══════════════════════════════════════════════════════════════════════════════
// Screens: home internet (overview, renewal, plan change, usage)
// ═══════════════════════════════════════════════════════════════════════════════

/**
 * @typedef {import('../api.js').Subscriber} Subscriber
 * @typedef {import('../api.js').Payment} Payment
 * @typedef {import('../api.js').Plan} Plan
 * @typedef {import('../api.js').Connection} Connection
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
 * @template T
 * @param {PromiseSettledResult<T>} result
 * @returns {T}
 */
function required(result) {
  if (result.status === 'rejected') throw result.reason;
  return result.value;
}

/** @type {View} */
async function homeView() {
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
  keepConfig(freshConfig);

  const usage = usageResult.status === 'fulfilled' ? usageResult.value : null;
  const status = lineStatus(me, { arrived: usageResult.status === 'fulfilled', currentlyOnline: usage?.currentlyOnline });
  const name = firstName(session.fullName, me.fullName);
  const payments =
    paymentsResult.status === 'fulfilled' && Array.isArray(paymentsResult.value) ? paymentsResult.value : [];
  const router = routerResult.status === 'fulfilled' ? routerResult.value : null;
  const dns = dnsResult.status === 'fulfilled' ? dnsResult.value : null;

  const routerLine =
    signalText(router?.signal) + (router?.rxPowerDbm != null ? ` · ${router.rxPowerDbm} dBm` : '');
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
    html: page({ header: html`<header class="bar">${brandRow()}</header>`, body, tab: 'home' }),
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

const PAY_CHECK_MS = 4000;
const PAY_CHECKS = 30;

/**
 * Reads the amount field as whole shillings, the way a customer writes money:
 * "KES 1,500", "2,000", "1500.50". Halves round up, as the price does when it
 * fills the field.
 * @param {string} text
 * @returns {number | null} null when it is not a positive amount
 */
export function readAmount(text) {
  const bare = text.replace(/[\s,]/g, '').replace(/^(kes|kshs?)\.?/i, '');
  if (!/^(\d+\.?\d*|\.\d+)$/.test(bare)) return null;
  const shillings = Math.round(Number(bare));
  return shillings > 0 ? shillings : null;
}

/** @param {number | null | undefined} price */
export function prefillAmount(price) {
  const value = Number(price ?? 0);
  return Number.isFinite(value) ? Math.round(value) : 0;
}

/** @param {number} amount */
function waitingCard(amount) {
  return html`<div class="card center stack"><span class="spin big" aria-hidden="true"></span><b>Check your phone</b><p class="muted">Enter your M-Pesa PIN on the prompt for ${money(
    amount,
  )}.</p></div>`;
}

/** @param {string | undefined} paidTo */
function paidCard(paidTo) {
  return html`<div class="card center stack ok"><b>Paid. Thank you!</b><p>You're paid to ${fmtDate(
    paidTo,
  )}.</p><a class="btn" href="#/home">Done</a></div>`;
}

const NOT_SEEN_CARD = html`<div class="card center stack"><b>We haven't seen the payment yet</b><p class="muted">If you paid, it can take a few minutes to show. If no prompt came, check the number and try again.</p></div>`;

/**
 * Watches the subscriber record until the paid-to date moves, for as long as the
 * waiting area is on screen.
 * @param {HTMLElement} area
 * @param {string | null} remembered the paid-to date when the screen was drawn
 */
async function watchRenewal(area, remembered) {
  for (let check = 0; check < PAY_CHECKS; check += 1) {
    await sleep(PAY_CHECK_MS);
    if (!area.isConnected) return;
    /** @type {Subscriber | null} */
    let answer;
    try {
      answer = await home.me(hs());
    } catch {
      continue;
    }
    if (!area.isConnected) return;
    if ((answer?.subscriptionEnd ?? null) !== remembered) {
      area.innerHTML = String(paidCard(answer?.subscriptionEnd));
      return;
    }
  }
  if (area.isConnected) area.innerHTML = String(NOT_SEEN_CARD);
}

/** @type {View} */
async function payView() {
  const me = await home.me(hs());
  const remembered = me.subscriptionEnd ?? null;
  const body = html`<div class="card stack"><div class="kv"><span>Plan</span><b>${me.planName}</b></div>
<form id="payf" class="stack">
<label class="field">Amount (KES)<input name="amount" inputmode="numeric" value="${prefillAmount(me.price)}" required></label>
<label class="field">M-Pesa number<input name="phone" type="tel" inputmode="tel" autocomplete="tel" value="${localPhone(me.phone)}" required></label>
<button class="btn mpesa">Pay with M-Pesa</button>
</form></div>
<div id="wait" aria-live="polite"></div>
<p class="hint center">You'll get a prompt on the phone. Enter your M-Pesa PIN there; this screen updates by itself.</p>`;

  return {
    html: page({ title: 'Renew', back: '#/home', body }),
    mount(root) {
      const form = /** @type {HTMLFormElement} */ (root.querySelector('#payf'));
      const amountInput = /** @type {HTMLInputElement} */ (form.querySelector('input[name="amount"]'));
      const phoneInput = /** @type {HTMLInputElement} */ (form.querySelector('input[name="phone"]'));
      const submit = /** @type {HTMLButtonElement} */ (form.querySelector('button'));
      const area = /** @type {HTMLElement} */ (root.querySelector('#wait'));
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        const amount = readAmount(amountInput.value);
        if (amount === null) {
          toast('Enter the amount.', 'bad');
          return;
        }
        busy(submit, async () => {
          await home.pay(hs(), intlPhone(phoneInput.value), amount);
          area.innerHTML = String(waitingCard(amount));
          await watchRenewal(area, remembered);
        });
      });
    },
  };
}

/** @param {Plan} plan */
export function planTerms(plan) {
  return `${money(plan.price, plan.currency)} / ${period(plan.validityValue || 30, plan.validityUnit)}`;
}

/** @type {View} */
async function plansView() {
  const credentials = hs();
  const [me, plans] = await Promise.all([home.me(credentials), home.plans(credentials)]);
  const rows = plans.map(
    (plan, index) =>
      html`<div class="row"><span class="grow"><b>${plan.planName}</b><small>${planTerms(plan)}</small></span>${
        plan.id === me.planId
          ? html`<span class="tag">Current</span>`
          : html`<button type="button" class="btn small" data-plan="${index}">Switch</button>`
      }</div>`,
  );
  const body = html`<div class="card list">${rows}</div>
<p class="hint">A new plan starts straight away. Your provider adjusts what you owe.</p>`;

  return {
    html: page({ title: 'Change plan', back: '#/home', body }),
    mount(root) {
      for (const button of root.querySelectorAll('button[data-plan]')) {
        const plan = plans[Number(/** @type {HTMLElement} */ (button).dataset.plan)];
        button.addEventListener('click', async () => {
          const confirmed = await confirmSheet(
            `Switch to ${plan.planName}?`,
            'Your connection restarts once to pick up the new speed.',
            'Switch',
          );
          if (!confirmed) return;
          await busy(/** @type {HTMLButtonElement} */ (button), async () => {
            await home.upgrade(hs(), plan.id);
            toast(`You're now on ${plan.planName}.`);
            go('#/home');
          });
        });
      }
    },
  };
}

/** @typedef {{start: number, bytes: number}} DayBucket */

/**
 * Seven days of traffic, six days ago first and today last, each connection
 * counted wholly on the local day it started.
 * @param {Partial<Connection>[]} sessions
 * @param {number} [now] milliseconds since the epoch
 * @returns {DayBucket[]}
 */
export function dayBuckets(sessions, now = Date.now()) {
  const today = new Date(now);
  /** @type {DayBucket[]} */
  const buckets = [];
  for (let index = 0; index < 7; index += 1) {
    const start = new Date(today.getFullYear(), today.getMonth(), today.getDate() - (6 - index)).getTime();
    buckets.push({ start, bytes: 0 });
  }
  // A day runs to the next local midnight, so a day on which the clock changes
  // keeps its 23 or 25 hours; today ends a whole day after it began.
  const ends = [...buckets.slice(1).map(({ start }) => start), buckets[6].start + DAY_MS];
  for (const session of sessions) {
    const started = parseDate(session.start)?.getTime();
    if (started === undefined) continue;
    const bucket = buckets.find(({ start }, index) => start <= started && started < ends[index]);
    if (bucket) bucket.bytes += Number(session.bytesIn ?? 0) + Number(session.bytesOut ?? 0);
  }
  return buckets;
}

/**
 * Bar heights in percent of the chart, the busiest day at 100; a day without
 * traffic keeps a sliver so the column still reads as a day.
 * @param {number[]} totals
 */
export function barHeights(totals) {
  const reference = Math.max(...totals) || 1;
  return totals.map((total) => Math.max(2, Math.round((total / reference) * 100)));
}

/**
 * @param {number | null | undefined} used
 * @param {number | null | undefined} allowed
 * @returns {number | null} null for a plan without a cap
 */
export function usedPercent(used, allowed) {
  if (!allowed) return null;
  return Math.min(100, Math.round((Number(used ?? 0) / allowed) * 100));
}

/** @param {number | null | undefined} seconds */
export function durationText(seconds) {
  return `${Math.round(Number(seconds ?? 0) / 3600)} h`;
}

const weekdayFormat = new Intl.DateTimeFormat(LOCALE, { weekday: 'short' });

/** @param {Partial<Connection>} session */
function connectionRow(session) {
  return html`<div class="row"><span class="grow"><b>${fmtDateTime(session.start)}</b><small>${
    session.stop ? durationText(session.durationSeconds) : 'Connected now'
  }</small></span><span class="price">${gb(Number(session.bytesIn ?? 0) + Number(session.bytesOut ?? 0))}</span></div>`;
}

/** @type {View} */
async function usageView() {
  const usage = await home.usage(hs());
  const sessions = usage.recentSessions ?? [];
  const buckets = dayBuckets(sessions);
  const heights = barHeights(buckets.map((bucket) => bucket.bytes));
  const percent = usedPercent(usage.bytesUsed, usage.bytesAllowed);
  const cap =
    percent === null
      ? html`<small class="muted">Unlimited plan: no data cap.</small>`
      : html`<div class="meter" role="meter" aria-label="Data used" aria-valuenow="${percent}" aria-valuemin="0" aria-valuemax="100"><span style="width: ${percent}%"></span></div>
<small class="muted">${percent}% of ${gb(usage.bytesAllowed)}</small>`;
  const columns = buckets.map(
    (bucket, index) =>
      html`<div class="bar-col">${bucket.bytes > 0 && html`<span class="bar-val">${gb(bucket.bytes)}</span>`}<span class="ubar" style="height: ${
        heights[index]
      }%"></span><span class="bar-lbl">${weekdayFormat.format(bucket.start)}</span></div>`,
  );
  const recent = sessions.slice(0, 6);
  const body = html`<div class="card stack"><p class="muted">Used since ${fmtDate(usage.cycleStart)}</p>
<p class="big-num">${gb(usage.bytesUsed)}</p>
${cap}</div>
<h2 class="section">Last 7 days</h2>
<div class="card"><div class="bars" role="img" aria-label="Data per day, last 7 days">${columns}</div>
<small class="muted">By the day each connection started.</small></div>
<h2 class="section">Recent connections</h2>
<div class="card list">${recent.length > 0 ? recent.map(connectionRow) : empty('No connections yet this cycle.')}</div>`;
  return page({ title: 'Usage', tab: 'usage', body });
}

Object.assign(views, {
  home: homeView,
  pay: payView,
  plans: plansView,
  usage: usageView,
});

// ═══════════════════════════════════════════════════════════════════════════════
// Screens: router (router, Wi-Fi settings, devices, speed test, safe browsing)
// ═══════════════════════════════════════════════════════════════════════════════

/**
 * @typedef {import('../api.js').Router} RouterRecord
 * @typedef {import('../api.js').WifiNetwork} WifiNetwork
 * @typedef {import('../api.js').Device} Device
 * @typedef {import('../api.js').SpeedTestState} SpeedTestState
 * @typedef {import('../api.js').DnsSettings} DnsSettings
 */

// Imported here rather than at the top so that each screen section owns its imports.

// Settings of these screens. The speed-test origin is also allowed by the host's
// content security policy, so the two must change together.
const SPEED_TEST_ORIGIN = 'https://speed.cloudflare.com';
const SPEED_TEST_BYTES = 25_000_000;
const ROUTER_POLL_MS = 3000;
const ROUTER_POLLS = 30;
const EXAMPLE_SITE = 'example.com';

const SIGNAL_CLASSES = ['good', 'weak', 'bad'];

/**
 * The service grades the signal; anything it does not name as good, weak or bad is
 * unknown, whatever the light level says.
 * @param {unknown} signal
 * @returns {'good' | 'weak' | 'bad' | 'unknown'}
 */
export function signalClass(signal) {
  return typeof signal === 'string' && SIGNAL_CLASSES.includes(signal)
    ? /** @type {'good' | 'weak' | 'bad'} */ (signal)
    : 'unknown';
}

/** @param {'good' | 'weak' | 'bad' | 'unknown'} grade */
function lightLevel(grade) {
  if (grade === 'good') {
    return html`<small class="muted">Light level on the fibre is in the normal range (−8 to −25 dBm).</small>`;
  }
  if (grade === 'weak') {
    return html`<p class="note warn">The light reaching your router is low. If the internet is slow or drops, report it in Help and a technician will check the cable.</p>`;
  }
  if (grade === 'bad') {
    return html`<p class="note warn">The light reaching your router is outside the normal range. If the internet is slow or drops, report it in Help and a technician will check the cable.</p>`;
  }
  return html``;
}

/**
 * Network names the router takes: printable ASCII, space included. The name goes out
 * trimmed, so one of spaces alone would rename the network to nothing.
 * @param {string} name as typed
 */
export function wifiNameValid(name) {
  return /^[ -~]{1,32}$/.test(name) && name.trim() !== '';
}

/**
 * Passwords the router takes: printable ASCII without space.
 * @param {string} password as typed
 */
export function wifiPasswordValid(password) {
  return /^[!-~]{8,63}$/.test(password);
}

const WIFI_NAME_HINT = 'Letters, numbers, spaces and symbols';
const WIFI_PASSWORD_HINT = '8 to 63 letters, numbers or symbols, no spaces';

/** @param {Device} device */
function deviceName(device) {
  return typeof device.name === 'string' && device.name !== '' ? device.name : null;
}

const deviceCollator = new Intl.Collator(LOCALE);

/**
 * Devices connected now first, then by name as people sort; "~" stands in for a
 * missing name, which collates ahead of digits and letters.
 * @param {Device[]} devices
 */
export function orderDevices(devices) {
  return [...devices].sort(
    (first, second) =>
      Number(second.active === true) - Number(first.active === true) ||
      deviceCollator.compare(deviceName(first) ?? '~', deviceName(second) ?? '~'),
  );
}

/**
 * Scaled to tenths so that decimal speeds on the thresholds count as reaching them.
 * @param {number} speed measured, Mbps
 * @param {number | null | undefined} plan the plan's download speed, Mbps
 */
export function speedVerdict(speed, plan) {
  if (!plan) return '';
  if (speed * 10 >= plan * 8) return 'That matches your plan.';
  if (speed * 10 >= plan * 5) return 'A bit below your plan.';
  return 'Well below your plan. If it stays like this, report it in Help.';
}

/**
 * The speed a finished router test reports, or null when it failed.
 * @param {SpeedTestState} state
 */
export function routerTestSpeed(state) {
  if (state.error !== undefined && state.error !== null && state.error !== '') return null;
  const speed = Number(state.mbps ?? state.downloadMbps);
  return Number.isFinite(speed) && speed > 0 ? speed : null;
}

/**
 * @param {number} bytes received so far
 * @param {number} milliseconds since just before the request
 */
export function downloadMbps(bytes, milliseconds) {
  return (bytes * 8) / (milliseconds / 1000) / 1_000_000;
}

/** @param {number} speed Mbps */
function speedText(speed) {
  return speed.toFixed(1);
}

/**
 * Whatever the customer pasted (an address, a "www." name, capitals) as a bare name.
 * @param {string} text
 */
export function normaliseSite(text) {
  return text
    .trim()
    .toLowerCase()
    .replace(/^https?:\/\//, '')
    .split('/')[0]
    .replace(/^www\./, '');
}

/** @param {string} site already normalised */
export function siteValid(site) {
  return /^[a-z0-9.-]*\.[a-z]{2,}$/.test(site);
}

/**
 * @param {unknown} answer
 * @param {string} fallback
 */
function answerMessage(answer, fallback) {
  const message = answer instanceof Object && 'message' in answer ? answer.message : '';
  return typeof message === 'string' && message !== '' ? message : fallback;
}

/** @param {unknown} failure */
function refusedSession(failure) {
  return failure instanceof ApiError && failure.status === 401;
}

/** @param {RouterRecord} record */
function signalCard(record) {
  const grade = signalClass(record.signal);
  const label = record.model || record.name || 'Your router';
  const status = record.status ? ` · ${String(record.status).toLowerCase()}` : '';
  const power =
    record.rxPowerDbm !== undefined &&
    record.rxPowerDbm !== null &&
    html`<span><span class="num">${record.rxPowerDbm}</span><small> dBm</small></span>`;
  return html`<div class="card stack">
<div class="row nobd"><span class="ic ${grade}">${icon('signal')}</span><span class="grow"><b>${signalText(grade)}</b><small>${label}${status}</small></span>${power}</div>
${lightLevel(grade)}</div>`;
}

/** @param {WifiNetwork[]} networks */
function wifiSection(networks) {
  const rows = networks.length
    ? networks.map(
        (network) =>
          html`<div class="row"><span class="ic">${icon('wifi')}</span><span class="grow"><b>${network.ssid}</b><small>${network.band ?? ''}${network.enabled === false ? ' · off' : ''}</small></span></div>`,
      )
    : empty('No Wi-Fi networks reported yet.');
  return html`<h2 class="section">Wi-Fi</h2>
<div class="card list">${rows}<a class="row" href="#/router-wifi"><span class="grow accent">Change Wi-Fi name or password</span>${icon('chevron')}</a></div>`;
}

/**
 * @param {RouterRecord} record
 * @param {number} online devices connected now
 */
function toolsSection(record, online) {
  const devices =
    record.canListClients === true &&
    html`<a class="row" href="#/clients"><span class="ic">${icon('devices')}</span><span class="grow"><b>Connected devices</b><small>${online} online now</small></span>${icon('chevron')}</a>`;
  const safeBrowsing =
    feature('safeBrowsing') &&
    html`<a class="row" href="#/dns"><span class="ic">${icon('shield')}</span><span class="grow"><b>Safe browsing</b><small>Block sites for everyone at home</small></span>${icon('chevron')}</a>`;
  const restart =
    record.canReboot === true &&
    html`<button class="row" type="button" id="restart"><span class="ic">${icon('restart')}</span><span class="grow"><b>Restart router</b><small>Fixes most "no internet" problems</small></span></button>`;
  return html`<h2 class="section">Tools</h2>
<div class="card list">${devices}<a class="row" href="#/speed"><span class="ic">${icon('gauge')}</span><span class="grow"><b>Speed test</b><small>Check the speed you're getting</small></span>${icon('chevron')}</a>${safeBrowsing}${restart}</div>`;
}

/** @type {View} */
async function routerView() {
  /** @type {RouterRecord} */
  let record;
  try {
    // A success without a record tells nothing: signal not known, no capabilities.
    record = (await home.router(hs())) ?? /** @type {RouterRecord} */ ({});
  } catch (failure) {
    if (refusedSession(failure)) throw failure;
    return page({ title: 'My router', tab: 'router', body: html`<div class="card">${messageOf(failure)}</div>` });
  }
  const [networks, devices] = await Promise.all([
    record.canChangeWifi === true ? home.routerWifi(hs()).catch(() => []) : [],
    record.canListClients === true ? home.routerClients(hs()).catch(() => null) : null,
  ]);
  const clients = Array.isArray(devices?.clients) ? devices.clients : [];
  const online = clients.filter((device) => device.active === true).length;
  const body = html`${signalCard(record)}
${record.canChangeWifi === true && wifiSection(Array.isArray(networks) ? networks : [])}
${toolsSection(record, online)}`;
  return {
    html: page({ title: 'My router', tab: 'router', body }),
    mount(root) {
      const restart = root.querySelector('#restart');
      if (!(restart instanceof HTMLButtonElement)) return;
      restart.addEventListener('click', async () => {
        const confirmed = await confirmSheet(
          'Restart your router?',
          'Everyone at home loses internet for about 2 minutes while it restarts.',
          'Restart',
          true,
        );
        if (!confirmed) return;
        await busy(restart, async () => {
          toast(answerMessage(await home.reboot(hs()), 'Restarting.'));
        });
      });
    },
  };
}

/**
 * @param {HTMLInputElement} input
 * @param {(value: string) => boolean} valid
 * @param {string} hint what the web view's form check says about an invalid value
 */
function checkAsTyped(input, valid, hint) {
  const check = () => input.setCustomValidity(valid(input.value) ? '' : hint);
  input.addEventListener('input', check);
  check();
}

/** @type {View} */
async function routerWifiView() {
  const networks = await home.routerWifi(hs()).catch(() => []);
  const first = Array.isArray(networks) ? networks[0] : undefined;
  const name = typeof first?.ssid === 'string' ? first.ssid : '';
  const body = html`<form class="card stack" id="wifi-form">
<label class="field">Wi-Fi name<input id="ssid" name="ssid" maxlength="32" required autocomplete="off" spellcheck="false" value="${name}"></label>
<div class="field"><label for="pw">New password</label><div class="pw"><input id="pw" name="pw" type="password" minlength="8" maxlength="63" required autocomplete="new-password"><button class="iconbtn" type="button" id="show-pw" aria-label="Show password" aria-pressed="false">${icon('eye')}</button></div></div>
<p class="hint">At least 8 characters. Mix words and numbers so neighbours can't guess it.</p>
<button class="btn" type="submit">Save</button>
</form>
<p class="note">Every phone, TV and laptop will disconnect and need the new password.</p>`;
  return {
    html: page({ title: 'Wi-Fi name & password', back: '#/router', body }),
    mount(root) {
      const form = /** @type {HTMLFormElement} */ (root.querySelector('#wifi-form'));
      const nameInput = /** @type {HTMLInputElement} */ (form.querySelector('#ssid'));
      const passwordInput = /** @type {HTMLInputElement} */ (form.querySelector('#pw'));
      const showButton = /** @type {HTMLButtonElement} */ (form.querySelector('#show-pw'));
      const saveButton = /** @type {HTMLButtonElement} */ (form.querySelector('button[type="submit"]'));
      checkAsTyped(nameInput, wifiNameValid, WIFI_NAME_HINT);
      checkAsTyped(passwordInput, wifiPasswordValid, WIFI_PASSWORD_HINT);
      showButton.addEventListener('click', () => {
        const shown = passwordInput.type === 'password';
        passwordInput.type = shown ? 'text' : 'password';
        showButton.setAttribute('aria-pressed', String(shown));
      });
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        busy(saveButton, async () => {
          const ssid = nameInput.value.trim();
          const confirmed = await confirmSheet(
            'Change Wi-Fi?',
            `Devices will disconnect. Join "${ssid}" with the new password afterwards.`,
            'Change',
          );
          if (!confirmed) return;
          toast(answerMessage(await home.setRouterWifi(hs(), ssid, passwordInput.value), 'Saved.'));
          go('#/router');
        });
      });
    },
  };
}

/** @param {Device} device */
function deviceRow(device) {
  const active = device.active === true;
  const cable = device.connection === 'cable';
  return html`<div class="${active ? 'row' : 'row dim'}"><span class="ic">${icon(cable ? 'cable' : 'wifi')}</span><span class="grow"><b>${deviceName(device) ?? 'Unnamed device'}</b><small>${`${device.ip ?? ''} · ${device.mac ?? ''}`}</small></span><small>${active ? (cable ? 'Cable' : 'Wi-Fi') : 'Offline'}</small></div>`;
}

/** @type {View} */
async function clientsView() {
  const answer = await home.routerClients(hs());
  const devices = orderDevices(Array.isArray(answer?.clients) ? answer.clients : []);
  /** @param {string} connection */
  const activeOn = (connection) =>
    devices.filter((device) => device.active === true && device.connection === connection).length;
  const body = html`<div class="row2 stats"><div class="card"><span class="big-num">${activeOn('wifi')}</span><small class="muted">on Wi-Fi</small></div><div class="card"><span class="big-num">${activeOn('cable')}</span><small class="muted">on cable</small></div></div>
<div class="card list">${devices.length ? devices.map(deviceRow) : empty('No devices reported yet.')}</div>
<p class="hint">As last reported by your router. Pull down or come back in a minute for a fresh list. Don't recognise a device? Change the Wi-Fi password.</p>`;
  return page({ title: 'Connected devices', back: '#/router', body });
}

/**
 * Times the download from just before the request, so connecting and the wait for
 * the first byte count, and reports the speed so far after every piece of the body.
 * @param {(speed: number) => void} progress
 * @returns {Promise<number>} the speed over the whole body, Mbps
 */
async function phoneDownload(progress) {
  const start = performance.now();
  const response = await fetch(`${SPEED_TEST_ORIGIN}/__down?bytes=${SPEED_TEST_BYTES}`, { cache: 'no-store' });
  let bytes = 0;
  if (response.body) {
    const reader = response.body.getReader();
    for (let piece = await reader.read(); !piece.done; piece = await reader.read()) {
      bytes += piece.value.byteLength;
      progress(downloadMbps(bytes, performance.now() - start));
    }
  }
  return downloadMbps(bytes, performance.now() - start);
}

/** @type {View} */
async function speedView() {
  const [record, subscriber] = await Promise.all([home.router(hs()).catch(() => null), home.me(hs())]);
  const plan = Number(subscriber?.speedDownload) > 0 ? subscriber.speedDownload : null;
  const onRouter = record?.canSpeedTest === true;
  const routerButton =
    onRouter && html`<button class="btn" type="button" id="router-test">${icon('router')}Test the line (on the router)</button>`;
  const body = html`<div class="card stack center">
<div class="muted" id="speed-status" role="status">Tap a test to start</div>
<div class="big-num speed" id="speed-value">–</div>
<small class="muted">Mbps download${plan && ` · your plan is ${plan} Mbps`}</small>
</div>
<div class="stack">${routerButton}<button class="${onRouter ? 'btn ghost' : 'btn'}" type="button" id="phone-test">${icon('gauge')}Test on this phone</button></div>
<p class="hint">The router test shows what reaches your house. The phone test also includes your Wi-Fi, so it's lower far from the router.</p>`;
  return {
    html: page({ title: 'Speed test', back: '#/router', body }),
    mount(root) {
      const status = /** @type {HTMLElement} */ (root.querySelector('#speed-status'));
      const value = /** @type {HTMLElement} */ (root.querySelector('#speed-value'));
      /** @param {string} statusText @param {string} [valueText] */
      const show = (statusText, valueText) => {
        status.textContent = statusText;
        if (valueText !== undefined) value.textContent = valueText;
      };

      const routerTest = root.querySelector('#router-test');
      if (routerTest instanceof HTMLButtonElement) {
        routerTest.addEventListener('click', () =>
          busy(routerTest, async () => {
            show('Testing on the router…', '…');
            await home.startSpeedTest(hs());
            for (let poll = 0; poll < ROUTER_POLLS; poll += 1) {
              await sleep(ROUTER_POLL_MS);
              // Polls run only while the screen that asked for them is shown.
              if (!routerTest.isConnected) return;
              const state = await home.speedTest(hs());
              if (state?.done !== true) continue;
              const speed = routerTestSpeed(state);
              if (speed === null) {
                show("The router couldn't finish the test. Try again in a few minutes, or use the phone test.", '–');
              } else {
                show(`Router test · ${speedVerdict(speed, plan)}`, speedText(speed));
              }
              return;
            }
            show("The router didn't answer in time. Try again later.");
          }),
        );
      }

      const phoneTest = /** @type {HTMLButtonElement} */ (root.querySelector('#phone-test'));
      phoneTest.addEventListener('click', () =>
        busy(phoneTest, async () => {
          show('Testing on this phone…');
          try {
            const speed = await phoneDownload((sofar) => {
              if (Number.isFinite(sofar)) value.textContent = speedText(sofar);
            });
            show(`Phone test · ${speedVerdict(speed, plan)}`, speedText(speed));
          } catch {
            show("The test couldn't run. Check you're online.", '–');
          }
        }),
      );
    },
  };
}

const DNS_CATEGORIES = [
  { key: 'adult', label: 'Adult content', detail: 'Pornography and explicit sites' },
  { key: 'gambling', label: 'Betting & gambling', detail: 'Betting sites and apps' },
  { key: 'malware', label: 'Scams & malware', detail: 'Phishing, fake shops, viruses (recommended)' },
  { key: 'ads', label: 'Ads & trackers', detail: 'Fewer ads, faster pages' },
  { key: 'social', label: 'Social media', detail: 'TikTok, Instagram, Facebook, X…' },
  { key: 'streaming', label: 'Video streaming', detail: 'YouTube, Netflix… (saves data)' },
];

/**
 * Saves are not serialised, and every answer redraws the screen from a fresh load,
 * which may land before a later save does. So the record the last save sent stays the
 * base for further changes until a load that no save can have overtaken.
 */
const dnsSaves = {
  inFlight: 0,
  sent: 0,
  /** @type {DnsSettings | null} */
  last: null,
  /** home token the last record was sent with; another session never builds on it */
  token: '',
};

function showingDns() {
  return resolveRoute(location.hash, { provider, homeSession, wifiSession }).view === 'dns';
}

/** @param {string} back */
function dnsNotSwitchedOn(back) {
  const body = html`<div class="card stack center"><span class="ic big">${icon('shield')}</span><p>${provider?.name ?? ''} hasn't switched on Safe browsing yet. When they do, you'll be able to block adult sites, betting, scams and more for every device at home.</p></div>`;
  return page({ title: 'Safe browsing', back, body });
}

/** @param {DnsSettings} record */
function dnsBody(record) {
  const stats =
    record.stats !== undefined &&
    record.stats !== null &&
    html`<small class="muted">${record.stats.blockedToday ?? 0} requests blocked today</small>`;
  const categories = DNS_CATEGORIES.map(
    ({ key, label, detail }) =>
      html`<label class="row switch-row"><span class="grow"><b>${label}</b><small>${detail}</small></span><input type="checkbox" role="switch" data-category="${key}"${record.categories?.[key] === true && html` checked`}${record.enabled !== true && html` disabled`}></label>`,
  );
  const blocked = (Array.isArray(record.blocked) ? record.blocked : []).map(
    (site, index) =>
      html`<div class="row"><span class="grow">${site}</span><button class="iconbtn" type="button" data-unblock="${index}" aria-label="Unblock ${site}">${icon('x')}</button></div>`,
  );
  return html`<div class="card stack"><label class="switch-row"><span class="grow"><b>Safe browsing</b><small>Works on every device on your home internet. No app needed on them.</small></span><input type="checkbox" role="switch" id="dns-enabled"${record.enabled === true && html` checked`}></label>${stats}</div>
<h2 class="section">Block</h2>
<div class="card list">${categories}</div>
<h2 class="section">Always block these sites</h2>
<div class="card list">${blocked}<form class="row" id="add-site"><span class="grow"><input class="plain" id="site" name="site" placeholder="e.g. ${EXAMPLE_SITE}" autocapitalize="none" spellcheck="false" aria-label="Site to block"></span><button class="iconbtn" type="submit" aria-label="Add">${icon('plus')}</button></form></div>
<p class="hint">Changes reach your devices within a few minutes. A device using its own private DNS (some VPNs, "Private DNS" on Android) can get around it.</p>`;
}

/** @type {View} */
async function dnsView() {
  const back = feature('router') ? '#/router' : '#/home';
  const token = homeSession?.token ?? '';
  const inFlightAtStart = dnsSaves.inFlight;
  const sentAtStart = dnsSaves.sent;
  /** @type {DnsSettings} */
  let loaded;
  try {
    loaded = await home.dns(hs());
  } catch (failure) {
    if (refusedSession(failure)) throw failure;
    return dnsNotSwitchedOn(back);
  }
  if (!(loaded instanceof Object) || Array.isArray(loaded)) return dnsNotSwitchedOn(back);

  /** The record a change is merged over. */
  const current = () => {
    const overtaken = inFlightAtStart > 0 || dnsSaves.sent !== sentAtStart;
    return overtaken && dnsSaves.last && dnsSaves.token === token ? dnsSaves.last : loaded;
  };

  /**
   * @template {keyof DnsSettings} K
   * @param {K} field
   * @param {DnsSettings[K]} value
   */
  const save = async (field, value) => {
    const record = { ...current(), [field]: value };
    dnsSaves.last = record;
    dnsSaves.token = token;
    dnsSaves.sent += 1;
    dnsSaves.inFlight += 1;
    try {
      await home.setDns(hs(), record);
      toast('Saved.');
    } catch (failure) {
      handleError(failure);
    } finally {
      dnsSaves.inFlight -= 1;
    }
    // A late answer must not redraw a screen the customer has moved on to.
    if (showingDns()) render();
  };

  return {
    html: page({ title: 'Safe browsing', back, body: dnsBody(loaded) }),
    mount(root) {
      const enabled = /** @type {HTMLInputElement} */ (root.querySelector('#dns-enabled'));
      const categorySwitches = /** @type {NodeListOf<HTMLInputElement>} */ (root.querySelectorAll('[data-category]'));
      enabled.addEventListener('change', () => {
        for (const categorySwitch of categorySwitches) categorySwitch.disabled = !enabled.checked;
        save('enabled', enabled.checked);
      });
      for (const categorySwitch of categorySwitches) {
        categorySwitch.addEventListener('change', () => {
          const key = String(categorySwitch.dataset.category);
          save('categories', { ...current().categories, [key]: categorySwitch.checked });
        });
      }
      const shown = Array.isArray(loaded.blocked) ? loaded.blocked : [];
      for (const button of root.querySelectorAll('[data-unblock]')) {
        button.addEventListener('click', () => {
          const site = shown[Number(/** @type {HTMLElement} */ (button).dataset.unblock)];
          const list = current().blocked;
          save('blocked', (Array.isArray(list) ? list : []).filter((entry) => entry !== site));
        });
      }
      const form = /** @type {HTMLFormElement} */ (root.querySelector('#add-site'));
      const input = /** @type {HTMLInputElement} */ (form.querySelector('#site'));
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        const site = normaliseSite(input.value);
        if (!siteValid(site)) {
          toast(`Enter a site like ${EXAMPLE_SITE}`, 'bad');
          return;
        }
        const list = current().blocked;
        const blocked = Array.isArray(list) ? list : [];
        if (blocked.includes(site)) return;
        save('blocked', [...blocked, site]);
      });
    },
  };
}

Object.assign(views, {
  router: routerView,
  'router-wifi': routerWifiView,
  clients: clientsView,
  speed: speedView,
  dns: dnsView,
});

// ═══════════════════════════════════════════════════════════════════════════════
// Screens: hotspot (bundles and vouchers, purchase)
// ═══════════════════════════════════════════════════════════════════════════════

// One namespace for the hotspot and help screens: named imports of `home` and
// `hotspot` made by several screen sections would clash as duplicate bindings.

/**
 * @typedef {import('../api.js').HotspotOffer} HotspotOffer
 * @typedef {import('../api.js').Bundle} Bundle
 * @typedef {import('../api.js').Receipt} Receipt
 * @typedef {import('../api.js').Purchase} Purchase
 */

export const PAYMENT_CHECK_MS = 4000;
export const PAYMENT_CHECKS = 30;
const SHOWN_RECEIPTS = 5;

/** The public hotspot calls name the provider alone. */
function providerCode() {
  return provider?.code ?? '';
}

/**
 * The states a customer's bundle is shown in, in display order; any other state
 * (an expired bundle, say) is left out.
 * @type {{state: string, tag: string, status: (bundle: Bundle, now: number) => string}[]}
 */
const BUNDLE_STATES = [
  { state: 'ACTIVE', tag: 'Active', status: (bundle, now) => hoursLeft(bundle.expiresAt, now) },
  { state: 'PAUSED', tag: 'Paused', status: () => 'Paused' },
  { state: 'UP_NEXT', tag: 'Next', status: () => 'Starts when the current one ends' },
  {
    state: 'NOT_STARTED',
    tag: 'Ready',
    status: (bundle) => (bundle.useBy ? `Not started · use by ${fmtDate(bundle.useBy)}` : 'Not started'),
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
  return entry ? { status: entry.status(bundle, now), tag: entry.tag } : { status: '', tag: '' };
}

/**
 * Which devices use the bundle, or how to start using it.
 * @param {Pick<Bundle, 'maxDevices' | 'devices'>} bundle
 */
export function deviceLine(bundle) {
  const devices = Array.isArray(bundle.devices) ? bundle.devices : [];
  if (devices.length > 0) {
    const names = devices.map((device) => device.label || device.mac || '').join(', ');
    return `${devices.length} of ${Number(bundle.maxDevices) || 1} devices: ${names}`;
  }
  const limit = Number(bundle.maxDevices) > 1 ? ` (up to ${bundle.maxDevices} devices)` : '';
  return `On the hotspot, open the Wi-Fi page and enter this code to connect${limit}.`;
}

/**
 * The small line of an offer: its period, then how many devices may share it.
 * @param {Pick<HotspotOffer, 'validityValue' | 'validityUnit' | 'maxDevices'>} offer
 */
export function offerLine(offer) {
  const value = offer.validityValue;
  const validity = value !== undefined && value !== null && Number(value) !== 0 ? period(value, offer.validityUnit) : '';
  const devices = Number(offer.maxDevices) > 1 ? ` · up to ${offer.maxDevices} devices` : '';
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
  for (let made = 0; made < PAYMENT_CHECKS; made += 1) {
    await wait(PAYMENT_CHECK_MS);
    if (!shown()) return false;
    try {
      if (await check()) return true;
    } catch (failure) {
      if (!paymentPending(failure)) throw failure;
    }
  }
  return false;
}

/** @param {HotspotOffer[]} offers */
function buyList(offers) {
  const rows = offers.map(
    (offer) => html`<a class="row" href="#/buy?plan=${encodeURIComponent(offer.id)}"><span class="grow"><b>${offer.planName}</b>${
      offerLine(offer) && html`<small>${offerLine(offer)}</small>`
    }</span><span class="price">${money(offer.price, offer.currency)}</span></a>`,
  );
  return html`<h2 class="section">Buy Wi-Fi</h2><div class="card list">${
    rows.length > 0 ? rows : empty('No bundles on sale right now.')
  }</div>`;
}

function signInCard() {
  return html`<div class="card stack"><p>Bought Wi-Fi from ${provider?.name} with M-Pesa? Sign in with that phone number to see your bundles and codes.</p><a class="btn" href="#/signin?mode=hotspot">Sign in with phone</a></div>`;
}

/** @param {Bundle} bundle */
function bundleCard(bundle) {
  const { status, tag } = bundleStatus(bundle);
  return html`<div class="card stack bundle ${String(bundle.state).toLowerCase()}"><div class="row nobd"><span class="grow"><b>${
    bundle.planName
  }</b><small>${status}</small></span><span class="tag">${tag}</span></div><div class="code-row"><span class="muted">Code</span><span class="code">${
    bundle.code
  }</span></div><small class="muted">${deviceLine(bundle)}</small></div>`;
}

/** @param {unknown} bundles */
function bundleCards(bundles) {
  const shown = shownBundles(Array.isArray(bundles) ? bundles : []);
  return shown.length > 0 ? shown.map(bundleCard) : html`<div class="card">${empty("You don't have a bundle right now.")}</div>`;
}

function voucherForm() {
  return html`<h2 class="section">Have a voucher?</h2><form class="card inline-form" id="voucher"><input class="plain code-in" name="code" placeholder="Voucher code" aria-label="Voucher code" autocapitalize="characters" spellcheck="false"><button class="btn small" type="submit">Add</button></form>`;
}

/** @param {unknown} purchases the answer of the receipts call, or null when it failed */
function receiptList(purchases) {
  const content = purchases instanceof Object && 'content' in purchases ? purchases.content : null;
  if (!Array.isArray(content) || content.length === 0) return html``;
  const rows = content.slice(0, SHOWN_RECEIPTS).map(
    (/** @type {Receipt} */ receipt) =>
      html`<div class="row"><span class="grow"><b>${receipt.planName}</b><small>${fmtDateTime(receipt.purchasedAt)} · ${
        receipt.receipt ?? ''
      }</small></span><span class="price">${money(receipt.amount)}</span></div>`,
  );
  return html`<h2 class="section">Receipts</h2><div class="card list">${rows}</div>`;
}

/** @type {View} */
async function hotspotScreen() {
  const offers = offersOnSale(await hotspot.catalogue(providerCode()).catch(() => []));
  if (!wifiSession) {
    return page({ title: 'Hotspot Wi-Fi', tab: 'hotspot', body: html`${signInCard()}${buyList(offers)}` });
  }
  const credentials = ws();
  const [bundles, purchases] = await Promise.all([
    hotspot.bundles(credentials),
    hotspot.purchases(credentials).catch(() => null),
  ]);
  return {
    html: page({
      title: 'Hotspot Wi-Fi',
      tab: 'hotspot',
      body: html`${bundleCards(bundles)}${buyList(offers)}${voucherForm()}${receiptList(purchases)}`,
    }),
    mount(root) {
      const form = /** @type {HTMLFormElement} */ (root.querySelector('#voucher'));
      const input = /** @type {HTMLInputElement} */ (form.querySelector('input'));
      const button = /** @type {HTMLButtonElement} */ (form.querySelector('button'));
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        busy(button, async () => {
          // Capitals are only how the field looks: the code goes as typed.
          await hotspot.redeem(ws(), input.value.trim());
          toast('Voucher added.');
          render();
        });
      });
    },
  };
}

/** The number of bundles before a purchase, whatever their states; 0 when unknown. */
async function bundleCount() {
  try {
    const bundles = await hotspot.bundles(ws());
    return Array.isArray(bundles) ? bundles.length : 0;
  } catch {
    return 0;
  }
}

/**
 * One payment check. A customer with a Wi-Fi session watches the bundle list grow;
 * one without claims the voucher just bought, which also signs them in. A claim
 * token opens only that one voucher, so a full session is never swapped for it.
 * @param {Purchase} purchase
 * @param {number} countBefore
 */
async function paymentSeen(purchase, countBefore) {
  if (wifiSession) {
    const bundles = await hotspot.bundles(ws());
    return Array.isArray(bundles) && bundles.length > countBefore;
  }
  if (!purchase?.claimToken) return false;
  const claim = await hotspot.claim(providerCode(), purchase.checkoutRequestId, purchase.claimToken);
  if (claim?.token) startWifiSession(claim);
  return true;
}

/**
 * @param {HTMLElement} waiting
 * @param {Markup} card
 */
function showWaiting(waiting, card) {
  waiting.hidden = false;
  waiting.innerHTML = String(card);
}

/**
 * @param {HotspotOffer} offer
 * @param {string} phone as typed
 * @param {HTMLElement} waiting
 */
async function purchase(offer, phone, waiting) {
  const countBefore = wifiSession ? await bundleCount() : 0;
  const answer = await hotspot.buy(providerCode(), offer.id, intlPhone(phone));
  showWaiting(
    waiting,
    html`<div class="card stack center"><span class="spin big" aria-hidden="true"></span><b>Check your phone</b><span class="muted">${
      answer?.message || 'Enter your M-Pesa PIN.'
    }</span></div>`,
  );
  const paid = await watchPayment(() => paymentSeen(answer, countBefore), () => waiting.isConnected);
  if (paid) {
    toast('Paid. Your bundle is ready.');
    go('#/hotspot');
    return;
  }
  if (waiting.isConnected) {
    showWaiting(
      waiting,
      html`<div class="card stack center"><b>We haven't seen the payment yet</b><span class="muted">If you paid, your code arrives by SMS in a few minutes.</span></div>`,
    );
  }
}

/** @type {View} */
async function buyScreen(params) {
  const plan = params.get('plan');
  const offers = await hotspot.catalogue(providerCode());
  const offer = plan === null || !Array.isArray(offers) ? undefined : offers.find((entry) => entry?.id === plan);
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
      )}" required></label><button class="btn mpesa" type="submit">Pay with M-Pesa</button></form></div><div id="waiting" aria-live="polite" hidden></div><p class="hint center">You get a code you can use on the hotspot any time. It's also sent to you by SMS.</p>`,
    }),
    mount(root) {
      const form = /** @type {HTMLFormElement} */ (root.querySelector('#buy'));
      const input = /** @type {HTMLInputElement} */ (form.querySelector('input'));
      const button = /** @type {HTMLButtonElement} */ (form.querySelector('button'));
      const waiting = /** @type {HTMLElement} */ (root.querySelector('#waiting'));
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        busy(button, () => purchase(offer, input.value, waiting));
      });
    },
  };
}

Object.assign(views, {
  hotspot: hotspotScreen,
  buy: buyScreen,
});

// ═══════════════════════════════════════════════════════════════════════════════
// Screens: help (help, problem reports)
// ═══════════════════════════════════════════════════════════════════════════════

/** WhatsApp's click-to-chat web address; a phone number in international form follows it. */
export const CLICK_TO_CHAT_ORIGIN = 'https://wa.me';
const SHOWN_REPORTS = 8;

/**
 * @typedef {import('../api.js').Ticket} Ticket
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
 * @param {{phone?: string | null, email?: string | null} | null} chosen the Provider
 * @param {{supportPhone?: string | null, supportEmail?: string | null} | null} portal the
 *   Portal config, none without a Home session
 * @returns {{phone: string, email: string}}
 */
export function supportContacts(chosen, portal) {
  return {
    phone: portal?.supportPhone || chosen?.phone || '',
    email: portal?.supportEmail || chosen?.email || '',
  };
}

/** @param {string} phone as the platform gives it, spaces and all */
export function callAddress(phone) {
  return 'tel:' + phone.replace(/\s/g, '');
}

/** @param {string} phone */
export function chatAddress(phone) {
  return `${CLICK_TO_CHAT_ORIGIN}/${intlPhone(phone)}`;
}

/** @param {string} email */
export function mailAddress(email) {
  return 'mailto:' + email;
}

const STATUS_WORDS = /** @type {Record<string, string>} */ ({
  OPEN: 'Open',
  IN_PROGRESS: 'Being worked on',
  RESOLVED: 'Fixed',
  CLOSED: 'Closed',
  PENDING: 'Waiting',
});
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
    word: Object.hasOwn(STATUS_WORDS, text) ? STATUS_WORDS[text] : text,
    ok: SETTLED_STATUSES.includes(text),
  };
}

/**
 * The choices of the report form, in order. The value only tells the choices apart;
 * the label goes as the subject.
 */
export const REPORT_KINDS = [
  { value: 'NO_INTERNET', label: 'No internet', category: 'TECHNICAL_SUPPORT' },
  { value: 'SLOW', label: 'Internet is slow', category: 'TECHNICAL_SUPPORT' },
  { value: 'PAYMENT', label: 'Payment not showing', category: 'BILLING' },
  { value: 'OTHER', label: 'Something else', category: 'GENERAL_INQUIRY' },
];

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
    phone && contactRow(callAddress(phone), 'phone', `Call ${provider?.name ?? ''}`, phone),
    phone && contactRow(chatAddress(phone), 'chat', 'WhatsApp', 'Chat with support'),
    email && contactRow(mailAddress(email), 'mail', 'Email', email),
  ];
  return html`<div class="card list">${
    phone || email ? rows : empty('Your provider has not added contact details yet.')
  }</div>`;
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
  return html`<a class="btn" href="#/ticket">Report a problem</a><h2 class="section">Your reports</h2><div class="card list">${
    reports.length > 0 ? reports.slice(0, SHOWN_REPORTS).map(reportRow) : empty('Nothing reported yet.')
  }</div>`;
}

function accountSection() {
  const homeRow = homeSession
    ? html`<div class="row"><span class="grow"><b>${homeSession.fullName || homeSession.username}</b><small>Home internet · ${
        homeSession.username
      }</small></span><button type="button" class="btn small ghost" id="out-home">Sign out</button></div>`
    : html`<a class="row" href="#/signin?mode=home"><span class="grow"><b>Home internet</b><small>Sign in to see your plan and pay</small></span>${icon(
        'chevron',
      )}</a>`;
  const wifiRow =
    wifiSession &&
    html`<div class="row"><span class="grow"><b>${localPhone(
      wifiSession.phone,
    )}</b><small>Hotspot Wi-Fi</small></span><button type="button" class="btn small ghost" id="out-wifi">Sign out</button></div>`;
  return html`<h2 class="section">Account</h2><div class="card list">${homeRow}${wifiRow}<button type="button" class="row" id="switch"><span class="grow"><b>Change provider</b><small>Now: ${
    provider?.name
  }</small></span>${icon('chevron')}</button></div>`;
}

/** @type {View} */
async function helpScreen() {
  const support = feature('support');
  /** @type {unknown} */
  const reports = support ? await home.tickets(hs()).catch(() => []) : [];
  return {
    html: page({
      title: 'Help',
      tab: 'help',
      body: html`${contactCard()}${support && reportSection(Array.isArray(reports) ? reports : [])}${accountSection()}${footer()}`,
    }),
    mount(root) {
      for (const row of root.querySelectorAll('[data-address]')) {
        row.addEventListener('click', () => openExternal(/** @type {HTMLElement} */ (row).dataset.address ?? ''));
      }
      root.querySelector('#out-home')?.addEventListener('click', () => {
        homeSignOut();
        render();
      });
      root.querySelector('#out-wifi')?.addEventListener('click', () => {
        hotspotSignOut();
        render();
      });
      root.querySelector('#switch')?.addEventListener('click', async () => {
        if (!(await confirmSheet('Change provider?', "You'll be signed out here.", 'Change'))) return;
        providerReset();
        applyBrand();
        go('#/provider');
      });
    },
  };
}

/** @type {View} */
async function ticketScreen() {
  return {
    html: page({
      title: 'Report a problem',
      back: '#/help',
      body: html`<form id="tf" class="card stack"><fieldset class="choices"><legend>What's wrong?</legend>${REPORT_KINDS.map(
        (kind, index) =>
          html`<label><input type="radio" name="kind" value="${kind.value}"${index === 0 && html` checked`}>${kind.label}</label>`,
      )}</fieldset><label class="field">Tell us more<textarea name="desc" rows="4" placeholder="When did it start? Which lights are on the router?"></textarea></label><button class="btn" type="submit">Send</button></form><p class="hint">Your provider sees your account and router details, so you don't need to add them.</p>`,
    }),
    mount(root) {
      const form = /** @type {HTMLFormElement} */ (root.querySelector('#tf'));
      const button = /** @type {HTMLButtonElement} */ (form.querySelector('button[type="submit"]'));
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        const chosen = /** @type {HTMLInputElement | null} */ (form.querySelector('input[name="kind"]:checked'));
        const kind = REPORT_KINDS.find((entry) => entry.value === chosen?.value) ?? REPORT_KINDS[0];
        const description = /** @type {HTMLTextAreaElement} */ (form.elements.namedItem('desc')).value.trim();
        busy(button, async () => {
          const created = await home.newTicket(hs(), kind.label, description || kind.label, kind.category);
          toast(`Sent. Your reference is ${created?.ticketNumber || 'on the Help screen'}.`);
          go('#/help');
        });
      });
    },
  };
}

Object.assign(views, {
  help: helpScreen,
  ticket: ticketScreen,
});

// ═══════════════════════════════════════════════════════════════════════════════
// Back hook for hosts with a system Back key
// ═══════════════════════════════════════════════════════════════════════════════

/** @returns {boolean} true when the page handled the key, false to let the host act */
export function kivBack() {
  if (openSheets.length > 0) {
    openSheets[0](false);
    return true;
  }
  const backLink = appRoot().querySelector('.bar a.iconbtn[aria-label="Back"]');
  const address = backLink?.getAttribute('href');
  if (!address) return false;
  go(address);
  return true;
}

// ═══════════════════════════════════════════════════════════════════════════════
// Start-up
// ═══════════════════════════════════════════════════════════════════════════════

function start() {
  loadState();
  applyBrand();
  Object.assign(window, { __kivBack: kivBack });
  window.addEventListener('hashchange', () => render());
  render();
}

if (typeof document !== 'undefined') start();
