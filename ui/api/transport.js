// The transport choice: the demo provider, the host's bridge, or the page's own origin.
import { DEMO_CODE } from './settings.js';

/**
 * @typedef {object} RequestOptions
 * @property {unknown} [body] JSON value; null is sent as the text "null"
 * @property {string} [token] bearer token
 * @property {string} [tenant] provider code; "DEMO" keeps the call inside the page
 */

/**
 * What every transport resolves with.
 * @typedef {object} RawResponse
 * @property {number} status
 * @property {string} body
 */

/**
 * @typedef {object} Bridge
 * @property {{call: (command: string, args: unknown) => Promise<RawResponse>}} commands
 */

/**
 * The transports a client is made with: the host's bridge when the page runs inside the
 * native host, the same-origin fetch otherwise, and the demo provider for its tenant.
 * @typedef {object} Transports
 * @property {Bridge} [bridge]
 * @property {(address: string, init: RequestInit) => Promise<{status: number, text: () => Promise<string>}>} fetch
 * @property {(method: string, path: string, body?: unknown, token?: string) => Promise<RawResponse>} demo
 */

/**
 * @param {RequestOptions} options
 * @returns {Record<string, string>}
 */
function requestHeaders({ body, token, tenant }) {
  /** @type {Record<string, string>} */
  const headers = { Accept: 'application/json' };
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  if (token) headers.Authorization = `Bearer ${token}`;
  if (tenant) headers['X-Tenant-Code'] = tenant;
  return headers;
}

/**
 * Sends requests over the transport that applies to each.
 * @param {Transports} transports
 */
export function createTransport({ bridge, fetch, demo }) {
  /**
   * @param {string} method
   * @param {string} path
   * @param {Record<string, string>} headers
   * @param {string | null} bodyText
   * @returns {Promise<RawResponse>}
   */
  async function sameOriginFetch(method, path, headers, bodyText) {
    /** @type {RequestInit} */
    const init = { method, headers };
    if (bodyText !== null) init.body = bodyText;
    const response = await fetch(`/api${path}`, init);
    return { status: response.status, body: await response.text() };
  }

  /**
   * @param {string} method
   * @param {string} path
   * @param {RequestOptions} options
   * @returns {Promise<RawResponse>}
   */
  async function send(method, path, options) {
    const headers = requestHeaders(options);
    const bodyText = options.body === undefined ? null : JSON.stringify(options.body);
    if (options.tenant === DEMO_CODE) return demo(method, path, options.body, options.token);
    if (bridge?.commands) {
      return bridge.commands.call('api', { method, path, headers, body: bodyText });
    }
    return sameOriginFetch(method, path, headers, bodyText);
  }

  /**
   * Sends the request over the transport that applies.
   * @param {string} method
   * @param {string} path
   * @param {RequestOptions} options
   * @returns {Promise<RawResponse | null>} null when no response was obtained: the transport
   *   failed, or what it gave back carries no status
   */
  async function responseTo(method, path, options) {
    try {
      const response = await send(method, path, options);
      // Read here, so that a response of the wrong shape fails as no response at all.
      return Number.isInteger(response?.status) ? { status: response.status, body: response.body } : null;
    } catch {
      return null;
    }
  }

  return responseTo;
}
