// The demo provider: answers every route of the service API inside the page.

/**
 * @param {string} method
 * @param {string} path
 * @param {unknown} [body]
 * @param {string} [token] never examined
 * @returns {Promise<import('./api.js').Answer>}
 */
export async function demoFetch(method, path, body, token) {
  return { status: 404, body: JSON.stringify({ success: false, message: 'Not available in the demo.' }) };
}
