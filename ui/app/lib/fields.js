// The platform's fields as the page reads them: text fields as text (a phone or an id
// that is text most of the time may come as a JSON number, and means the same to the
// customer), and records told apart from everything else.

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

/**
 * Whether a value is a JSON object: not null, not a list. Answers and stored items
 * may hold anything, so every reader checks this before it reads a member.
 * @param {unknown} value
 * @returns {value is Record<string, any>}
 */
export function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
