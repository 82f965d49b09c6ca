// The application module: state, display formats, layout, router, one section per
// screen, back hook and start-up. Importable without a document (node's test runner
// loads it for the pure parts); start-up runs only in a page.

import { ApiError } from './api.js';

// ═══════════════════════════════════════════════════════════════════════════════
// State: storage, the four persistent variables, credentials and clearing rules
// ═══════════════════════════════════════════════════════════════════════════════

/**
 * @typedef {import('./api.js').Provider} Provider
 * @typedef {import('./api.js').PortalConfig} PortalConfig
 * @typedef {import('./api.js').Credentials} Credentials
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

/**
 * Stands in for a screen still to be built; each section replaces its own.
 * @param {PageParts} frame
 * @returns {View}
 */
function placeholder(frame) {
  return async () => page({ ...frame, body: html`<div class="card"><p class="muted">Coming soon.</p></div>` });
}

// ═══════════════════════════════════════════════════════════════════════════════
// Screens: provider and sign-in
// ═══════════════════════════════════════════════════════════════════════════════

import { home, hotspot, providerDirectory, providerInfo, resolveProvider, DEMO_CODE } from './api.js';

/** @typedef {import('./api.js').DirectoryEntry} DirectoryEntry */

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

/**
 * The theme gives cards and buttons a display of their own, which outranks the
 * hidden attribute's, so an inline style goes with it.
 * @param {HTMLElement} element
 * @param {boolean} shown
 */
function setShown(element, shown) {
  element.hidden = !shown;
  element.style.display = shown ? '' : 'none';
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
<form id="pform" class="card stack"${directory && html` hidden style="display: none"`}>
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
        setShown(form, true);
        setShown(byCode, false);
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
 * @typedef {import('./api.js').Subscriber} Subscriber
 * @typedef {import('./api.js').Payment} Payment
 * @typedef {import('./api.js').Plan} Plan
 * @typedef {import('./api.js').Connection} Connection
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
  // The pay button stays busy for the whole wait, minutes at most; its label keeps
  // its name for screen readers while the spinner stands in for the text.
  const body = html`<div class="card stack"><div class="kv"><span>Plan</span><b>${me.planName}</b></div>
<form id="payf" class="stack">
<label class="field">Amount (KES)<input name="amount" inputmode="numeric" value="${prefillAmount(me.price)}" required></label>
<label class="field">M-Pesa number<input name="phone" type="tel" inputmode="tel" autocomplete="tel" value="${localPhone(me.phone)}" required></label>
<button class="btn mpesa" aria-label="Pay with M-Pesa">Pay with M-Pesa</button>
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

Object.assign(views, {
  router: placeholder({ title: 'My router', tab: 'router' }),
  'router-wifi': placeholder({ title: 'Wi-Fi name & password', back: '#/router' }),
  clients: placeholder({ title: 'Connected devices', back: '#/router' }),
  speed: placeholder({ title: 'Speed test', back: '#/router' }),
  dns: placeholder({ title: 'Safe browsing', back: '#/router' }),
});

// ═══════════════════════════════════════════════════════════════════════════════
// Screens: hotspot (bundles and vouchers, purchase)
// ═══════════════════════════════════════════════════════════════════════════════

Object.assign(views, {
  hotspot: placeholder({ title: 'Hotspot Wi-Fi', tab: 'hotspot' }),
  buy: placeholder({ title: 'Buy Wi-Fi', back: '#/hotspot' }),
});

// ═══════════════════════════════════════════════════════════════════════════════
// Screens: help (help, problem reports)
// ═══════════════════════════════════════════════════════════════════════════════

Object.assign(views, {
  help: placeholder({ title: 'Help', tab: 'help' }),
  ticket: placeholder({ title: 'Report a problem', back: '#/help' }),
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
