import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle, stored, toast } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok, fail, ABORT } from './support/stub-service.js';
import { ACME, DEMO, DEMO_WIFI, HOSTILE, WIFI } from '../support/fixtures.js';
import { sleep } from '../support/wait.js';

const OFFER = {
  id: 'x1',
  planName: HOSTILE,
  price: 50,
  currency: 'KES',
  validityValue: 1,
  validityUnit: 'DAYS',
  maxDevices: 1,
  isTrial: true,
};
const CHECK_MS = 4000;

const suite = suiteForFile();

const hash = (page) => page.evaluate(() => location.hash);
const waitingCard = (page) =>
  page.$eval('#waiting', (area) => ({
    spinner: !!area.querySelector('.spin.big'),
    bold: area.querySelector('b')?.textContent,
    muted: area.querySelector('.muted')?.textContent,
  }));
/** Gives requests a check may have started time to reach the stub, to assert there were none. */
const quiet = () => sleep(300);

/**
 * Runs the clock to the next check and waits until the stub has answered it and the
 * page has gone back to waiting: a stubbed answer arrives in real time, after the
 * fake clock has moved on.
 * @param {import('playwright-core').Page} page
 * @param {import('./support/stub-service.js').StubbedService} service
 * @param {string} key
 */
async function nextCheck(page, service, key) {
  const before = service.count(key);
  await page.clock.runFor(CHECK_MS);
  await service.called(key, before + 1);
  await settle(page);
}

const payButton = (page) =>
  page.$eval('#app .btn.mpesa', (/** @type {HTMLButtonElement} */ button) => [button.disabled, button.textContent]);

/**
 * Opens the buy screen of the stubbed provider under Playwright's clock; the service
 * answers only once the page is up, so the screen is drawn after the stub is in place.
 */
async function openStubbed(storage, answers, address = '#/buy?plan=x1') {
  const opened = await suite.open({ storage: { provider: ACME, ...storage }, hash: '#/help', clock: true });
  const service = await stubService(opened.page, { 'GET /api/public/hotspot-bundles': ok([OFFER]), ...answers });
  await opened.page.evaluate((address) => {
    location.hash = address;
  }, address);
  return { ...opened, service };
}

/**
 * @param {import('playwright-core').Page} page
 * @param {string} [phone]
 */
async function pay(page, phone) {
  await page.waitForSelector('#app .btn.mpesa');
  if (phone !== undefined) await page.fill('input[name="phone"]', phone);
  await page.click('#app .btn.mpesa');
  await page.waitForSelector('#waiting b');
}

test('signed in on the demo: the screen, then the bundle list growing ends the purchase', async () => {
  const { page, pageErrors } = await suite.open({
    storage: { provider: DEMO, wifi: DEMO_WIFI },
    hash: '#/buy?plan=h2',
    clock: true,
  });
  await page.waitForSelector('#app .btn.mpesa');
  const form = await page.evaluate(() => ({
    title: document.querySelector('.bar h1')?.textContent,
    back: document.querySelector('.bar a.iconbtn')?.getAttribute('href'),
    tabs: !!document.querySelector('.tabs'),
    lines: [...document.querySelectorAll('.kv')].map((line) =>
      [...line.children].map((cell) => [cell.tagName, cell.textContent]),
    ),
    field: [
      document.querySelector('label.field')?.firstChild?.textContent,
      document.querySelector('input')?.type,
      document.querySelector('input')?.value,
      document.querySelector('input')?.required,
    ],
    waiting: [
      document.querySelector('#waiting')?.childElementCount,
      /** @type {HTMLElement | null} */ (document.querySelector('#waiting'))?.hidden,
    ],
    hint: [document.querySelector('#app p.hint.center')?.textContent],
  }));
  assert.deepEqual(form, {
    title: 'Buy Wi-Fi',
    back: '#/hotspot',
    tabs: false,
    lines: [
      [
        ['SPAN', 'Bundle'],
        ['B', 'Daily 1 GB'],
      ],
      [
        ['SPAN', 'Price'],
        ['B', 'KES 30'],
      ],
    ],
    field: ['M-Pesa number', 'tel', '0712345789', true],
    waiting: [0, true],
    hint: ["You get a code you can use on the hotspot any time. It's also sent to you by SMS."],
  });
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await pay(page);
  assert.deepEqual(await waitingCard(page), {
    spinner: true,
    bold: 'Check your phone',
    muted: 'Check your phone for the M-Pesa prompt',
  });
  assert.deepEqual((await payButton(page))[0], true, 'one purchase at a time');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  // The demo adds the bundle 5 s after the request: the first check still sees one.
  await page.clock.runFor(CHECK_MS + 200);
  assert.equal(await hash(page), '#/buy?plan=h2');
  await page.clock.runFor(CHECK_MS);
  await page.waitForSelector('#app .bundle.not_started');
  assert.deepEqual(await toast(page), ['toast show', 'Paid. Your bundle is ready.']);
  assert.equal(await page.locator('#app .bundle').count(), 2);
  assert.deepEqual(pageErrors, []);
});

