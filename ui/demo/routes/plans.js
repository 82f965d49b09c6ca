// The demo's plan routes: three home plans, and a plan change that is acknowledged but
// never applied, so the subscriber stays on the first plan.
import { ok } from '../answers.js';

/** @typedef {import('../answers.js').Route} Route */
/** @typedef {import('../../api/home-records.js').Plan} Plan */

/** @type {Plan[]} */
const HOME_PLANS = [
  { id: 'p1', planName: 'Home 10 Mbps', price: 2000, speedDownload: 10, speedUpload: 10 },
  { id: 'p2', planName: 'Home 20 Mbps', price: 3000, speedDownload: 20, speedUpload: 20 },
  { id: 'p3', planName: 'Home 50 Mbps', price: 4500, speedDownload: 50, speedUpload: 50 },
].map((plan) => ({ ...plan, currency: 'KES', validityValue: 30, validityUnit: 'DAYS' }));

/** @returns {Record<string, Route>} */
export function planRoutes() {
  return {
    'GET /api/portal/plans': () => ok(HOME_PLANS),
    ...Object.fromEntries(
      HOME_PLANS.map((plan) => [
        `POST /api/portal/upgrade/${plan.id}`,
        () => ok({ planName: plan.planName, coaSent: true }),
      ]),
    ),
  };
}
