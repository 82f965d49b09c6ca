// The one way the page talks to the service API: a transport's response read by the
// envelope and error rules.
import { noResponse, payloadOf } from './envelope.js';

/** @typedef {import('./transport.js').RequestOptions} RequestOptions */
/** @typedef {import('./transport.js').RawResponse} RawResponse */

/**
 * Session credentials as the page's state hands them to the operations.
 * @typedef {object} Credentials
 * @property {string} [token]
 * @property {string} [tenant]
 */

/**
 * @typedef {(method: 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE', path: string, options?: RequestOptions) => Promise<any>} Request
 */

/**
 * @param {(method: string, path: string, options: RequestOptions) => Promise<RawResponse | null>} responseTo
 *   the transport
 * @param {() => boolean} online whether the web view believes it is online
 * @returns {Request}
 */
export function createRequest(responseTo, online) {
  /**
   * @param {'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE'} method
   * @param {string} path service path beginning with "/api/", query already encoded
   * @param {RequestOptions} [options]
   * @returns {Promise<any>} the envelope's data, or the whole response when it has no envelope
   */
  async function request(method, path, options = {}) {
    const response = await responseTo(method, path, options);
    if (response === null) throw noResponse(online());
    return payloadOf(response, options.token);
  }

  return request;
}