test('signed out on the demo: the claim signs the buyer in', async () => {
  const { page } = await suite.open({ storage: { provider: DEMO }, hash: '#/buy?plan=h1', clock: true });
  await page.waitForSelector('#app .btn.mpesa');
  assert.equal(await page.inputValue('input[name="phone"]'), '');
  await pay(page, '0712 345 789');
  await page.clock.runFor(CHECK_MS + 200);
  await page.waitForSelector('#app .bundle');
  assert.equal(await hash(page), '#/hotspot');
  assert.deepEqual(await toast(page), ['toast show', 'Paid. Your bundle is ready.']);
  assert.equal((await stored(page, 'wifi'))?.phone, '0712345789');
});

test('signed out: the claim waits through 400, 403 and no answer, and a token stores the session', async () => {
  const claimAnswers = [
    fail(400, 'Not paid yet'),
    fail(403, 'Not yet'),
    ABORT,
    ok({ token: 'wifi-new', phone: '254700111222', scope: 'VOUCHER' }),
  ];
  const { page, service } = await openStubbed(
    {},
    {
      'POST /api/public/payments/mpesa/stk-push-hotspot': {
        status: 200,
        body: { success: true, checkoutRequestId: 'ws_CO_1', claimToken: 'claim-1' },
      },
      'POST /api/public/hotspot/account/claim': (call, nth) => claimAnswers[nth - 1],
      'GET /api/hotspot-account/bundles': ok([]),
    },
  );
  await page.waitForSelector('#app .kv b');
  assert.equal(
    await page.locator('#app .kv b').first().textContent(),
    HOSTILE,
    'offers marked as trials can be bought here',
  );
  await pay(page, '0712 345 789');
  assert.deepEqual(await waitingCard(page), {
    spinner: true,
    bold: 'Check your phone',
    muted: 'Enter your M-Pesa PIN.',
  });
  const buy = service.calls.find((call) => call.key === 'POST /api/public/payments/mpesa/stk-push-hotspot');
  assert.deepEqual(buy?.body, { tenantCode: 'ACME', planId: 'x1', phone: '254712345789', voucherOnly: true });
  assert.equal(buy?.authorization, undefined);

  const claim = 'POST /api/public/hotspot/account/claim';
  for (let check = 1; check <= 3; check += 1) await nextCheck(page, service, claim);
  assert.equal(await hash(page), '#/buy?plan=x1');
  assert.equal((await waitingCard(page)).bold, 'Check your phone');
  await nextCheck(page, service, claim);
  await page.waitForSelector('#app form.inline-form');
  assert.deepEqual(await stored(page, 'wifi'), { token: 'wifi-new', phone: '254700111222' });
  const claims = service.calls.filter((call) => call.key === claim);
  assert.equal(claims.length, 4);
  assert.deepEqual(claims[0].body, { checkoutRequestId: 'ws_CO_1', claimToken: 'claim-1' });
  assert.equal(claims[0].tenant, 'ACME');
  assert.equal(await page.evaluate(() => '__pwned' in window), false);
});

