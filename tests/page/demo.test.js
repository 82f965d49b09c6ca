// The demo provider (ui/demo/).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { createDemo } from '../../ui/demo/main.js';
import { pastSpeedTests } from '../../ui/demo/speed-results.js';
import { readSpeedResults } from '../../ui/app/lib/speed-history.js';

// A zone far from East Africa, so that sample times made from the machine's clock show.
process.env.TZ = 'America/Los_Angeles';

// Start-up at 14:30:00 East Africa Time on 1 May 2024.
const START = Date.UTC(2024, 4, 1, 11, 30, 0);
const WAIT = 500;
const SECOND = 1000;
const DAY = 86400 * SECOND;
const eat = (instant) => new Date(instant + 3 * 3600 * SECOND).toISOString().slice(0, 19);

/**
 * A fresh demo provider loaded at START under mocked timers. Every call lets the longest
 * wait pass, so an answer is built WAIT ms after the call.
 */
async function startDemo(t) {
  t.mock.timers.enable({ apis: ['setTimeout', 'Date'], now: START });
  const demoFetch = createDemo();
  const call = async (method, path, body) => {
    const pending = demoFetch(method, path, body, 'any token');
    t.mock.timers.tick(WAIT);
    const answer = await pending;
    assert.equal(typeof answer.status, 'number');
    assert.equal(typeof answer.body, 'string');
    return { status: answer.status, value: JSON.parse(answer.body) };
  };
  const data = async (method, path, body) => {
    const { status, value } = await call(method, path, body);
    assert.equal(status, 200, JSON.stringify(value));
    assert.equal(value.success, true);
    return value.data;
  };
  return { demoFetch, call, data, tick: (milliseconds) => t.mock.timers.tick(milliseconds) };
}

