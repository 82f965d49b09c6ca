// The service client's one failure type.

export const DEFAULT_MESSAGE = 'Something went wrong. Please try again.';

/**
 * @typedef {'default' | 'signInAgain' | 'offline' | 'unreachable' | 'notAvailable' | 'unknownProvider' | 'emptyProvider'} OwnReason
 */

export class ApiError extends Error {
  /**
   * @param {number} status HTTP status, 0 when no response was obtained
   * @param {string} [message] text for the customer
   * @param {string} [token] the bearer token the refused request carried
   * @param {OwnReason} [reason] set when the message is the client's own text rather than
   *   the service's, so that the page can say it in the customer's language
   */
  constructor(status, message, token, reason) {
    super(message || DEFAULT_MESSAGE);
    this.name = 'ApiError';
    /** @type {number} */
    this.status = status;
    // Only responses carry a token, so that a refusal signs out exactly the session it names.
    if (token) this.token = token;
    if (reason) this.reason = reason;
  }
}

/**
 * @param {unknown} error
 * @param {number[]} statuses
 */
export function failedWith(error, statuses) {
  return error instanceof ApiError && statuses.includes(error.status);
}