test('signed out: a claim without a token still ends the wait, signed out', async () => {
  const { page } = await openStubbed(
    {},
    {
      'POST /api/public/payments/mpesa/stk-push-hotspot': {
        status: 200,
        body: { success: true, checkoutRequestId: 'c', claimToken: 't', message: 'Prompt sent.' },
      },
      'POST /api/public/hotspot/account/claim': ok({}),
    },
  );
  await pay(page, '0712345789');
  await page.clock.runFor(CHECK_MS + 200);
  await page.waitForSelector('#app a[href="#/signin?mode=hotspot"]');
  assert.deepEqual(await toast(page), ['toast show', 'Paid. Your bundle is ready.']);
  assert.equal(await stored(page, 'wifi'), null);
});

test('without a claim token nothing is asked, and after 30 checks the payment is not seen yet', async () => {
  const { page, service } = await openStubbed(
    {},
    {
      'POST /api/public/payments/mpesa/stk-push-hotspot': {
        status: 200,
        body: { success: true, checkoutRequestId: 'c' },
      },
    },
  );
  await pay(page, '0712345789');
  const made = service.calls.length;
  await page.clock.runFor(29 * CHECK_MS + 200);
  assert.equal((await waitingCard(page)).bold, 'Check your phone');
  await page.clock.runFor(CHECK_MS);
  await page.waitForSelector('#waiting b:text-is("We haven\'t seen the payment yet")');
  assert.deepEqual(await waitingCard(page), {
    spinner: false,
    bold: "We haven't seen the payment yet",
    muted: 'If you paid, your code arrives by SMS in a few minutes.',
  });
  assert.deepEqual(await payButton(page), [false, 'Pay with M-Pesa']);
  assert.equal(service.calls.length, made, 'no request during the checks');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
});

test('a check failing otherwise ends the flow: an error toast and no more waiting, or sign-out on 401', async () => {
  /** @type {any[]} */
  const rows = [
    [
      'claim fails with 500',
      {},
      'POST /api/public/hotspot/account/claim',
      fail(500, 'The payment service failed.'),
      ['toast show bad', 'The payment service failed.'],
      '#/buy?plan=x1',
      null,
    ],
    [
      'bundle check fails with 503',
      { wifi: WIFI },
      'GET /api/hotspot-account/bundles',
      fail(503, 'Bundles are not available.'),
      ['toast show bad', 'Bundles are not available.'],
      '#/buy?plan=x1',
      WIFI,
    ],
    [
      'bundle check refused with 401',
      { wifi: WIFI },
      'GET /api/hotspot-account/bundles',
      fail(401, 'Expired'),
      ['toast show', 'Please sign in again.'],
      '#/signin?mode=hotspot',
      null,
    ],
  ];
  for (const [label, storage, route, answer, shown, address, wifiAfter] of rows) {
    const { page, service } = await openStubbed(storage, {
      'POST /api/public/payments/mpesa/stk-push-hotspot': {
        status: 200,
        body: { success: true, checkoutRequestId: 'c', claimToken: 't' },
      },
      // The count before the purchase loads fine; the checks fail.
      [route]: (call, nth) => (route.startsWith('GET') && nth === 1 ? ok([]) : answer),
    });
    await pay(page, '0712345789');
    await page.clock.runFor(CHECK_MS + 200);
    await page.waitForSelector('#toast.show');
    assert.deepEqual(await toast(page), shown, label);
    assert.equal(await hash(page), address, label);
    assert.deepEqual(await stored(page, 'wifi'), wifiAfter, label);
    const checks = service.count(route);
    await page.clock.runFor(3 * CHECK_MS);
    await quiet();
    assert.equal(service.count(route), checks, `${label}: no further check`);
    if (address.startsWith('#/buy')) {
      assert.deepEqual(
        await waitingCard(page),
        {
          spinner: false,
          bold: "We haven't seen the payment yet",
          muted: 'If you paid, your code arrives by SMS in a few minutes.',
        },
        label,
      );
      assert.deepEqual(await payButton(page), [false, 'Pay with M-Pesa'], label);
    }
  }
});

