// The demo's hotspot routes: the offers, a purchase whose bundle arrives some seconds
// later, the account with its bundles and receipts, and vouchers.
import { fail, ok, raw } from '../answers.js';
import { SUBSCRIBER_PHONE } from '../samples.js';
import { ownWords } from '../own-words.js';
import { DAY, HOUR, iso } from '../time.js';

/** @typedef {import('../answers.js').Route} Route */
/** @typedef {import('../state.js').DemoContext} DemoContext */
/** @typedef {import('../../api/hotspot-records.js').HotspotOffer} HotspotOffer */

const CLAIM_TOKEN = 'demo-claim-c05a1e93';
const CODE_CHARACTERS = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ';

/** @type {HotspotOffer[]} */
const HOTSPOT_PLANS = [
  { id: 'h1', planName: '1 hour', price: 10, validityValue: 1, validityUnit: 'HOURS', maxDevices: 1 },
  {
    id: 'h2',
    planName: 'Daily 1 GB',
    price: 30,
    validityValue: 1,
    validityUnit: 'DAYS',
    dataLimit: 1000,
    maxDevices: 2,
  },
  { id: 'h3', planName: 'Weekly unlimited', price: 250, validityValue: 7, validityUnit: 'DAYS', maxDevices: 3 },
  { id: 'h4', planName: 'Monthly unlimited', price: 800, validityValue: 30, validityUnit: 'DAYS', maxDevices: 3 },
].map((plan) => ({ ...plan, currency: 'KES' }));

/** @param {() => number} random in [0, 1) */
function randomCode(random) {
  let code = '';
  for (let i = 0; i < 6; i += 1) {
    code += CODE_CHARACTERS[Math.floor(random() * CODE_CHARACTERS.length)];
  }
  return code;
}

/**
 * @param {DemoContext} demo
 * @returns {Record<string, Route>}
 */
export function hotspotRoutes({ state, clock, now, later, random }) {
  return {
    'GET /api/public/hotspot-bundles': () => ok(HOTSPOT_PLANS),
    'POST /api/public/payments/mpesa/stk-push-hotspot': (body) => {
      const plan = HOTSPOT_PLANS.find((offer) => offer.id === body.planId);
      if (!plan) return fail(404, ownWords().notInDemo);
      later(() => {
        const made = now();
        state.wifiBundles.push({
          id: `b${made}`,
          code: randomCode(random),
          planName: plan.planName,
          state: 'NOT_STARTED',
          useBy: iso(made + 30 * DAY),
          maxDevices: plan.maxDevices,
          devices: [],
        });
      }, 5000);
      return raw({
        success: true,
        checkoutRequestId: 'ws_CO_demo_hs',
        message: 'Check your phone for the M-Pesa prompt',
        planName: plan.planName,
        claimToken: CLAIM_TOKEN,
      });
    },
    'GET /api/hotspot-account/me': () =>
      ok({ phone: SUBSCRIBER_PHONE, name: null, scope: 'ACCOUNT', purchaseCount: 6 }),
    'GET /api/hotspot-account/bundles': () => ok(state.wifiBundles),
    'GET /api/hotspot-account/purchases': () =>
      ok({
        content: [{ purchasedAt: iso(clock - 10 * HOUR), planName: 'Daily 1 GB', amount: 30, receipt: 'TJM2PL90XC' }],
      }),
    'POST /api/hotspot-account/vouchers/claim': (body) => {
      const code = String(body.code ?? '');
      if (!/^[A-Za-z0-9]{4,}$/.test(code)) return fail(400, "That code doesn't look right.");
      state.wifiBundles.push({
        id: `b${now()}`,
        code: code.toUpperCase(),
        planName: '1 hour',
        state: 'NOT_STARTED',
        maxDevices: 1,
        devices: [],
      });
      return ok({ added: true });
    },
  };
}
