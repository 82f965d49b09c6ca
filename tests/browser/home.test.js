import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, storedKeys, toastShows, sheetParts } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok, fail } from './support/stub-service.js';
import { ACME, DEMO, HOME, HOSTILE, WIFI } from '../support/fixtures.js';

const REDIAL = 'POST /api/portal/redial';
const DAY = 86_400_000;

/** A zone-less East Africa time text, the way the platform writes it. */
const eastAfrica = (offset) => new Date(Date.now() + offset + 3 * 3_600_000).toISOString().slice(0, 19);

const suite = suiteForFile();

/** The overview as the customer reads it. */
const overview = (page) =>
  page.$eval('#app .screen', (screen) => {
    const text = (selector) => screen.querySelector(selector)?.textContent ?? null;
    return {
      header: [...(screen.querySelector('header.bar')?.children ?? [])].map((child) => child.className),
      heading: text('main h1.title'),
      panel: screen.querySelector('.status')?.className,
      pill: text('.status .pill'),
      plan: text('.status .plan'),
      speed: text('.status .sub'),
      due: text('.status .due'),
      note: text('p.note.warn'),
      actions: [...screen.querySelectorAll('.row2 > *')].map((action) => [
        action.tagName,
        action.className,
        action.getAttribute('href'),
        action.textContent,
      ]),
      cards: [...screen.querySelectorAll('a.card.link-card')].map((card) => [
        card.getAttribute('href'),
        card.querySelector('b')?.textContent,
        card.querySelector('small')?.textContent,
        card.lastElementChild?.tagName,
      ]),
      section: text('h2.section'),
      payments: [...screen.querySelectorAll('.card.list .row')].map((row) =>
        [...row.querySelectorAll('b, small')].map((part) => part.textContent),
      ),
      empty: text('.card.list p.muted.center.pad'),
      tab: text('nav.tabs a.on'),
    };
  });

test('the demo overview: status, note, actions, cards, payments, and a reconnect', async () => {
  const { page, pageErrors } = await suite.open({
    storage: { provider: DEMO, home: { ...HOME, fullName: 'Jane Mwikali' }, config: { features: {} } },
    hash: '#/home',
  });
  await page.waitForSelector('.status');
  const shown = await overview(page);
  const due = shown.due.match(/^Paid to (\d{1,2} \w+) · 3 days left$/);
  assert.ok(due, shown.due);
  assert.deepEqual(shown, {
    header: ['brand', 'iconbtn refresh'],
    heading: 'Hi Jane',
    panel: 'status on',
    pill: 'Online',
    plan: 'Home 10 Mbps',
    speed: '10 Mbps',
    due: shown.due,
    note: `Renew before ${due[1]} to stay connected.`,
    actions: [
      ['A', 'btn', '#/pay', 'Pay KES 2,000'],
      ['BUTTON', 'btn ghost', null, 'Reconnect'],
    ],
    cards: [
      ['#/router', 'My router', 'Signal is good · -19.4 dBm', 'svg'],
      ['#/dns', 'Safe browsing', 'On · 214 blocked today', 'svg'],
      ['#/plans', 'Change plan', 'Faster or cheaper plans', 'svg'],
    ],
    section: 'Recent payments',
    payments: shown.payments,
    empty: null,
    tab: 'Home',
  });
  assert.deepEqual(
    shown.payments.map(([amount, line]) => [amount, line]),
    [
      ['KES 2,000', 'M-Pesa · TJK4XY21QA'],
      ['KES 2,000', 'M-Pesa · SIL8MN02PW'],
      ['KES 2,000', 'M-Pesa · SHB3QZ77KD'],
    ],
  );
  // The overview replaces the stored switches with the ones it loaded.
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('kiv.config')).features.redial), true);
  assert.deepEqual(await page.$$eval('nav.tabs a', (links) => links.map((link) => link.textContent)), [
    'Home',
    'Usage',
    'Router',
    'Hotspot',
    'Help',
  ]);
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await page.click('#redial');
  await page.waitForSelector('.sheet');
  assert.deepEqual(await sheetParts(page), [
    ['', 'Reconnect?'],
    ['', 'Your internet drops for a few seconds while the router connects again. Use this if pages stop loading.'],
    ['btn ghost', 'Cancel'],
    ['btn', 'Reconnect'],
  ]);
  await page.click('.sheet button.btn:not(.ghost)');
  await toastShows(page, 'Reconnecting. Give it about 30 seconds.');
  await page.waitForFunction(
    () => !(/** @type {HTMLButtonElement | null} */ (document.querySelector('#redial'))?.disabled),
  );
  assert.equal(await page.textContent('#redial'), 'Reconnect');
  assert.deepEqual(pageErrors, []);
});

