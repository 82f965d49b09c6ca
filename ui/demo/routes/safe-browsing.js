// The demo's safe-browsing routes: the settings, and a change that replaces the members
// it names.
import { ok } from '../answers.js';

/** @typedef {import('../answers.js').Route} Route */
/** @typedef {import('../state.js').DemoContext} DemoContext */

/**
 * @param {DemoContext} demo
 * @returns {Record<string, Route>}
 */
export function safeBrowsingRoutes({ state }) {
  return {
    'GET /api/portal/dns': () => ok(state.dns),
    'PUT /api/portal/dns': (body) => {
      state.dns = { ...state.dns, ...body };
      return ok(state.dns);
    },
  };
}
