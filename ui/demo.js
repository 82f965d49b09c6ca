// The demo provider: answers every route of the service API inside the page.

/** @typedef {import('./api.js').Answer} Answer */
/** @typedef {import('./api.js').Plan} Plan */
/** @typedef {import('./api.js').HotspotOffer} HotspotOffer */
/** @typedef {import('./api.js').Ticket} Ticket */
/** @typedef {import('./api.js').Bundle} Bundle */
/** @typedef {import('./api.js').DnsSettings} DnsSettings */
/** @typedef {import('./api.js').Device} Device */

const SECOND = 1000;
const HOUR = 3600 * SECOND;
const DAY = 24 * HOUR;
const EAST_AFRICA_OFFSET = 3 * HOUR;

const SIGN_IN_CODE = '907513';
const HOME_TOKEN = 'demo-home-7f3c9a51';
const WIFI_TOKEN = 'demo-wifi-2b84e0d6';
const CLAIM_TOKEN = 'demo-claim-c05a1e93';
const SUPPORT_EMAIL = 'help@samplefibre.co.ke';
const SUPPORT_PHONE = '0700 000 000';
const SUBSCRIBER_PHONE = '0712345789';
const WRONG_CODE_MESSAGE = 'That code is not right. In the demo, use 907513.';
const CODE_CHARACTERS = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ';

/**
 * The platform's date-time text: East Africa wall-clock time, to the second, no zone.
 * @param {number} instant milliseconds since the epoch
 */
function iso(instant) {
  return new Date(instant + EAST_AFRICA_OFFSET).toISOString().slice(0, 19);
}

/**
 * @param {unknown} data
 * @param {string} [message]
 * @returns {Answer}
 */
function ok(data, message = 'OK') {
  return { status: 200, body: JSON.stringify({ success: true, message, data }) };
}

/**
 * @param {object} object
 * @returns {Answer}
 */
function raw(object) {
  return { status: 200, body: JSON.stringify(object) };
}

/**
 * @param {number} status
 * @param {string} message
 * @returns {Answer}
 */
function fail(status, message) {
  return { status, body: JSON.stringify({ success: false, message }) };
}

/** @type {Plan[]} */
const HOME_PLANS = [
  { id: 'p1', planName: 'Home 10 Mbps', price: 2000, speedDownload: 10, speedUpload: 10 },
  { id: 'p2', planName: 'Home 20 Mbps', price: 3000, speedDownload: 20, speedUpload: 20 },
  { id: 'p3', planName: 'Home 50 Mbps', price: 4500, speedDownload: 50, speedUpload: 50 },
].map((plan) => ({ ...plan, currency: 'KES', validityValue: 30, validityUnit: 'DAYS' }));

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

/** @type {Device[]} */
const DEVICES = [
  { name: 'Jane’s iPhone', mac: 'A4:83:E7:11:22:33', ip: '192.168.1.4', connection: 'wifi', active: true },
  { name: 'Living room TV', mac: '7C:1C:4E:90:AA:01', ip: '192.168.1.7', connection: 'cable', active: true },
  { name: 'HP laptop', mac: '3C:52:82:5D:10:FE', ip: '192.168.1.9', connection: 'wifi', active: true },
  { name: null, mac: 'D8:3A:DD:42:7B:19', ip: '192.168.1.12', connection: 'wifi', active: true },
  { name: 'Desktop', mac: '00:E0:4C:68:01:22', ip: '192.168.1.3', connection: 'cable', active: false },
];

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

/**
 * @typedef {object} DemoState
 * @property {boolean} online
 * @property {number} paidTo instant, milliseconds
 * @property {string} ssid
 * @property {string} ssid5
 * @property {DnsSettings} dns
 * @property {number} speedStarted instant of the last speed-test start, 0 before any
 * @property {Ticket[]} tickets newest first
 * @property {Bundle[]} wifiBundles
 */

/**
 * Request bodies arrive as the caller's own values; the demo keeps copies, as a server would.
 * @param {unknown} value
 * @returns {any}
 */