test('the six loads go out together; the optional ones fall back, hostile text stays text', async () => {
  const { page, app } = await suite.open({
    storage: { provider: ACME, home: { ...HOME, fullName: '' }, wifi: WIFI },
    hash: '#/help',
  });
  // Every answer waits until all six calls have arrived: a screen that loaded one
  // after another would never be drawn.
  let arrived = 0;
  /** @type {(value?: unknown) => void} */
  let release = () => {};
  const allArrived = new Promise((resolve) => {
    release = resolve;
  });
  const together = (reply) => async () => {
    arrived += 1;
    if (arrived === 6) release();
    await allArrived;
    return reply;
  };
  const { calls, count } = await stubService(page, {
    'GET /api/portal/config': together(
      ok({ features: { makePayment: false, redial: true, planChange: false, payments: true } }),
    ),
    'GET /api/portal/me': together(
      ok({
        fullName: `${HOSTILE} Otieno`,
        planName: HOSTILE,
        speedDownload: 0,
        subscriptionStatus: 'ACTIVE',
        subscriptionEnd: eastAfrica(-2 * DAY),
      }),
    ),
    'GET /api/portal/usage': together(fail(500, 'No usage today.')),
    'GET /api/portal/payments': together(
      ok([
        { amount: 1500.5, currency: '', provider: 'MPESA', ref: HOSTILE, date: eastAfrica(-DAY) },
        { amount: 30, currency: 'USD', method: 'Card', ref: 'R2', date: eastAfrica(-2 * DAY) },
        { amount: 10 },
        { amount: 4, ref: 'R4' },
        { amount: 5, ref: 'R5' },
      ]),
    ),
    'GET /api/portal/router': together(fail(401, 'Not yours.')),
    'GET /api/portal/dns': together(ok({ enabled: true })),
    [REDIAL]: (call, nth) => (nth === 1 ? fail(503, 'The line is busy.') : ok(null)),
  });
  await app.evaluate((app) => app.go('#/home'));
  await page.waitForSelector('.status');
  assert.equal(arrived, 6);
  assert.ok(calls.every((call) => call.authorization === 'Bearer home-token' && call.tenant === 'ACME'));

  const shown = await overview(page);
  assert.equal(shown.heading, 'Hi <img');
  assert.deepEqual([shown.panel, shown.pill, shown.plan, shown.speed], ['status on', 'Online', HOSTILE, null]);
  assert.match(shown.due, /^Ended \d{1,2} \w+$/);
  assert.equal(shown.note, 'Your internet is off until you renew.');
  assert.deepEqual(shown.actions, [['BUTTON', 'btn ghost', null, 'Reconnect']]);
  assert.deepEqual(
    shown.cards,
    [['#/dns', 'Safe browsing', 'On · 0 blocked today', 'svg']],
    'a refused router call only leaves its card out',
  );
  assert.deepEqual(
    shown.payments.map(([amount, line]) => [amount, line]),
    [
      ['KES 1,501', `MPESA · ${HOSTILE}`],
      ['USD 30', 'Card · R2'],
      ['KES 10', ' · '],
    ],
  );
  assert.equal(await page.locator('#app img').count(), 0);
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  assert.deepEqual(
    await storedKeys(page),
    ['kiv.config', 'kiv.home', 'kiv.lastKnown', 'kiv.provider', 'kiv.wifi'],
    'a failed optional load signs nobody out',
  );

  await page.click('#redial');
  await page.click('.sheet button.btn.ghost');
  assert.equal(await page.locator('.sheet').count(), 0);
  assert.equal(count(REDIAL), 0, 'cancel sends nothing');
  await page.click('#redial');
  await page.click('.sheet button.btn:not(.ghost)');
  await toastShows(page, 'The line is busy.');
  assert.equal(await page.$eval('#toast', (element) => element.className), 'toast show bad');
  await page.waitForFunction(
    () => !(/** @type {HTMLButtonElement | null} */ (document.querySelector('#redial'))?.disabled),
  );
  assert.equal(await page.textContent('#redial'), 'Reconnect');
  await page.click('#redial');
  await page.click('.sheet button.btn:not(.ghost)');
  await toastShows(page, 'Reconnecting. Give it about 30 seconds.');
  assert.equal(count(REDIAL), 2);
});

