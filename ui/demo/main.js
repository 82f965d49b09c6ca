// The demo provider as the page ships it in demo.js: a pretend provider that answers
// every route of the service API inside the page, from state of its own.
import { fail, fields } from './answers.js';
import { ownWords } from './own-words.js';
import { initialState } from './state.js';
import { pastSpeedTests } from './speed-results.js';
import { pastPayments } from './past-payments.js';
import { providerRoutes } from './routes/provider.js';
import { signInRoutes } from './routes/sign-in.js';
import { accountRoutes } from './routes/account.js';
import { usageRoutes } from './routes/usage.js';
import { planRoutes } from './routes/plans.js';
import { ticketRoutes } from './routes/tickets.js';
import { routerRoutes } from './routes/router.js';
import { safeBrowsingRoutes } from './routes/safe-browsing.js';
import { hotspotRoutes } from './routes/hotspot.js';

/** @typedef {import('../api/transport.js').RawResponse} RawResponse */
/** @typedef {import('./answers.js').Route} Route */
/** @typedef {import('./state.js').DemoContext} DemoContext */

/**
 * What the demo works with, each part given for tests and otherwise the page's own.
 * @typedef {object} DemoWorld
 * @property {() => number} [now] milliseconds since the epoch
 * @property {(action: () => void, milliseconds: number) => unknown} [setTimeout]
 * @property {() => number} [random] in [0, 1)
 */

/**
 * Every route the demo answers, keyed by method and path without the query.
 * @param {DemoContext} demo
 * @returns {Map<string, Route>}
 */
function routeTable(demo) {
  return new Map(
    Object.entries({
      ...providerRoutes(),
      ...signInRoutes(),
      ...accountRoutes(demo),
      ...usageRoutes(demo),
      ...planRoutes(),
      ...ticketRoutes(demo),
      ...routerRoutes(demo),
      ...safeBrowsingRoutes(demo),
      ...hotspotRoutes(demo),
    }),
  );
}

/**
 * A demo provider with state of its own; its sample times are offsets from the moment
 * it is made.
 * @param {DemoWorld} [world]
 */
export function createDemo({
  now = () => Date.now(),
  setTimeout: later = (action, milliseconds) => globalThis.setTimeout(action, milliseconds),
  random = () => Math.random(),
} = {}) {
  const clock = now();
  const routes = routeTable({ state: initialState(clock), clock, now, later, random });

  /**
   * Answers a service call as a provider would, after a provider-like pause. Answers are
   * JSON texts built from the state of the moment, so callers never share the demo's objects.
   * @param {string} method
   * @param {string} path service path, with or without a query
   * @param {unknown} [body] the request body as a value
   * @param {string} [token] never examined: the demo trusts every caller
   * @returns {Promise<RawResponse>}
   */
  async function demoFetch(method, path, body, token) {
    await new Promise((resolve) => later(() => resolve(undefined), 250 + random() * 250));
    const route = routes.get(`${method} ${path.split('?')[0]}`);
    return route ? route(fields(body)) : fail(404, ownWords().notInDemo);
  }

  return demoFetch;
}

/** The page's own demo provider. */
export const demoFetch = createDemo();

/** The demo line's past speed tests, for the page to start its own list with. */
export const demoSpeedTests = pastSpeedTests(Date.now());

/** The demo customer's past payments, for the page to start its payment books with. */
export const demoPayments = pastPayments(Date.now());