test('a refused purchase shows its message and starts no checks; leaving the screen ends them', async () => {
  const refused = await openStubbed(
    {},
    {
      'POST /api/public/payments/mpesa/stk-push-hotspot': fail(400, 'Enter a Safaricom number.'),
    },
  );
  await refused.page.waitForSelector('#app .btn.mpesa');
  await refused.page.fill('input[name="phone"]', '0712345789');
  await refused.page.click('#app .btn.mpesa');
  await refused.page.waitForSelector('#toast.show');
  assert.deepEqual(await toast(refused.page), ['toast show bad', 'Enter a Safaricom number.']);
  assert.deepEqual(
    await refused.page.$eval('#waiting', (/** @type {HTMLElement} */ area) => [area.hidden, area.childElementCount]),
    [true, 0],
  );
  const made = refused.service.calls.length;
  await refused.page.clock.runFor(3 * CHECK_MS);
  await quiet();
  assert.equal(refused.service.calls.length, made);

  const left = await openStubbed(
    {},
    {
      'POST /api/public/payments/mpesa/stk-push-hotspot': {
        status: 200,
        body: { success: true, checkoutRequestId: 'c', claimToken: 't' },
      },
      'POST /api/public/hotspot/account/claim': fail(400, 'Not yet'),
    },
  );
  await pay(left.page, '0712345789');
  await nextCheck(left.page, left.service, 'POST /api/public/hotspot/account/claim');
  await left.page.evaluate(() => {
    location.hash = '#/help';
  });
  await left.page.waitForSelector('#app h1:text-is("Help")');
  const claims = () => left.service.count('POST /api/public/hotspot/account/claim');
  const before = claims();
  await left.page.clock.runFor(5 * CHECK_MS);
  await quiet();
  assert.equal(claims(), before);
});

test('an offer the catalogue lacks leads to the hotspot screen; a failed catalogue fails the screen', async () => {
  for (const address of ['#/buy', '#/buy?plan=nope']) {
    const { page } = await openStubbed({}, {}, address);
    await page.waitForFunction(() => location.hash === '#/hotspot');
    await page.waitForSelector('#app h1:text-is("Hotspot Wi-Fi")');
  }
  const { page } = await openStubbed({}, { 'GET /api/public/hotspot-bundles': fail(500, 'Catalogue down.') });
  await page.waitForSelector('#app h1:text-is("Something went wrong")');
  assert.equal(await page.locator('#app .card p').textContent(), 'Catalogue down.');
});

test('signed in: only a bundle that was not there before ends the wait, even when the list before is unknown', async () => {
  const OLD = { id: 'b1', code: 'K7Q2M9', planName: 'Daily 1 GB', state: 'ACTIVE', maxDevices: 1, devices: [] };
  const NEW = { id: 'b2', code: 'T5R6W2', planName: 'Daily 1 GB', state: 'NOT_STARTED', maxDevices: 1, devices: [] };
  const BUNDLES = 'GET /api/hotspot-account/bundles';
  /**
   * The bundle answers in order, the load before the purchase first, and the check
   * that first sees the new bundle.
   * @type {[string, import('./support/stub-service.js').Answer[], number][]}
   */
  const rows = [
    ['the list before fails to load', [fail(500, 'Down.'), ok([OLD]), ok([OLD]), ok([OLD, NEW])], 3],
    ['the list before is out of reach', [ABORT, ok([OLD]), ok([OLD, NEW])], 2],
    ['the answer before holds no list', [ok(null), ok([OLD]), ok([OLD, NEW])], 2],
    ['an old bundle expires as the new one arrives', [ok([OLD]), ok([OLD]), ok([NEW])], 2],
  ];
  for (const [label, answers, seenAt] of rows) {
    const { page, service } = await openStubbed(
      { wifi: WIFI },
      {
        'POST /api/public/payments/mpesa/stk-push-hotspot': ok({ checkoutRequestId: 'c', message: 'Prompt sent.' }),
        [BUNDLES]: (call, nth) => answers[Math.min(nth, answers.length) - 1],
      },
    );
    await pay(page);
    for (let check = 1; check < seenAt; check += 1) {
      await nextCheck(page, service, BUNDLES);
      assert.equal(await hash(page), '#/buy?plan=x1', `${label}: check ${check} goes on waiting`);
      assert.equal((await waitingCard(page)).bold, 'Check your phone', label);
    }
    await page.clock.runFor(CHECK_MS);
    await page.waitForFunction(() => location.hash === '#/hotspot');
    assert.deepEqual(await toast(page), ['toast show', 'Paid. Your bundle is ready.'], label);
  }
});
