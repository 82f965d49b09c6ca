// The service client's operations (ui/api/home.js, home-router.js, hotspot.js): each
// route's method, path, body and credentials.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { fakeBridge, serviceClient, settle } from './support/service-harness.js';

const SETTINGS = {
  enabled: false,
  categories: { adult: true, gambling: false, malware: true, ads: false, social: false, streaming: false },
  blocked: ['<b>x</b>.example'],
  allowed: [],
  stats: { blockedToday: 1, queriesToday: 2 },
};

// Every operation, with arguments a screen would pass for the provider ISP1:
// [name, credentials, call, method, path, body]. Tenant-only calls take the provider code,
// the others a session record `s`.
/** @type {any[]} */
const OPERATIONS = [
  [
    'home.requestCode',
    'tenant',
    (api, s, tenant) => api.home.requestCode(tenant, 'ACC-7'),
    'POST',
    '/api/auth/subscriber/otp/request',
    { tenantCode: 'ISP1', accountRef: 'ACC-7' },
  ],
  [
    'home.verifyCode',
    'tenant',
    (api, s, tenant) => api.home.verifyCode(tenant, 'ACC-7', '907513'),
    'POST',
    '/api/auth/subscriber/otp/verify',
    { tenantCode: 'ISP1', accountRef: 'ACC-7', code: '907513' },
  ],
  ['home.config', 'session', (api, s) => api.home.config(s), 'GET', '/api/portal/config'],
  ['home.me', 'session', (api, s) => api.home.me(s), 'GET', '/api/portal/me'],
  ['home.usage', 'session', (api, s) => api.home.usage(s), 'GET', '/api/portal/usage'],
  ['home.payments', 'session', (api, s) => api.home.payments(s), 'GET', '/api/portal/payments'],
  ['home.plans', 'session', (api, s) => api.home.plans(s), 'GET', '/api/portal/plans'],
  ['home.upgrade', 'session', (api, s) => api.home.upgrade(s, 'p2'), 'POST', '/api/portal/upgrade/p2'],
  [
    'home.pay',
    'session',
    (api, s) => api.home.pay(s, '254712345789', 2000),
    'POST',
    '/api/portal/pay',
    { phone: '254712345789', amount: 2000 },
  ],
  ['home.redial', 'session', (api, s) => api.home.redial(s), 'POST', '/api/portal/redial'],
  ['home.tickets', 'session', (api, s) => api.home.tickets(s), 'GET', '/api/portal/tickets'],
  [
    'home.newTicket',
    'session',
    (api, s) => api.home.newTicket(s, 'No internet', 'Red light on', 'TECHNICAL_SUPPORT'),
    'POST',
    '/api/portal/tickets',
    { subject: 'No internet', description: 'Red light on', category: 'TECHNICAL_SUPPORT' },
  ],
  ['home.router', 'session', (api, s) => api.home.router(s), 'GET', '/api/portal/router'],
  ['home.routerSignal', 'session', (api, s) => api.home.routerSignal(s), 'GET', '/api/portal/router/signal'],
  ['home.routerWifi', 'session', (api, s) => api.home.routerWifi(s), 'GET', '/api/portal/router/wifi'],
  [
    'home.setRouterWifi',
    'session',
    (api, s) => api.home.setRouterWifi(s, 'Nyumba', 'long enough'),
    'POST',
    '/api/portal/router/wifi',
    { ssid: 'Nyumba', password: 'long enough' },
  ],
  ['home.routerClients', 'session', (api, s) => api.home.routerClients(s), 'GET', '/api/portal/router/clients'],
  ['home.reboot', 'session', (api, s) => api.home.reboot(s), 'POST', '/api/portal/router/reboot'],
  ['home.startSpeedTest', 'session', (api, s) => api.home.startSpeedTest(s), 'POST', '/api/portal/router/speedtest'],
  ['home.speedTest', 'session', (api, s) => api.home.speedTest(s), 'GET', '/api/portal/router/speedtest'],
  ['home.dns', 'session', (api, s) => api.home.dns(s), 'GET', '/api/portal/dns'],
  ['home.setDns', 'session', (api, s) => api.home.setDns(s, SETTINGS), 'PUT', '/api/portal/dns', SETTINGS],
  [
    'hotspot.requestCode',
    'tenant',
    (api, s, tenant) => api.hotspot.requestCode(tenant, '0712 345 789'),
    'POST',
    '/api/public/hotspot/account/otp/request',
    { phone: '0712 345 789' },
  ],
  [
    'hotspot.verifyCode',
    'tenant',
    (api, s, tenant) => api.hotspot.verifyCode(tenant, '0712 345 789', '907513'),
    'POST',
    '/api/public/hotspot/account/otp/verify',
    { phone: '0712 345 789', code: '907513' },
  ],
  [
    'hotspot.claim',
    'tenant',
    (api, s, tenant) => api.hotspot.claim(tenant, 'ws_CO_1', 'claim-1'),
    'POST',
    '/api/public/hotspot/account/claim',
    { checkoutRequestId: 'ws_CO_1', claimToken: 'claim-1' },
  ],
  [
    'hotspot.catalogue',
    'tenant',
    (api, s, tenant) => api.hotspot.catalogue(tenant),
    'GET',
    '/api/public/hotspot-bundles',
  ],
  [
    'hotspot.buy',
    'tenant',
    (api, s, tenant) => api.hotspot.buy(tenant, 'h2', '254712345789'),
    'POST',
    '/api/public/payments/mpesa/stk-push-hotspot',
    { tenantCode: 'ISP1', planId: 'h2', phone: '254712345789', voucherOnly: true },
  ],
  ['hotspot.me', 'session', (api, s) => api.hotspot.me(s), 'GET', '/api/hotspot-account/me'],
  ['hotspot.bundles', 'session', (api, s) => api.hotspot.bundles(s), 'GET', '/api/hotspot-account/bundles'],
  [
    'hotspot.purchases',
    'session',
    (api, s) => api.hotspot.purchases(s),
    'GET',
    '/api/hotspot-account/purchases?size=10',
  ],
  [
    'hotspot.redeem',
    'session',
    (api, s) => api.hotspot.redeem(s, 'abcd12'),
    'POST',
    '/api/hotspot-account/vouchers/claim',
    { code: 'abcd12' },
  ],
];

