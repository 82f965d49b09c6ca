// Answers that arrive after the customer moved on: they may keep what belongs to the
// customer (a new session), but never act on a screen the customer has left, never
// bring back state that ended meanwhile, and never mix up what was asked for.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle, stored, storedKeys } from './support/app-page.js';
import { stubService, ok, ABORT } from './support/stub-service.js';
import { ACME, HOME, WIFI, signedIn } from '../support/fixtures.js';

const suite = suiteForFile();

/** An answer the stub gives only once the test releases it. */
function held() {
  /** @type {(outcome: import('./support/stub-service.js').Outcome) => void} */
  let release = () => {};
  /** @type {Promise<import('./support/stub-service.js').Outcome>} */
  const outcome = new Promise((resolve) => {
    release = resolve;
  });
  return { answer: () => outcome, release };
}

const hash = (page) => page.evaluate(() => location.hash);
const goTo = (page, address) =>
  page.evaluate((address) => {
    location.hash = address;
  }, address);
const shownToast = (page) => page.evaluate(() => document.querySelector('#toast.show')?.textContent ?? null);
const confirmSheet = (page) => page.click('.sheet button.btn:not(.ghost)');

/** Requests a code and enters one, up to the press on "Sign in". */
async function toCodeStep(page, who) {
  await page.fill('input[name="who"]', who);
  await page.click('#f1 button.btn');
  await page.waitForSelector('#f2');
  await page.fill('input[name="code"]', '123456');
  await page.click('#f2 button.btn:not(.ghost)');
}

const NEW_HOME = { token: 'new-home-token', username: '0002', fullName: 'Jane Mwikali' };
const NEW_WIFI = { token: 'new-wifi-token', phone: '254712345789' };
const OFFER = { id: 'x1', planName: 'Day pass', price: 50, currency: 'KES' };

/**
 * Each action's last answer is held until the customer has left for the usage screen,
 * whose own load is held too: the answer lands while the next screen is still loading.
 * `heldFrom` names the first call of `heldKey` that is held (a purchase counts the
 * bundles before it pays).
 * @type {{name: string, storage: Record<string, unknown>, start: string, ready: string, clock?: boolean, answers: Record<string, any>,
 *   heldKey: string, heldFrom?: number, act: (page: import('playwright-core').Page) => Promise<void>,
 *   answer: import('./support/stub-service.js').Outcome, kept?: (page: import('playwright-core').Page) => Promise<void>}[]}
 */
