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

Object.assign(views, {
  provider: placeholder({ title: 'Who is your internet provider?' }),
  signin: placeholder({ title: 'Sign in' }),
});

// ═══════════════════════════════════════════════════════════════════════════════
// Screens: home internet (overview, renewal, plan change, usage)
// ═══════════════════════════════════════════════════════════════════════════════

Object.assign(views, {
  home: placeholder({ title: 'Home', tab: 'home' }),
  pay: placeholder({ title: 'Renew', back: '#/home' }),
  plans: placeholder({ title: 'Change plan', back: '#/home' }),
  usage: placeholder({ title: 'Usage', tab: 'usage' }),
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
