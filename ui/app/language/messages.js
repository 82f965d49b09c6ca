// The language the page speaks: its catalogue, the locale its formats follow, and
// `t`, which gives a message of the catalogue filled in. English is there from the
// start; another language's catalogue is handed over once it is loaded.
import { english } from './english.js';
import { formatParts, parseMessage } from './message-format.js';

/**
 * @typedef {'en' | 'sw'} Language
 * @typedef {keyof typeof english} MessageKey
 * @typedef {Record<MessageKey, string>} Catalogue
 */

/** The locale of each language's numbers and dates: Kenya's. */
export const LOCALES = /** @type {const} */ ({ en: 'en-KE', sw: 'sw-KE' });

/** @type {Language} */
let language = 'en';
/** @type {Catalogue} */
let catalogue = english;
/** @type {Map<string, import('./message-format.js').Part[]>} */
let parsed = new Map();

/**
 * A message of the current language, its placeholders filled in.
 * @param {MessageKey} key
 * @param {Record<string, unknown>} [values]
 */
export function t(key, values = {}) {
  let parts = parsed.get(key);
  if (!parts) {
    parts = parseMessage(catalogue[key] ?? english[key] ?? key);
    parsed.set(key, parts);
  }
  return formatParts(parts, values, LOCALES[language]);
}

export function currentLanguage() {
  return language;
}

/** The locale the current language's formats follow. */
export function currentLocale() {
  return LOCALES[language];
}

/**
 * Speaks `next` from now on.
 * @param {Language} next
 * @param {Catalogue} messages its catalogue
 */
export function useLanguage(next, messages) {
  language = next;
  catalogue = messages;
  parsed = new Map();
}
