// The platform's text fields as text. A phone or an id that is text most of the time
// may come as a JSON number, and means the same to the customer.

/**
 * A field's text: a number reads as its digits; a value that is neither text nor a
 * number (absent, null, a record, a list) has none.
 * @param {unknown} value
 * @returns {string}
 */
export function textOf(value) {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}
