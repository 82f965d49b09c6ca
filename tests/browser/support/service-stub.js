// Answers the page's same-origin service calls ("/api" + service path) from a table
// and records each call, for screens of a provider other than the demo.
//
//   const calls = await stubService(page, {
//     'GET /api/public/hotspot-bundles': ok([...]),
//     'POST /api/public/hotspot/account/claim': (call, nth) => (nth < 3 ? fail(400, 'Not yet') : ok({...})),
//   });
//
// An answer is {status, body}, a function of the call and its number (1 for the first
// call of that route) returning one, or ABORT; a route not in the table is aborted,
// as a service out of reach would be.

export const ABORT = 'abort';

/** @param {unknown} data */
export const ok = (data) => ({ status: 200, body: { success: true, message: 'OK', data } });

/** @param {number} status @param {string} message */
export const fail = (status, message) => ({ status, body: { success: false, message } });

/**
 * @typedef {{key: string, query: string, headers: Record<string, string>, body: any}} StubCall
 * @typedef {{status: number, body: unknown}} StubAnswer
 * @typedef {StubAnswer | typeof ABORT | ((call: StubCall, nth: number) => StubAnswer | typeof ABORT)} StubEntry
 */

/**
 * @param {import('playwright-core').Page} page
 * @param {Record<string, StubEntry>} answers keyed by "METHOD /api/…" without the query
 * @returns {Promise<StubCall[]>} the calls made so far, in order
 */
export async function stubService(page, answers) {
  /** @type {StubCall[]} */
  const calls = [];
  await page.route('**/api/api/**', (route) => {
    const request = route.request();
    const url = new URL(request.url());
    const key = `${request.method()} ${url.pathname.slice('/api'.length)}`;
    const call = { key, query: url.search, headers: request.headers(), body: request.postDataJSON() };
    calls.push(call);
    const entry = answers[key];
    const answer = typeof entry === 'function' ? entry(call, calls.filter((made) => made.key === key).length) : entry;
    if (answer === undefined || answer === ABORT) return route.abort();
    return route.fulfill({ status: answer.status, contentType: 'application/json', body: JSON.stringify(answer.body) });
  });
  return calls;
}
