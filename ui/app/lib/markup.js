// Markup built from data: escaping and the tagged template that escapes by default.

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
