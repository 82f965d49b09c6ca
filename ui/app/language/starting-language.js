// Which language the page starts in: the customer's own choice when they made one,
// else the first of the web view's preferred languages that the page speaks (the host
// sets those from the system's language), else English.

/** @typedef {import('./messages.js').Language} Language */

/** @type {readonly Language[]} */
export const LANGUAGES = ['en', 'sw'];

/**
 * @param {unknown} value
 * @returns {value is Language}
 */
export function isLanguage(value) {
  return typeof value === 'string' && /** @type {readonly string[]} */ (LANGUAGES).includes(value);
}

/**
 * @param {unknown} stored the customer's kept choice, if any
 * @param {readonly unknown[] | undefined} preferred language tags, e.g. navigator.languages
 * @returns {Language}
 */
export function startingLanguage(stored, preferred) {
  if (isLanguage(stored)) return stored;
  for (const tag of Array.isArray(preferred) ? preferred : []) {
    const primary = typeof tag === 'string' ? tag.split(/[-_]/)[0].toLowerCase() : '';
    if (isLanguage(primary)) return primary;
  }
  return 'en';
}
