// Answers the page's same-origin service calls ("/api" + service path) from a table
// keyed by "METHOD /api/…" (query left out), and records every call, so a test can
// play any provider of the platform and see what the page sent.
//
//   const service = await stubService(page, {
//     'GET /api/portal/me': ok({ planName: 'Home 10 Mbps' }),
//     'POST /api/portal/pay': (call) => (call.body.amount > 0 ? ok({}) : fail(400, 'No.')),
//     'POST /api/public/hotspot/account/claim': (call, nth) => (nth < 3 ? fail(400, 'Not yet') : ok({})),
//     'GET /api/portal/usage': ABORT,
//   });
//   service.answers['GET /api/portal/me'] = fail(500, 'Down.');  // from the next call on
//   await service.called('POST /api/portal/pay', 2);
//
// A call the table does not name is aborted, as a service out of reach would be and
// as the suite does by default.

export const ABORT = Symbol('abort');

/** @param {unknown} data */
export const ok = (data) => ({ status: 200, body: { success: true, message: 'OK', data } });

/**
 * @param {number} status
 * @param {string} [message]
 */
export const fail = (status, message) => ({ status, body: { success: false, message } });

const CALLED_WITHIN_MS = 5000;

/**
 * @typedef {{status: number, body: unknown}} Reply
 * @typedef {object} Call
 * @property {string} key "METHOD /api/…"
 * @property {string} query the address's query with its "?", or ""
 * @property {Record<string, string>} headers as the page sent them, names in lower case
 * @property {string | undefined} authorization
 * @property {string | undefined} tenant the tenant code header
 * @property {any} body the JSON body, if any
 * @typedef {Reply | typeof ABORT} Outcome
 * @typedef {Outcome | ((call: Call, nth: number) => Outcome | Promise<Outcome>)} Answer
 *   a function gets the call and its number among the calls of that route (1 for the first)
 *
 * @typedef {object} StubbedService
 * @property {Record<string, Answer>} answers the table, read afresh for every call
 * @property {Call[]} calls every call so far, in the order they arrived
 * @property {(key: string) => number} count how many calls `key` has had
 * @property {(key: string, times?: number) => Promise<void>} called resolves once `key`
 *   has been called `times` times in all (default once); fails after 5 s
 */

/**
 * @param {import('playwright-core').Page} page
 * @param {Record<string, Answer>} answers
 * @returns {Promise<StubbedService>}
 */
export async function stubService(page, answers) {
  /** @type {Call[]} */
  const calls = [];
  /** @type {(() => void)[]} */
  const waiting = [];
  /** @param {string} key */
  const count = (key) => calls.filter((call) => call.key === key).length;

  await page.route(
    (url) => url.pathname.startsWith('/api/api/'),
    async (route) => {
      const request = route.request();
      const url = new URL(request.url());
      const headers = request.headers();
      const text = request.postData();
      /** @type {Call} */
      const call = {
        key: `${request.method()} ${url.pathname.slice('/api'.length)}`,
        query: url.search,
        headers,
        authorization: headers.authorization,
        tenant: headers['x-tenant-code'],
        body: text ? JSON.parse(text) : undefined,
      };
      calls.push(call);
      const nth = count(call.key);
      for (const wake of waiting.splice(0)) wake();
      const answer = answers[call.key];
      const outcome = typeof answer === 'function' ? await answer(call, nth) : answer;
      if (outcome === undefined || outcome === ABORT) return route.abort();
      return route.fulfill({
        status: outcome.status,
        contentType: 'application/json',
        body: JSON.stringify(outcome.body),
      });
    },
  );

  return {
    answers,
    calls,
    count,
    async called(key, times = 1) {
      const deadline = Date.now() + CALLED_WITHIN_MS;
      while (count(key) < times) {
        if (Date.now() > deadline) throw new Error(`${key} was called ${count(key)} times, not ${times}`);
        await new Promise((resolve) => {
          waiting.push(() => resolve(undefined));
          setTimeout(resolve, 100);
        });
      }
    },
  };
}