function copy(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

/**
 * @param {unknown} body
 * @returns {Record<string, any>}
 */
function fields(body) {
  return typeof body === 'object' && body !== null && !Array.isArray(body) ? copy(body) : {};
}

/** @param {Record<string, any>} body */
function rightCode(body) {
  return String(body.code ?? '') === SIGN_IN_CODE;
}

/**
 * What the demo works with, each part given for tests and otherwise the page's own.
 * @typedef {object} DemoWorld
 * @property {() => number} [now] milliseconds since the epoch
 * @property {(action: () => void, milliseconds: number) => unknown} [setTimeout]
 * @property {() => number} [random] in [0, 1)
 */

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

  /** @type {DemoState} */
  const state = {
    online: true,
    paidTo: clock + 3 * DAY,
    ssid: 'Mwikali-Home',
    ssid5: 'Mwikali-Home-5G',
    dns: {
      enabled: true,
      categories: { adult: true, gambling: true, malware: true, ads: false, social: false, streaming: false },
      blocked: ['betting-example.com'],
      allowed: [],
      stats: { blockedToday: 214, queriesToday: 9120 },
    },
    speedStarted: 0,
    tickets: [
      {
        id: 't1',
        ticketNumber: 'T-2291',
        subject: 'Internet slow in the evening',
        status: 'RESOLVED',
        category: 'TECHNICAL_SUPPORT',
        createdAt: iso(clock - 9 * DAY),
        resolvedAt: iso(clock - 8 * DAY),
      },
    ],
    wifiBundles: [
      {
        id: 'b1',
        code: 'WX4K9P',
        planName: 'Daily 1 GB',
        state: 'ACTIVE',
        expiresAt: iso(clock + 14 * HOUR),
        maxDevices: 2,
        devices: [{ mac: 'A4:83:E7:11:22:33', label: 'This phone', online: true, thisDevice: true }],
      },
    ],
  };

  function subscriber() {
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

  function connections() {
    return Array.from({ length: 8 }, (_, i) => {
      const start = clock - (i + 1) * DAY + 2 * HOUR;
      return {
        start: iso(start),
        stop: i === 0 ? null : iso(start + 20 * HOUR),
        durationSeconds: 72000,
        bytesIn: (2 + ((7 * i) % 5)) * 1e9,
        // Whole tenths of a gigabyte, kept in integers so the byte counts stay exact.
        bytesOut: (3 + (i % 3) * 2) * 1e8,
        ipAddress: '100.64.12.41',
      };
    });
  }

  function payments() {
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

  function router() {
    return {
      name: 'Home ONU',
      model: 'HG8145V5',
      status: 'ONLINE',
      lastSeenAt: iso(clock - 60 * SECOND),
      rxPowerDbm: -19.4,
      signal: 'good',
      canReboot: true,
      canChangeWifi: true,
      canListClients: true,
      canSpeedTest: true,
      canReadSignal: true,
    };
  }

  function randomCode() {
    let code = '';
    for (let i = 0; i < 6; i += 1) {
      code += CODE_CHARACTERS[Math.floor(random() * CODE_CHARACTERS.length)];
    }
    return code;
  }

  /** @typedef {(body: Record<string, any>) => Answer} Route */

  /** @type {Map<string, Route>} */
  const routes = new Map([
    [
      'GET /api/public/tenant-info',
      () =>
        ok({
          tenantCode: 'DEMO',
          companyName: 'Sample Fibre',
          primaryColor: '#0E7490',
          contactPhone: SUPPORT_PHONE,
          contactEmail: SUPPORT_EMAIL,
          tagline: 'Demo provider · sample data',
        }),
    ],
    ['GET /api/public/portal-directory', () => fail(404, 'Not available.')],
    [
      'POST /api/auth/subscriber/otp/request',
      () =>
        raw({
          sent: true,
          expiresInMinutes: 10,
          maskedPhone: '07•• ••• 789',
          message: 'We sent a code to 07•• ••• 789 (demo: use 907513)',
        }),
    ],
    [
      'POST /api/auth/subscriber/otp/verify',
      (body) => {
        // The platform refuses a home code with a bare message, not the envelope.
        if (!rightCode(body)) return { status: 400, body: JSON.stringify({ message: WRONG_CODE_MESSAGE }) };
        return raw({
          token: HOME_TOKEN,
          username: 'jane.mwikali',
          fullName: 'Jane Mwikali',
          tenantCode: 'DEMO',
          companyName: 'Sample Fibre',
          expiresInDays: 30,
        });
      },
    ],
    [
      'GET /api/portal/config',
      () =>
        ok({
          features: Object.fromEntries(FEATURES.map((name) => [name, true])),
          supportPhone: SUPPORT_PHONE,
          supportEmail: SUPPORT_EMAIL,
          tenantCode: 'DEMO',
          username: 'jane.mwikali',
          fullName: 'Jane Mwikali',
        }),
    ],
    ['GET /api/portal/me', () => ok(subscriber())],
    [
      'GET /api/portal/usage',
      () =>
        ok({
          cycleStart: iso(state.paidTo - 30 * DAY),
          cycleEnd: iso(state.paidTo),
          bytesUsed: 61.4e9,
          bytesAllowed: null,
          secondsOnline: 27 * 86400,
          currentlyOnline: state.online,
          recentSessions: connections(),
        }),
    ],
    ['GET /api/portal/payments', () => ok(payments())],
    ['GET /api/portal/plans', () => ok(HOME_PLANS)],
    [
      'POST /api/portal/pay',
      (body) => {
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
    ],
    // A plan change is acknowledged but never applied: the subscriber stays on the first plan.
    ...HOME_PLANS.map(
      (plan) =>
        /** @type {[string, Route]} */ ([
          `POST /api/portal/upgrade/${plan.id}`,
          () => ok({ planName: plan.planName, coaSent: true }),
        ]),
    ),
    [
      'POST /api/portal/redial',
      () => {
        state.online = false;
        later(() => {
          state.online = true;
        }, 4000);
        return ok(null, 'Your router will reconnect in a few seconds.');
      },
    ],
    ['GET /api/portal/tickets', () => ok(state.tickets)],
    [
      'POST /api/portal/tickets',
      (body) => {
        const count = state.tickets.length;
        /** @type {Ticket} */
        const ticket = {
          id: `t${count + 1}`,
          ticketNumber: `T-${2300 + count}`,
          subject: body.subject,
          description: body.description,
          status: 'OPEN',
          category: body.category ?? 'GENERAL',
          createdAt: iso(now()),
        };
        state.tickets.unshift(ticket);
        return ok(ticket, 'Ticket created');
      },
    ],
    ['GET /api/portal/router', () => ok(router())],
    ['GET /api/portal/router/signal', () => ok({ rxPowerDbm: -19.4, txPowerDbm: 2.1, signal: 'good' })],
    [
      'GET /api/portal/router/wifi',
      () =>
        ok([
          { ssid: state.ssid, enabled: true, band: '2.4 GHz' },
          { ssid: state.ssid5, enabled: true, band: '5 GHz' },
        ]),
    ],
    [
      'POST /api/portal/router/wifi',
      (body) => {
        const { ssid, password } = body;
        if (typeof password !== 'string' || password.length < 8) {
          return fail(400, 'The Wi-Fi password needs 8 to 63 characters.');
        }
        state.ssid = ssid;
        state.ssid5 = `${ssid}-5G`;
        return ok({ message: `Saved. Your devices will disconnect; join "${ssid}" with the new password.` });
      },
    ],
    ['GET /api/portal/router/clients', () => ok({ fresh: false, clients: DEVICES })],
    [
      'POST /api/portal/router/reboot',
      () => {
        state.online = false;
        later(() => {
          state.online = true;
        }, 8000);
        return ok({ message: 'Your router is restarting. Internet will be back in about 2 minutes.' });
      },
    ],
    [
      'POST /api/portal/router/speedtest',
      () => {
        state.speedStarted = now();
        return ok({ message: 'Test started' });
      },
    ],
    [
      'GET /api/portal/router/speedtest',
      () =>
        now() - state.speedStarted > 7000
          ? ok({ done: true, state: 'Complete', mbps: 9.6, error: null })
          : ok({ done: false, state: 'Requested' }),
    ],
    ['GET /api/portal/dns', () => ok(state.dns)],
    [
      'PUT /api/portal/dns',
      (body) => {
        state.dns = { ...state.dns, ...body };
        return ok(state.dns);
      },
    ],
    [
      'POST /api/public/hotspot/account/otp/request',
      () => ok({ message: 'If that number has bought Wi-Fi here, we sent it a code (demo: use 907513).' }),
    ],
    [
      'POST /api/public/hotspot/account/otp/verify',
      (body) => {
        if (!rightCode(body)) return fail(400, WRONG_CODE_MESSAGE);
        return ok({ token: WIFI_TOKEN, phone: body.phone, scope: 'ACCOUNT', expiresInDays: 30 });
      },
    ],
    [
      'POST /api/public/hotspot/account/claim',
      () => ok({ token: WIFI_TOKEN, phone: SUBSCRIBER_PHONE, scope: 'ACCOUNT', expiresInDays: 30 }),
    ],
    ['GET /api/public/hotspot-bundles', () => ok(HOTSPOT_PLANS)],
    [
      'POST /api/public/payments/mpesa/stk-push-hotspot',
      (body) => {
        const plan = HOTSPOT_PLANS.find((offer) => offer.id === body.planId);
        if (!plan) return fail(404, 'Not available in the demo.');
        later(() => {
          const made = now();
          state.wifiBundles.push({
            id: `b${made}`,
            code: randomCode(),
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
    ],
    [
      'GET /api/hotspot-account/me',
      () => ok({ phone: SUBSCRIBER_PHONE, name: null, scope: 'ACCOUNT', purchaseCount: 6 }),
    ],
    ['GET /api/hotspot-account/bundles', () => ok(state.wifiBundles)],
    [
      'GET /api/hotspot-account/purchases',
      () =>
        ok({
          content: [{ purchasedAt: iso(clock - 10 * HOUR), planName: 'Daily 1 GB', amount: 30, receipt: 'TJM2PL90XC' }],
        }),
    ],
    [
      'POST /api/hotspot-account/vouchers/claim',
      (body) => {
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
    ],
  ]);

  /**

  /**
   * Answers a service call as a provider would, after a provider-like pause. Answers are
   * JSON texts built from the state of the moment, so callers never share the demo's objects.
   * @param {string} method
   * @param {string} path service path, with or without a query
   * @param {unknown} [body] the request body as a value
   * @param {string} [token] never examined: the demo trusts every caller
   * @returns {Promise<Answer>}
   */
  async function demoFetch(method, path, body, token) {
    await new Promise((resolve) => later(() => resolve(undefined), 250 + random() * 250));
    const route = routes.get(`${method} ${path.split('?')[0]}`);
    return route ? route(fields(body)) : fail(404, 'Not available in the demo.');
  }

  return demoFetch;
}

/** The page's own demo provider. */
export const demoFetch = createDemo();
