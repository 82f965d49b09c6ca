// A home-internet provider other than the demo one, answered by the test: the page's
// "/api" calls reach `page.route`, which answers from a table the test may change at
// any time and records every call.

export const ACME = { code: 'ACME', name: 'Acme Fibre', logoUrl: null, phone: null, email: null, tagline: null };
export const DEMO = { code: 'DEMO', name: 'Demo Fibre', logoUrl: null, phone: null, email: null, tagline: null };
export const HOME_SESSION = { token: 'home-token', username: 'jane.mwikali', fullName: 'Jane Mwikali' };

/** @param {Record<string, boolean>} features */
export function configWith(features) {
  return { features, supportPhone: '0700 000 000', supportEmail: 'help@fibrenet.zarvion.net' };
}

/** Local storage of a signed-in home subscriber. */
export function signedIn(provider = ACME, features = { router: true, safeBrowsing: true }) {
  return { provider, home: HOME_SESSION, config: configWith(features) };
}

/**
 * @typedef {{status?: number, data?: unknown, message?: string} | 'abort'} Outcome
 * @typedef {Outcome | ((body: any) => Outcome | Promise<Outcome>)} Answer
 * @typedef {{key: string, body: any, authorization: string | undefined}} Call
 */

/** @param {unknown} data @param {string} [message] @returns {Outcome} */
export const ok = (data, message = '') => ({ status: 200, data, message });
/** @param {number} status @param {string} message @returns {Outcome} */
export const fail = (status, message) => ({ status, message });

/**
 * @param {import('playwright-core').Page} page
 * @param {Record<string, Answer>} answers by "METHOD /api/…" path; a call without one gets a 404
 */
export async function stubService(page, answers) {
  /** @type {Call[]} */
  const calls = [];
  /** @type {(() => void)[]} */
  const listeners = [];

  await page.route(
    (url) => url.pathname.startsWith('/api/api/'),
    async (route) => {
      const request = route.request();
      const key = `${request.method()} ${new URL(request.url()).pathname.slice('/api'.length)}`;
      const text = request.postData();
      calls.push({ key, body: text ? JSON.parse(text) : undefined, authorization: request.headers().authorization });
      for (const listener of listeners.splice(0)) listener();
      const answer = answers[key];
      const outcome = typeof answer === 'function' ? await answer(calls.at(-1)?.body) : (answer ?? fail(404, 'Not here.'));
      if (outcome === 'abort') return route.abort('connectionrefused');
      const { status = 200, data = null, message = '' } = outcome;
      const envelope = status >= 200 && status < 300 ? { success: true, message, data } : { success: false, message };
      return route.fulfill({ status, contentType: 'application/json', body: JSON.stringify(envelope) });
    },
  );

  /** @param {string} key */
  const count = (key) => calls.filter((call) => call.key === key).length;

  return {
    answers,
    calls,
    count,
    /**
     * Resolves once `key` has been called `times` times in all; fails after 5 s.
     * @param {string} key
     * @param {number} [times]
     */
    async called(key, times = 1) {
      const deadline = Date.now() + 5000;
      while (count(key) < times) {
        if (Date.now() > deadline) throw new Error(`${key} was called ${count(key)} times, not ${times}`);
        await new Promise((resolve) => {
          listeners.push(() => resolve(undefined));
          setTimeout(resolve, 100);
        });
      }
    },
  };
}