const ACTIONS = [
  {
    name: 'Wi-Fi change',
    storage: signedIn(),
    start: '#/router-wifi',
    ready: '#wifi-form',
    answers: { 'GET /api/portal/router/wifi': ok([{ ssid: 'Home' }]) },
    heldKey: 'POST /api/portal/router/wifi',
    act: async (page) => {
      await page.fill('#pw', 'new-password-1');
      await page.click('#wifi-form button[type="submit"]');
      await confirmSheet(page);
    },
    answer: ok({ message: 'Saved on the router.' }),
  },
  {
    name: 'plan switch',
    storage: signedIn(),
    start: '#/plans',
    ready: 'button[data-plan]',
    answers: {
      'GET /api/portal/me': ok({ planId: 'p1' }),
      'GET /api/portal/plans': ok([
        { id: 'p1', planName: 'Home 10', price: 2000 },
        { id: 'p2', planName: 'Home 20', price: 3000 },
      ]),
    },
    heldKey: 'POST /api/portal/upgrade/p2',
    act: async (page) => {
      await page.click('button[data-plan]');
      await confirmSheet(page);
    },
    answer: ok({}),
  },
  {
    name: 'problem report',
    storage: signedIn(),
    start: '#/ticket',
    ready: '#tf',
    answers: {},
    heldKey: 'POST /api/portal/tickets',
    act: (page) => page.click('#tf button[type="submit"]'),
    answer: ok({ ticketNumber: 'TK-1043' }),
  },
  {
    name: 'provider choice',
    storage: signedIn(),
    start: '#/provider',
    ready: '#pform',
    answers: { 'GET /api/public/portal-directory': ABORT },
    heldKey: 'GET /api/public/tenant-info',
    act: async (page) => {
      await page.fill('input[name="p"]', 'KSM01');
      await page.click('#pform button');
    },
    answer: ok({ tenantCode: 'KSM01', companyName: 'Lakeside Fibre' }),
    kept: async (page) => {
      assert.equal((await stored(page, 'provider')).code, 'ACME', 'a choice made on a screen left behind is void');
      assert.deepEqual(await stored(page, 'home'), HOME, 'so the sessions stay');
    },
  },
  {
    name: 'home sign-in',
    storage: { provider: ACME },
    start: '#/signin',
    ready: '#f1',
    answers: {
      'POST /api/auth/subscriber/otp/request': ok({ maskedPhone: '07•• ••• 789' }),
      'GET /api/portal/config': ok({ features: { usage: true } }),
    },
    heldKey: 'POST /api/auth/subscriber/otp/verify',
    act: (page) => toCodeStep(page, '0002'),
    answer: ok(NEW_HOME),
    kept: async (page) => {
      assert.deepEqual(await stored(page, 'home'), NEW_HOME, 'the new session is the customer’s');
      assert.deepEqual(await stored(page, 'config'), { features: { usage: true } });
    },
  },
  {
    name: 'hotspot sign-in',
    storage: { provider: ACME },
    start: '#/signin?mode=hotspot',
    ready: '#f1',
    answers: { 'POST /api/public/hotspot/account/otp/request': ok({ message: 'Sent.' }) },
    heldKey: 'POST /api/public/hotspot/account/otp/verify',
    act: (page) => toCodeStep(page, '0712345789'),
    answer: ok(NEW_WIFI),
    kept: async (page) => assert.deepEqual(await stored(page, 'wifi'), NEW_WIFI),
  },
  {
    name: 'voucher',
    storage: { ...signedIn(), wifi: WIFI },
    start: '#/hotspot',
    ready: '#voucher',
    answers: { 'GET /api/public/hotspot-bundles': ok([OFFER]), 'GET /api/hotspot-account/bundles': ok([]) },
    heldKey: 'POST /api/hotspot-account/vouchers/claim',
    act: async (page) => {
      await page.fill('#voucher input', 'WX4K9P');
      await page.click('#voucher button');
    },
    answer: ok({ message: 'Voucher added.' }),
  },
  {
    name: 'bundle purchase claimed after leaving',
    storage: { provider: ACME },
    start: '#/buy?plan=x1',
    ready: '#buy',
    clock: true,
    answers: {
      'GET /api/public/hotspot-bundles': ok([OFFER]),
      'POST /api/public/payments/mpesa/stk-push-hotspot': ok({ checkoutRequestId: 'ws_1', claimToken: 'claim-1' }),
    },
    heldKey: 'POST /api/public/hotspot/account/claim',
    act: async (page) => {
      await page.fill('#buy input', '0712345789');
      await page.click('#buy button');
      await page.waitForSelector('#waiting .spin');
      await page.clock.runFor(4000);
    },
    answer: ok(NEW_WIFI),
    kept: async (page) => assert.deepEqual(await stored(page, 'wifi'), NEW_WIFI, 'the bundle’s session is kept'),
  },
  {
    name: 'bundle purchase seen after leaving',
    storage: { provider: ACME, wifi: WIFI },
    start: '#/buy?plan=x1',
    ready: '#buy',
    clock: true,
    answers: {
      'GET /api/public/hotspot-bundles': ok([OFFER]),
      'GET /api/hotspot-account/bundles': ok([{ id: 'b1', code: 'OLD111', state: 'ACTIVE' }]),
      'POST /api/public/payments/mpesa/stk-push-hotspot': ok({ checkoutRequestId: 'ws_1' }),
    },
    heldKey: 'GET /api/hotspot-account/bundles',
    heldFrom: 2,
    act: async (page) => {
      await page.fill('#buy input', '0712345789');
      await page.click('#buy button');
      await page.waitForSelector('#waiting .spin');
      await page.clock.runFor(4000);
    },
    answer: ok([
      { id: 'b1', code: 'OLD111', state: 'ACTIVE' },
      { id: 'b2', code: 'NEW222', state: 'NOT_STARTED' },
    ]),
    kept: async (page) => assert.deepEqual(await stored(page, 'wifi'), WIFI),
  },
];