test('the overview with the switches off, offline, no payments and no paid-to date', async () => {
  const { page, app } = await suite.open({
    storage: { provider: ACME, home: { ...HOME, fullName: '' } },
    hash: '#/help',
  });
  await stubService(page, {
    'GET /api/portal/config': ok({ features: { payments: true } }),
    'GET /api/portal/me': ok({ subscriptionStatus: 'ACTIVE', planName: '' }),
    'GET /api/portal/usage': ok({ currentlyOnline: false }),
    'GET /api/portal/payments': ok([]),
    'GET /api/portal/router': ok({ signal: 'excellent' }),
  });
  await app.evaluate((app) => app.go('#/home'));
  await page.waitForSelector('.status');
  const shown = await overview(page);
  assert.deepEqual(
    [
      shown.heading,
      shown.panel,
      shown.pill,
      shown.plan,
      shown.due,
      shown.note,
      shown.actions,
      shown.cards,
      shown.empty,
    ],
    [
      'Hi',
      'status off',
      'Offline',
      'No plan',
      '',
      null,
      [],
      [['#/router', 'My router', 'Router', 'svg']],
      'No payments yet.',
    ],
  );
  assert.equal(
    await page.$eval('.row2', (row) => row.childNodes.length),
    0,
    'an empty action row holds nothing at all',
  );
});

test('the overview draws fresh data from its refresh control or F5, without reloading the page', async () => {
  const { page, app, pageErrors } = await suite.open({ storage: { provider: ACME, home: HOME }, hash: '#/help' });
  const service = await stubService(page, {
    'GET /api/portal/config': ok({ features: {} }),
    'GET /api/portal/me': (call, nth) => ok({ subscriptionStatus: 'ACTIVE', planName: `Plan ${nth}` }),
    'GET /api/portal/usage': ok({ currentlyOnline: true }),
  });
  await app.evaluate((app) => app.go('#/home'));
  await page.waitForSelector('.status .plan:text-is("Plan 1")');
  assert.equal(await page.getAttribute('header.bar button.refresh', 'aria-label'), 'Refresh');
  await page.evaluate(() => Object.assign(window, { samePage: true }));

  await page.click('header.bar button.refresh');
  await page.waitForSelector('.status .plan:text-is("Plan 2")');
  assert.equal(await page.evaluate(() => document.activeElement?.className), 'iconbtn refresh');
  await page.keyboard.press('F5');
  await page.waitForSelector('.status .plan:text-is("Plan 3")');
  assert.equal(await page.evaluate(() => 'samePage' in window), true, 'F5 redrew the screen, not the page');
  assert.equal(service.count('GET /api/portal/config'), 3, 'each drawing loads everything again');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
  assert.deepEqual(pageErrors, []);
});

test('without a home session the overview sends the customer to home sign-in', async () => {
  const { page } = await suite.open({ storage: { provider: DEMO, wifi: WIFI }, hash: '#/home' });
  await page.waitForFunction(() => location.hash === '#/signin?mode=home');
  await page.waitForSelector('#f1');
});

