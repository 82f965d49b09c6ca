// The envelope and error rules: what a response, or its absence, means for the caller.
import { ApiError, DEFAULT_MESSAGE } from './api-error.js';

/** @typedef {import('./transport.js').RawResponse} RawResponse */

export const SIGN_IN_AGAIN_MESSAGE = 'Please sign in again.';
const OFFLINE_MESSAGE = 'You are offline. Check your connection and try again.';
const UNREACHABLE_MESSAGE = "We couldn't reach your provider. Check your connection and try again.";
const NOT_AVAILABLE_MESSAGE = 'Not available.';

/**
 * @param {unknown} value
 * @returns {value is Record<string, unknown>}
 */
export function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * Empty or malformed responses carry no value rather than an error: a 204 is a success.
 * @param {unknown} text
 * @returns {unknown}
 */
function parseBody(text) {
  if (typeof text !== 'string' || text === '') return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

/**
 * The failure of a request that obtained no response.
 * @param {boolean} online whether the web view believes it is online
 */
export function noResponse(online) {
  return online
    ? new ApiError(0, UNREACHABLE_MESSAGE, undefined, 'unreachable')
    : new ApiError(0, OFFLINE_MESSAGE, undefined, 'offline');
}

/**
 * What a response gives the caller: the envelope's data, or the whole response when it has
 * no envelope. Refusals throw, carrying the token of the request they refuse.
 * @param {RawResponse} response
 * @param {string} [token] the bearer token the request carried
 * @returns {any}
 */
export function payloadOf({ status, body }, token) {
  const value = parseBody(body);
  const message = isRecord(value) && typeof value.message === 'string' ? value.message : '';
  if (status === 401) throw new ApiError(401, SIGN_IN_AGAIN_MESSAGE, token, 'signInAgain');
  if (status < 200 || status >= 300 || (isRecord(value) && value.success === false)) {
    if (message) throw new ApiError(status, message, token);
    if (status === 404) throw new ApiError(status, NOT_AVAILABLE_MESSAGE, token, 'notAvailable');
    throw new ApiError(status, DEFAULT_MESSAGE, token, 'default');
  }
  if (isRecord(value) && 'success' in value && 'data' in value) return value.data;
  return value;
}