test('an action answered after the customer left keeps their new state but leaves their screen alone', async () => {
  for (const action of ACTIONS) {
    const { page } = await suite.open({ storage: action.storage, hash: '#/help', clock: action.clock });
    const last = held();
    const usage = held();
    const heldFrom = action.heldFrom ?? 1;
    const service = await stubService(page, {
      ...action.answers,
      [action.heldKey]: (_call, nth) => (nth >= heldFrom ? last.answer() : action.answers[action.heldKey]),
      'GET /api/portal/usage': usage.answer,
    });
    await goTo(page, action.start);
    await page.waitForSelector(action.ready);
    await action.act(page);
    await service.called(action.heldKey, heldFrom);

    await goTo(page, '#/usage');
    await service.called('GET /api/portal/usage');
    last.release(action.answer);
    await settle(page);
    usage.release(ok({ bytesUsed: 1e9, recentSessions: [] }));
    await page.waitForFunction(() => location.hash !== '#/usage' || !!document.querySelector('#app .bars'));
    await settle(page);

    assert.equal(await hash(page), '#/usage', `${action.name}: the customer stays where they went`);
    assert.equal(await shownToast(page), null, `${action.name}: nothing is announced on the new screen`);
    await action.kept?.(page);
    await page.context().close();
  }
});

test('the overview keeps the config it loaded only for the session it loaded it for', async () => {
  /** @type {[string, (page: import('playwright-core').Page) => Promise<void>, string[]][]} */
  const rows = [
    [
      'signed out on Help',
      async (page) => {
        await page.click('#out-home');
        await page.waitForSelector('#app .screen:not(:has(#out-home))');
      },
      ['kiv.provider'],
    ],
    [
      'changed provider to the demo',
      async (page) => {
        await page.click('#switch');
        await confirmSheet(page);
        await page.click('#demo');
        await page.waitForSelector('#f1');
      },
      ['kiv.provider'],
    ],
  ];
  for (const [name, leave, keys] of rows) {
    const { page } = await suite.open({ storage: signedIn(), hash: '#/help' });
    const config = held();
    const service = await stubService(page, {
      'GET /api/portal/config': config.answer,
      'GET /api/portal/me': ok({ planName: 'Home 10' }),
    });
    await goTo(page, '#/home');
    await service.called('GET /api/portal/config');
    await goTo(page, '#/help');
    await page.waitForSelector('#out-home');
    await leave(page);
    config.release(ok({ features: { usage: true, router: true } }));
    await settle(page);
    assert.deepEqual(await storedKeys(page), keys, name);
    await page.context().close();
  }
});

test('a sign-in verified after the customer chose another provider is dropped', async () => {
  /** @type {[string, string, string, string][]} */
  const rows = [
    ['home', '#/signin', 'POST /api/auth/subscriber/otp/request', 'POST /api/auth/subscriber/otp/verify'],
    [
      'hotspot',
      '#/signin?mode=hotspot',
      'POST /api/public/hotspot/account/otp/request',
      'POST /api/public/hotspot/account/otp/verify',
    ],
  ];
  for (const [mode, start, requestKey, verifyKey] of rows) {
    const { page } = await suite.open({ storage: { provider: ACME }, hash: '#/help' });
    const verify = held();
    const service = await stubService(page, {
      [requestKey]: ok({ message: 'Sent.', maskedPhone: '07•• ••• 789' }),
      [verifyKey]: verify.answer,
      'GET /api/portal/config': ok({ features: { usage: true } }),
    });
    await goTo(page, start);
    await page.waitForSelector('#f1');
    await toCodeStep(page, '0712345789');
    await service.called(verifyKey);
    await page.click('#other');
    await page.click('#demo');
    await page.waitForSelector('#f1');
    verify.release(ok({ ...NEW_HOME, ...NEW_WIFI }));
    await settle(page);
    assert.deepEqual(await storedKeys(page), ['kiv.provider'], `${mode}: nothing stored under the new provider`);
    assert.equal((await stored(page, 'provider')).code, 'DEMO', mode);
    assert.equal(await hash(page), '#/signin', `${mode}: the new provider's sign-in stays`);
    await page.context().close();
  }
});

