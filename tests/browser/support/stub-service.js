// Answers the page's same-origin service calls ("/api" + service path) from a table
// keyed by "METHOD /path" (query left out), and records every call, so a test can
// play any provider of the platform and see what the page sent.
//
//   const calls = await stubService(page, {
//     'GET /api/portal/me': ok({ planName: 'Home 10 Mbps' }),
//     'POST /api/portal/pay': (call) => (call.body.amount > 0 ? ok({}) : fail(400, 'No.')),
//     'GET /api/portal/usage': ABORT,
//   });
//
// A call the table does not name is aborted, as the fixture does by default.

export const ABORT = Symbol('abort');

/** @param {unknown} data */
export const ok = (data) => ({ status: 200, body: { success: true, message: 'OK', data } });

/**
 * @param {number} status
 * @param {string} [message]
 */
export const fail = (status, message) => ({ status, body: { success: false, message } });

/**
 * @typedef {{status: number, body: unknown}} Reply
 * @typedef {{key: string, query: string, body: any, authorization: string | undefined, tenant: string | undefined}} Call
 * @typedef {Reply | typeof ABORT | ((call: Call) => Reply | typeof ABORT | Promise<Reply | typeof ABORT>)} Answer
 */

/**
 * @param {import('playwright-core').Page} page
 * @param {Record<string, Answer>} answers
 * @returns {Promise<Call[]>} the calls so far, in the order they arrived (kept up to date)
 */
export async function stubService(page, answers) {
  /** @type {Call[]} */
  const calls = [];
  await page.route(
    (url) => url.pathname.startsWith('/api/api/'),
    async (route) => {
      const request = route.request();
      const url = new URL(request.url());
      const headers = request.headers();
      /** @type {Call} */
      const call = {
        key: `${request.method()} ${url.pathname.slice('/api'.length)}`,
        query: url.search,
        body: request.postData() ? JSON.parse(/** @type {string} */ (request.postData())) : undefined,
        authorization: headers.authorization,
        tenant: headers['x-tenant-code'],
      };
      calls.push(call);
      const answer = answers[call.key];
      const reply = typeof answer === 'function' ? await answer(call) : answer;
      if (reply === undefined || reply === ABORT) return route.abort();
      return route.fulfill({ status: reply.status, contentType: 'application/json', body: JSON.stringify(reply.body) });
    },
  );
  return calls;
}

