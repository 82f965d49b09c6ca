// How the demo answers: a status and a JSON body text, as the platform sends them, and
// the request body read as the fields a route looks at.

/** @typedef {import('../api/transport.js').RawResponse} RawResponse */

/**
 * A route's response to a request body.
 * @typedef {(body: Record<string, any>) => RawResponse} Route
 */

/**
 * @param {unknown} data
 * @param {string} [message]
 * @returns {RawResponse}
 */
export function ok(data, message = 'OK') {
  return { status: 200, body: JSON.stringify({ success: true, message, data }) };
}

/**
 * @param {object} object
 * @returns {RawResponse}
 */
export function raw(object) {
  return { status: 200, body: JSON.stringify(object) };
}

/**
 * @param {number} status
 * @param {string} message
 * @returns {RawResponse}
 */
export function fail(status, message) {
  return { status, body: JSON.stringify({ success: false, message }) };
}

/**
 * Request bodies arrive as the caller's own values; the demo keeps copies, as a server would.
 * @param {unknown} value
 * @returns {any}
 */
function copy(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

/**
 * @param {unknown} body
 * @returns {Record<string, any>}
 */
export function fields(body) {
  return typeof body === 'object' && body !== null && !Array.isArray(body) ? copy(body) : {};
}