test('a bundle claimed after the customer chose another provider signs nobody in', async () => {
  const { page } = await suite.open({ storage: { provider: ACME }, hash: '#/help', clock: true });
  const claim = held();
  const service = await stubService(page, {
    'GET /api/public/hotspot-bundles': ok([OFFER]),
    'POST /api/public/payments/mpesa/stk-push-hotspot': ok({ checkoutRequestId: 'ws_1', claimToken: 'claim-1' }),
    'POST /api/public/hotspot/account/claim': claim.answer,
  });
  await goTo(page, '#/buy?plan=x1');
  await page.waitForSelector('#buy');
  await page.fill('#buy input', '0712345789');
  await page.click('#buy button');
  await page.waitForSelector('#waiting .spin');
  await page.clock.runFor(4000);
  await service.called('POST /api/public/hotspot/account/claim');
  await goTo(page, '#/provider');
  await page.click('#demo');
  await page.waitForSelector('#f1');
  claim.release(ok(NEW_WIFI));
  await settle(page);
  assert.deepEqual(await storedKeys(page), ['kiv.provider'], 'no session stored under the new provider');
  assert.equal((await stored(page, 'provider')).code, 'DEMO');
  assert.equal(await hash(page), '#/signin', "the new provider's sign-in stays");
  await page.context().close();
});

test('the code is verified in the mode it was requested in, whatever mode was picked meanwhile', async () => {
  const HOME_KEYS = ['POST /api/auth/subscriber/otp/request', 'POST /api/auth/subscriber/otp/verify'];
  const HOTSPOT_KEYS = ['POST /api/public/hotspot/account/otp/request', 'POST /api/public/hotspot/account/otp/verify'];
  /** @type {[string, string, string[], string[]][]} */
  const rows = [
    ['home request, then Hotspot picked', '#/signin', HOME_KEYS, HOTSPOT_KEYS],
    ['hotspot request, then Home picked', '#/signin?mode=hotspot', HOTSPOT_KEYS, HOME_KEYS],
  ];
  for (const [name, start, [requestKey, verifyKey], [, otherVerifyKey]] of rows) {
    const { page } = await suite.open({ storage: { provider: ACME }, hash: '#/help' });
    const request = held();
    const service = await stubService(page, {
      [requestKey]: request.answer,
      [verifyKey]: ok({ ...NEW_HOME, ...NEW_WIFI }),
      [otherVerifyKey]: ok({ ...NEW_HOME, ...NEW_WIFI }),
      'GET /api/portal/config': ok({ features: {} }),
    });
    await goTo(page, start);
    await page.waitForSelector('#f1');
    await page.fill('input[name="who"]', '0002');
    await page.click('#f1 button.btn');
    await service.called(requestKey);
    await page.click('.seg button[aria-selected="false"]');
    request.release(ok({ message: 'Sent.', maskedPhone: '07•• ••• 789' }));
    await page.waitForSelector('#f2');
    await page.fill('input[name="code"]', '123456');
    await page.click('#f2 button.btn:not(.ghost)');
    await service.called(verifyKey);
    await settle(page);
    assert.equal(service.count(otherVerifyKey), 0, `${name}: the other service never sees the number`);
    assert.equal(service.calls.find((call) => call.key === verifyKey)?.body.code, '123456', name);
    await page.context().close();
  }
});

test('a voucher answered while the customer pays for a bundle leaves the purchase screen as it is', async () => {
  const { page } = await suite.open({ storage: { provider: ACME, wifi: WIFI }, hash: '#/help' });
  const redeem = held();
  const service = await stubService(page, {
    'GET /api/public/hotspot-bundles': ok([OFFER]),
    'GET /api/hotspot-account/bundles': ok([]),
    'POST /api/hotspot-account/vouchers/claim': redeem.answer,
    'POST /api/public/payments/mpesa/stk-push-hotspot': ok({ checkoutRequestId: 'ws_1', message: 'Check your phone.' }),
  });
  await goTo(page, '#/hotspot');
  await page.fill('#voucher input', 'WX4K9P');
  await page.click('#voucher button');
  await service.called('POST /api/hotspot-account/vouchers/claim');
  await page.click('a[href="#/buy?plan=x1"]');
  await page.fill('#buy input', '0712345789');
  await page.click('#buy button');
  await page.waitForSelector('#waiting .spin');

  redeem.release(ok({ message: 'Voucher added.' }));
  await settle(page);
  await settle(page);
  assert.equal(await hash(page), '#/buy?plan=x1');
  assert.equal(await page.locator('#waiting .spin').count(), 1, 'the purchase still waits for the payment');
  assert.equal(await page.locator('#buy button').isDisabled(), true, 'and its button is still busy');
  assert.equal(await shownToast(page), null, 'nothing is announced on the purchase screen');
  await page.context().close();
});