describe('endpoint tables', () => {
  test('every operation is in the table', async () => {
    const api = await serviceClient();
    const names = [
      ...Object.keys(api.home).map((name) => `home.${name}`),
      ...Object.keys(api.hotspot).map((name) => `hotspot.${name}`),
    ];
    assert.deepEqual(names.sort(), OPERATIONS.map(([name]) => name).sort());
  });

  for (const [name, credentials, call, method, path, body] of OPERATIONS) {
    test(`${name} sends ${method} ${path}`, async () => {
      const { calls, kivaroHost } = fakeBridge(() => ({ status: 200, body: '{"success":true,"data":{"seen":1}}' }));
      const api = await serviceClient({ kivaroHost });
      const session = Object.freeze({ token: 'tok', tenant: 'ISP1' });
      assert.deepEqual(await call(api, session, 'ISP1'), { seen: 1 });
      const headers = { Accept: 'application/json' };
      if (body !== undefined) headers['Content-Type'] = 'application/json';
      if (credentials === 'session') headers.Authorization = 'Bearer tok';
      headers['X-Tenant-Code'] = 'ISP1';
      const sent = body === undefined ? null : JSON.stringify(body);
      assert.deepEqual(calls, [{ command: 'api', args: { method, path, headers, body: sent } }]);
    });
  }

  test('a session record without token or tenant sends neither and stays off the demo', async () => {
    const { calls, kivaroHost } = fakeBridge(() => ({ status: 401, body: '' }));
    const api = await serviceClient({ kivaroHost });
    await assert.rejects(api.home.me({}), { status: 401, message: 'Please sign in again.' });
    await assert.rejects(api.home.pay({ tenant: 'ISP1' }, '254700000000', 10), { status: 401 });
    assert.deepEqual(
      calls.map(({ args }) => args.headers),
      [
        { Accept: 'application/json' },
        { Accept: 'application/json', 'Content-Type': 'application/json', 'X-Tenant-Code': 'ISP1' },
      ],
    );
  });

  const planIds = [
    ['p1', '/api/portal/upgrade/p1'],
    ['p 1', '/api/portal/upgrade/p%201'],
    ['../me', '/api/portal/upgrade/..%2Fme'],
    ['a?b#c', '/api/portal/upgrade/a%3Fb%23c'],
    ["x-_.!~*'()", "/api/portal/upgrade/x-_.!~*'()"],
    ['é', '/api/portal/upgrade/%C3%A9'],
  ];
  test('a plan id is percent-encoded as one path segment', async () => {
    const { calls, kivaroHost } = fakeBridge(() => ({ status: 200, body: '{}' }));
    const api = await serviceClient({ kivaroHost });
    for (const [planId] of planIds) await api.home.upgrade({ token: 't', tenant: 'ISP1' }, planId);
    assert.deepEqual(
      calls.map(({ args }) => args.path),
      planIds.map(([, path]) => path),
    );
  });

  test('every operation is answered by the demo provider', async (t) => {
    const api = await serviceClient();
    t.mock.timers.enable({ apis: ['setTimeout'] });
    for (const [name, , call] of OPERATIONS) {
      const answer = await settle(t.mock.timers, call(api, { token: 'demo-token', tenant: 'DEMO' }, 'DEMO')).catch(
        (error) => error,
      );
      assert.ok(!(answer instanceof api.ApiError), `${name}: ${answer?.message}`);
    }
  });
});
