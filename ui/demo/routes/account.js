// The demo's home account routes: the subscriber, the provider's switches, the
// payments and the renewal that moves the paid-to date.
import { ok } from '../answers.js';
import { SUBSCRIBER_PHONE, SUPPORT_EMAIL, SUPPORT_PHONE } from '../samples.js';
import { DAY, iso } from '../time.js';

/** @typedef {import('../answers.js').Route} Route */
/** @typedef {import('../state.js').DemoState} DemoState */
/** @typedef {import('../state.js').DemoContext} DemoContext */

const PAYMENT_REFS = ['TJK4XY21QA', 'SIL8MN02PW', 'SHB3QZ77KD'];

const FEATURES = [
  'overview',
  'usage',
  'payments',
  'invoices',
  'makePayment',
  'planChange',
  'redial',
  'supportContact',
  'support',
  'profile',
  'router',
  'safeBrowsing',
];

/** @param {DemoState} state */
function subscriber(state) {
  const cycleStart = iso(state.paidTo - 30 * DAY);
  return {
    id: 's1',
    username: 'jane.mwikali',
    fullName: 'Jane Mwikali',
    phone: SUBSCRIBER_PHONE,
    status: 'ACTIVE',
    planName: 'Home 10 Mbps',
    planId: 'p1',
    subscriptionStatus: 'ACTIVE',
    subscriptionStart: cycleStart,
    subscriptionEnd: iso(state.paidTo),
    price: 2000,
    speedDownload: 10,
    speedUpload: 10,
    lastPaymentAmount: 2000,
    lastPaymentDate: cycleStart,
    lastPaymentRef: PAYMENT_REFS[0],
  };
}

/** @param {DemoState} state */
function payments(state) {
  return PAYMENT_REFS.map((ref, i) => ({
    id: `pay${i}`,
    provider: 'MPESA',
    ref,
    amount: 2000,
    currency: 'KES',
    method: 'M-Pesa',
    status: 'COMPLETED',
    date: iso(state.paidTo - 30 * (i + 1) * DAY),
  }));
}

/**
 * @param {DemoContext} demo
 * @returns {Record<string, Route>}
 */
export function accountRoutes({ state, later }) {
  return {
    'GET /api/portal/config': () =>
      ok({
        features: Object.fromEntries(FEATURES.map((name) => [name, true])),
        supportPhone: SUPPORT_PHONE,
        supportEmail: SUPPORT_EMAIL,
        tenantCode: 'DEMO',
        username: 'jane.mwikali',
        fullName: 'Jane Mwikali',
      }),
    'GET /api/portal/me': () => ok(subscriber(state)),
    'GET /api/portal/payments': () => ok(payments(state)),
    'POST /api/portal/pay': (body) => {
      later(() => {
        state.paidTo += 30 * DAY;
      }, 6000);
      return ok({
        checkoutRequestId: 'ws_CO_demo',
        message: 'Check your phone for the M-Pesa prompt',
        phone: body.phone,
        amount: body.amount ?? 2000,
      });
    },
  };
}