describe('demo provider', () => {
  for (const [random, wait] of [
    [0, 250],
    [0.9999, 500],
  ]) {
    test(`answers after ${wait} ms when the random part is ${random}`, async (t) => {
      const { demoFetch, tick } = await startDemo(t);
      t.mock.method(Math, 'random', () => random);
      let answered = false;
      const pending = demoFetch('GET', '/api/portal/me').then(() => (answered = true));
      tick(wait - 1);
      await new Promise((resolve) => setImmediate(resolve));
      assert.equal(answered, false);
      tick(1);
      await pending;
      assert.equal(answered, true);
    });
  }

  test('sample times are East Africa wall-clock texts counted from start-up', async (t) => {
    const { data, tick } = await startDemo(t);
    tick(10 * SECOND);
    const me = await data('GET', '/api/portal/me');
    assert.equal(me.subscriptionEnd, '2024-05-04T14:30:00');
    assert.equal(me.subscriptionStart, '2024-04-04T14:30:00');
    assert.equal(me.lastPaymentDate, '2024-04-04T14:30:00');
    const [ticket] = await data('GET', '/api/portal/tickets');
    assert.deepEqual([ticket.createdAt, ticket.resolvedAt], ['2024-04-22T14:30:00', '2024-04-23T14:30:00']);
    assert.equal((await data('GET', '/api/portal/router')).lastSeenAt, '2024-05-01T14:29:00');
    assert.equal((await data('GET', '/api/hotspot-account/bundles'))[0].expiresAt, '2024-05-02T04:30:00');
    const { content } = await data('GET', '/api/hotspot-account/purchases?size=10');
    assert.equal(content[0].purchasedAt, '2024-05-01T04:30:00');
    const payments = await data('GET', '/api/portal/payments');
    assert.deepEqual(
      payments.map((payment) => [payment.id, payment.ref, payment.date]),
      [
        ['pay0', 'TJK4XY21QA', '2024-04-04T14:30:00'],
        ['pay1', 'SIL8MN02PW', '2024-03-05T14:30:00'],
        ['pay2', 'SHB3QZ77KD', '2024-02-04T14:30:00'],
      ],
    );
  });

  test('usage lists eight connections, newest first, with exact byte counts', async (t) => {
    const { data } = await startDemo(t);
    const usage = await data('GET', '/api/portal/usage');
    assert.deepEqual([usage.cycleStart, usage.cycleEnd], ['2024-04-04T14:30:00', '2024-05-04T14:30:00']);
    assert.deepEqual([usage.bytesUsed, usage.bytesAllowed, usage.secondsOnline], [61400000000, null, 2332800]);
    const sessions = usage.recentSessions;
    assert.deepEqual(
      sessions.map((session) => session.bytesIn / 1e9),
      [2, 4, 6, 3, 5, 2, 4, 6],
    );
    assert.deepEqual(
      sessions.map((session) => session.bytesOut),
      [3e8, 5e8, 7e8, 3e8, 5e8, 7e8, 3e8, 5e8],
    );
    assert.deepEqual([sessions[0].start, sessions[0].stop], ['2024-04-30T16:30:00', null]);
    assert.deepEqual([sessions[1].start, sessions[1].stop], ['2024-04-29T16:30:00', '2024-04-30T12:30:00']);
    assert.deepEqual([sessions[7].start, sessions[7].stop], ['2024-04-23T16:30:00', '2024-04-24T12:30:00']);
  });

  test('a renewal moves the paid-to date 30 days on, 6000 ms after the request', async (t) => {
    const { data, tick } = await startDemo(t);
    const renewal = await data('POST', '/api/portal/pay', { phone: '254712345789' });
    assert.deepEqual(renewal, {
      checkoutRequestId: 'ws_CO_demo',
      message: 'Check your phone for the M-Pesa prompt',
      phone: '254712345789',
      amount: 2000,
    });
    tick(6000 - 1 - WAIT);
    assert.equal((await data('GET', '/api/portal/me')).subscriptionEnd, '2024-05-04T14:30:00');
    const me = await data('GET', '/api/portal/me');
    assert.equal(me.subscriptionEnd, '2024-06-03T14:30:00');
    assert.equal(me.subscriptionStart, '2024-05-04T14:30:00');
    assert.equal((await data('GET', '/api/portal/usage')).cycleEnd, '2024-06-03T14:30:00');
    assert.equal((await data('POST', '/api/portal/pay', { phone: '2547', amount: 4000 })).amount, 4000);
  });

  test('a bought bundle appears 5000 ms after the purchase', async (t) => {
    const { call, data, tick } = await startDemo(t);
    const { status, value } = await call('POST', '/api/public/payments/mpesa/stk-push-hotspot', {
      tenantCode: 'DEMO',
      planId: 'h2',
      phone: '254712345789',
      voucherOnly: true,
    });
    const bought = Date.now();
    assert.equal(status, 200);
    assert.equal('data' in value, false);
    assert.equal(value.success, true);
    assert.equal(value.checkoutRequestId, 'ws_CO_demo_hs');
    assert.equal(value.planName, 'Daily 1 GB');
    assert.equal(typeof value.claimToken, 'string');
    tick(5000 - 1 - WAIT);
    assert.equal((await data('GET', '/api/hotspot-account/bundles')).length, 1);
    const bundles = await data('GET', '/api/hotspot-account/bundles');
    assert.equal(bundles.length, 2);
    const added = bundles[1];
    assert.match(added.code, /^[0-9A-Z]{6}$/);
    // Mocked timers run their callbacks at the end of a tick, so the moment of the
    // addition is only known to lie between the timer's due time and now.
    const addedAt = Number(added.id.slice(1));
    assert.ok(addedAt >= bought + 5000 && addedAt <= Date.now(), added.id);
    assert.deepEqual(added, {
      id: added.id,
      code: added.code,
      planName: 'Daily 1 GB',
      state: 'NOT_STARTED',
      useBy: eat(addedAt + 30 * DAY),
      maxDevices: 2,
      devices: [],
    });
  });

  test('a purchase of an offer the demo does not sell is refused', async (t) => {
    const { call } = await startDemo(t);
    const { status, value } = await call('POST', '/api/public/payments/mpesa/stk-push-hotspot', { planId: 'h9' });
    assert.deepEqual([status, value], [404, { success: false, message: 'Not available in the demo.' }]);
  });

  test('a reconnect takes the line off for 4000 ms; a second one does not lengthen it', async (t) => {
    const { data, tick } = await startDemo(t);
    const online = async () => (await data('GET', '/api/portal/usage')).currentlyOnline;
    assert.equal(await online(), true);
    assert.equal(await data('POST', '/api/portal/redial'), null);
    const first = Date.now();
    assert.equal(await online(), false);
    await data('POST', '/api/portal/redial');
    tick(first + 4000 - 1 - WAIT - Date.now());
    assert.equal(await online(), false);
    assert.equal(await online(), true);
  });

  test('a router restart takes the line off for 8000 ms', async (t) => {
    const { data, tick } = await startDemo(t);
    const online = async () => (await data('GET', '/api/portal/usage')).currentlyOnline;
    assert.deepEqual(await data('POST', '/api/portal/router/reboot'), {
      message: 'Your router is restarting. Internet will be back in about 2 minutes.',
    });
    tick(8000 - 1 - WAIT);
    assert.equal(await online(), false);
    assert.equal(await online(), true);
  });

  test('new problem reports are numbered on from T-2301 and listed first', async (t) => {
    const { call, data } = await startDemo(t);
    const { value } = await call('POST', '/api/portal/tickets', { subject: 'No internet', description: 'Red light' });
    assert.equal(value.message, 'Ticket created');
    assert.deepEqual(value.data, {
      id: 't2',
      ticketNumber: 'T-2301',
      subject: 'No internet',
      description: 'Red light',
      status: 'OPEN',
      category: 'GENERAL',
      createdAt: eat(Date.now()),
    });
    const third = await data('POST', '/api/portal/tickets', { subject: 'Bill', description: 'x', category: 'BILLING' });
    assert.deepEqual([third.id, third.ticketNumber, third.category], ['t3', 'T-2302', 'BILLING']);
    const tickets = await data('GET', '/api/portal/tickets');
    assert.deepEqual(
      tickets.map((ticket) => ticket.ticketNumber),
      ['T-2302', 'T-2301', 'T-2291'],
    );
  });

  /** @type {any[]} */

  const vouchers = [
    { code: 'ab1', accepted: false },
    { code: '', accepted: false },
    { code: undefined, accepted: false },
    { code: 'ab-cd', accepted: false },
    { code: 'ab cd', accepted: false },
    { code: 'abçd', accepted: false },
    { code: 'abcd', accepted: true, listed: 'ABCD' },
    { code: 'Xy7Q9k', accepted: true, listed: 'XY7Q9K' },
    { code: '2024', accepted: true, listed: '2024' },
  ];
  for (const { code, accepted, listed } of vouchers) {
    test(`voucher ${JSON.stringify(code)} is ${accepted ? 'accepted' : 'refused'}`, async (t) => {
      const { call, data } = await startDemo(t);
      const body = code === undefined ? {} : { code };
      const { status, value } = await call('POST', '/api/hotspot-account/vouchers/claim', body);
      const bundles = await data('GET', '/api/hotspot-account/bundles');
      if (!accepted) {
        assert.deepEqual([status, value], [400, { success: false, message: "That code doesn't look right." }]);
        assert.equal(bundles.length, 1);
        return;
      }
      assert.deepEqual([status, value.data], [200, { added: true }]);
      assert.equal(bundles.length, 2);
      const added = bundles[1];
      assert.match(added.id, /^b\d+$/);
      assert.deepEqual(added, {
        id: added.id,
        code: listed,
        planName: '1 hour',
        state: 'NOT_STARTED',
        maxDevices: 1,
        devices: [],
      });
    });
  }

  test('renaming the Wi-Fi renames both networks; a short password is refused', async (t) => {
    const { call, data } = await startDemo(t);
    const refusal = { success: false, message: 'The Wi-Fi password needs 8 to 63 characters.' };
    for (const body of [
      { ssid: 'Nyumba' },
      { ssid: 'Nyumba', password: '1234567' },
      { ssid: 'Nyumba', password: 12345678 },
    ]) {
      assert.deepEqual(await call('POST', '/api/portal/router/wifi', body), { status: 400, value: refusal });
    }
    const names = async () =>
      (await data('GET', '/api/portal/router/wifi')).map((network) => [network.ssid, network.band]);
    assert.deepEqual(await names(), [
      ['Mwikali-Home', '2.4 GHz'],
      ['Mwikali-Home-5G', '5 GHz'],
    ]);
    const saved = await data('POST', '/api/portal/router/wifi', { ssid: 'Nyumba Yetu', password: '12345678' });
    assert.deepEqual(saved, {
      message: 'Saved. Your devices will disconnect; join "Nyumba Yetu" with the new password.',
    });
    assert.deepEqual(await names(), [
      ['Nyumba Yetu', '2.4 GHz'],
      ['Nyumba Yetu-5G', '5 GHz'],
    ]);
  });

  test('a router speed test is done once more than 7000 ms have passed since its start', async (t) => {
    const { data, tick } = await startDemo(t);
    const done = { done: true, state: 'Complete', mbps: 9.6, error: null };
    assert.deepEqual(await data('GET', '/api/portal/router/speedtest'), done);
    assert.deepEqual(await data('POST', '/api/portal/router/speedtest'), { message: 'Test started' });
    tick(7000 - 2 * WAIT);
    assert.deepEqual(await data('GET', '/api/portal/router/speedtest'), { done: false, state: 'Requested' });
    assert.deepEqual(await data('GET', '/api/portal/router/speedtest'), { done: false, state: 'Requested' });
    assert.deepEqual(await data('GET', '/api/portal/router/speedtest'), done);
  });

  /** @type {any[]} */

  const unknown = [
    ['GET', '/api/portal/unknown'],
    ['DELETE', '/api/portal/me'],
    ['GET', '/api/portal/me/'],
    ['POST', '/api/portal/upgrade/p4'],
    ['POST', '/api/portal/upgrade/P1'],
    ['GET', '/api/portal/upgrade/p1'],
    ['GET', '/api/hotspot-account/bundles/../me'],
    ['GET', '/'],
  ];
  for (const [method, path] of unknown) {
    test(`${method} ${path} is not available`, async (t) => {
      const { call } = await startDemo(t);
      assert.deepEqual(await call(method, path), {
        status: 404,
        value: { success: false, message: 'Not available in the demo.' },
      });
    });
  }

  test('the query is no part of the route', async (t) => {
    const { data } = await startDemo(t);
    assert.equal((await data('GET', '/api/portal/me?fields=all&x=%3F')).planId, 'p1');
  });

  test('a plan change is acknowledged but the subscriber stays on the first plan', async (t) => {
    const { data } = await startDemo(t);
    assert.deepEqual(await data('POST', '/api/portal/upgrade/p2'), { planName: 'Home 20 Mbps', coaSent: true });
    const me = await data('GET', '/api/portal/me');
    assert.deepEqual([me.planId, me.planName], ['p1', 'Home 10 Mbps']);
  });

  test('sign-in takes the fixed code only; the home refusal is a bare message', async (t) => {
    const { call, data } = await startDemo(t);
    const wrong = 'That code is not right. In the demo, use 907513.';
    assert.deepEqual(
      await call('POST', '/api/auth/subscriber/otp/verify', { tenantCode: 'DEMO', accountRef: 'A1', code: '123456' }),
      {
        status: 400,
        value: { message: wrong },
      },
    );
    assert.deepEqual(await call('POST', '/api/public/hotspot/account/otp/verify', { phone: '0712', code: '' }), {
      status: 400,
      value: { success: false, message: wrong },
    });
    const homeAnswer = await call('POST', '/api/auth/subscriber/otp/verify', { accountRef: 'ANY', code: '907513' });
    assert.equal(homeAnswer.status, 200);
    assert.equal('data' in homeAnswer.value, false);
    const homeSignIn = homeAnswer.value;
    assert.deepEqual(
      [homeSignIn.username, homeSignIn.fullName, homeSignIn.tenantCode],
      ['jane.mwikali', 'Jane Mwikali', 'DEMO'],
    );
    const wifiSignIn = await data('POST', '/api/public/hotspot/account/otp/verify', {
      phone: '0799 111 222',
      code: '907513',
    });
    assert.deepEqual([wifiSignIn.phone, wifiSignIn.scope, wifiSignIn.expiresInDays], ['0799 111 222', 'ACCOUNT', 30]);
    const claimed = await data('POST', '/api/public/hotspot/account/claim', {
      checkoutRequestId: 'x',
      claimToken: 'y',
    });
    assert.equal(claimed.token, wifiSignIn.token);
    const { value: purchase } = await call('POST', '/api/public/payments/mpesa/stk-push-hotspot', { planId: 'h1' });
    const tokens = new Set([homeSignIn.token, wifiSignIn.token, purchase.claimToken]);
    assert.equal(tokens.size, 3);
    for (const token of tokens) assert.ok(typeof token === 'string' && token.length > 0);
  });

  test('saving safe-browsing settings replaces the members sent and keeps the rest', async (t) => {
    const { data } = await startDemo(t);
    const before = await data('GET', '/api/portal/dns');
    const change = { enabled: false, categories: { adult: false } };
    const after = await data('PUT', '/api/portal/dns', change);
    assert.deepEqual(after, { ...before, enabled: false, categories: { adult: false } });
    change.categories.adult = true;
    after.blocked.push('changed by the caller');
    assert.deepEqual(await data('GET', '/api/portal/dns'), { ...before, enabled: false, categories: { adult: false } });
  });

  test('sample texts keep their typography', async (t) => {
    const { call, data } = await startDemo(t);
    assert.equal((await data('GET', '/api/portal/router/clients')).clients[0].name, 'Jane’s iPhone');
    assert.equal((await data('GET', '/api/public/tenant-info?tenantCode=DEMO')).tagline, 'Demo provider · sample data');
    const { value } = await call('POST', '/api/auth/subscriber/otp/request', { tenantCode: 'DEMO', accountRef: 'A1' });
    assert.equal(value.maskedPhone, '07•• ••• 789');
  });
});

test('the demo line has past speed tests the page keeps whole: newest first, before the demo clock, one well below its plan', () => {
  const past = pastSpeedTests(START);
  assert.ok(past.length >= 3);
  assert.deepEqual(readSpeedResults(past), past, 'every one reads as a result, already in order');
  assert.ok(past.every((result) => result.at < START));
  assert.deepEqual([...new Set(past.map((result) => result.test))].sort(), ['phone', 'router']);
  assert.ok(past.some((result) => result.down < 5) && past.some((result) => result.up !== undefined));
});