test('a home screen whose load is refused signs out only the home session; other failures show the error page', async () => {
  const screens = [
    // address, the calls the screen cannot do without
    ['#/home', ['GET /api/portal/config', 'GET /api/portal/me']],
    ['#/pay', ['GET /api/portal/me']],
    ['#/plans', ['GET /api/portal/me', 'GET /api/portal/plans']],
    ['#/usage', ['GET /api/portal/usage']],
  ];
  for (const [address, needed] of screens) {
    for (const failing of /** @type {string[]} */ (needed)) {
      for (const [status, expected] of /** @type {[number, string][]} */ ([
        [401, 'sign-in'],
        [503, 'error page'],
      ])) {
        const label = `${address} ${failing} ${status}`;
        const { page, app } = await suite.open({
          storage: { provider: ACME, home: HOME, wifi: WIFI, config: {} },
          hash: '#/help',
        });
        /** @type {Record<string, any>} */
        const answers = {
          'GET /api/portal/config': ok({ features: {} }),
          'GET /api/portal/me': ok({ planName: 'Home 10 Mbps', planId: 'p1' }),
          'GET /api/portal/plans': ok([]),
          'GET /api/portal/usage': ok({ bytesUsed: 1 }),
          [failing]: fail(status, 'The portal is resting.'),
        };
        await stubService(page, answers);
        await app.evaluate((app, address) => app.go(address), address);
        if (expected === 'sign-in') {
          await page.waitForFunction(() => location.hash === '#/signin?mode=home');
          await toastShows(page, 'Please sign in again.');
          assert.deepEqual(await storedKeys(page), ['kiv.provider', 'kiv.wifi'], label);
        } else {
          await page.waitForSelector('h1:text-is("Something went wrong")');
          assert.equal(await page.textContent('#app .card p'), 'The portal is resting.', label);
          assert.equal(await page.textContent('#retry'), 'Try again', label);
          assert.deepEqual(await storedKeys(page), ['kiv.config', 'kiv.home', 'kiv.provider', 'kiv.wifi'], label);
        }
        await page.context().close();
      }
    }
  }
});

test('a home screen sent no record to draw from shows the page’s own failure text with Try again', async () => {
  const DEFAULT = 'Something went wrong. Please try again.';
  const drawable = {
    'GET /api/portal/config': ok({ features: {} }),
    'GET /api/portal/me': ok({ planName: 'Home 10 Mbps', planId: 'p1', subscriptionEnd: '2030-03-13T10:00:00' }),
    'GET /api/portal/plans': ok([{ id: 'p1', planName: 'Home 10 Mbps', price: 2000 }]),
    'GET /api/portal/usage': ok({ bytesUsed: 1, recentSessions: [] }),
  };
  /** @type {[string, string, unknown][]} address, the call, the data of its success answer */
  const rows = [
    ['#/home', 'GET /api/portal/me', null],
    ['#/home', 'GET /api/portal/me', []],
    ['#/home', 'GET /api/portal/config', null],
    ['#/pay', 'GET /api/portal/me', null],
    ['#/pay', 'GET /api/portal/me', 'Home 10 Mbps'],
    ['#/plans', 'GET /api/portal/me', null],
    ['#/plans', 'GET /api/portal/plans', null],
    ['#/plans', 'GET /api/portal/plans', { content: [] }],
    ['#/plans', 'GET /api/portal/plans', [null]],
    ['#/usage', 'GET /api/portal/usage', null],
    ['#/usage', 'GET /api/portal/usage', 42],
    ['#/usage', 'GET /api/portal/usage', { bytesUsed: 1, recentSessions: { content: [] } }],
  ];
  const { page, app, pageErrors } = await suite.open({
    storage: { provider: ACME, home: HOME, config: {} },
    hash: '#/help',
  });
  const service = await stubService(page, { ...drawable });
  for (const [address, call, data] of rows) {
    const label = `${address} with ${call} answering ${JSON.stringify(data)}`;
    Object.assign(service.answers, drawable, { [call]: ok(data) });
    await app.evaluate((app, address) => app.go(address), address);
    await page.waitForSelector('h1:text-is("Something went wrong")');
    assert.equal(await page.textContent('#app .card p'), DEFAULT, label);
    assert.equal(await page.textContent('#retry'), 'Try again', label);

    service.answers[call] = drawable[call];
    await page.click('#retry');
    await page.waitForSelector('#app .screen:not(:has(#retry))');
    assert.equal(await page.evaluate(() => location.hash), address, `${label}: Try again draws the screen`);
    await app.evaluate((app) => app.go('#/help'));
    await page.waitForSelector('#app h1:text-is("Help")');
  }
  assert.deepEqual(pageErrors, []);
});
