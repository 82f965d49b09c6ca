// The overviews drawn from what they saw last: at once on a start, then replaced in
// place by the service's answers; again under the offline banner when the service
// cannot be reached, until the connection is back. Only the provider and the account
// or Wi-Fi session that loaded them ever see them, and payments never use them.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle, stored, toastShows } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok, ABORT } from './support/stub-service.js';
import { ACME, DEMO, HOME, WIFI, signedIn } from '../support/fixtures.js';

const suite = suiteForFile();

const MINUTE = 60_000;
const FEATURES = {
  makePayment: true,
  redial: true,
  planChange: true,
  payments: true,
  router: true,
  safeBrowsing: true,
};
const ME = 'GET /api/portal/me';
const CATALOGUE = 'GET /api/public/hotspot-bundles';
const BUNDLES = 'GET /api/hotspot-account/bundles';

/** A zone-less East Africa time text, the way the platform writes it. */
const eastAfrica = (offset) => new Date(Date.now() + offset + 3 * 3_600_000).toISOString().slice(0, 19);

/** What the home overview saw five minutes ago. */
const HOME_SEEN = {
  me: {
    planName: 'Home 10 Mbps',
    price: 2000,
    subscriptionStatus: 'ACTIVE',
    subscriptionEnd: eastAfrica(9 * 86_400_000),
  },
  usage: { currentlyOnline: true },
  payments: [{ amount: 2000, method: 'M-Pesa', ref: 'OLD1', date: eastAfrica(-86_400_000) }],
  router: { signal: 'good', rxPowerDbm: -19.4 },
  dns: { enabled: true, stats: { blockedToday: 5 } },
};
/** The service's answers now. */
const HOME_NOW = {
  'GET /api/portal/config': ok({ features: FEATURES }),
  [ME]: ok({ planName: 'Home 20 Mbps', price: 2500, phone: '254712345789', subscriptionStatus: 'ACTIVE' }),
  'GET /api/portal/usage': ok({ currentlyOnline: true }),
  'GET /api/portal/payments': ok([]),
  'GET /api/portal/router': ok({ signal: 'weak' }),
  'GET /api/portal/dns': ok({ enabled: false }),
};

const OFFER = { id: 'x1', planName: 'Day pass', price: 50, currency: 'KES' };
const HOTSPOT_SEEN = {
  offers: [OFFER],
  bundles: [{ id: 'b1', planName: 'Week', code: 'OLD111', state: 'NOT_STARTED' }],
  receipts: [],
};
const HOTSPOT_NOW = {
  [CATALOGUE]: ok([{ ...OFFER, price: 60 }]),
  [BUNDLES]: ok([{ id: 'b2', planName: 'Month', code: 'NEW222', state: 'NOT_STARTED' }]),
  'GET /api/hotspot-account/purchases': ok({ content: [] }),
};

/**
 * Local storage holding what an overview saw, owned as the page would own it.
 * @param {Record<string, unknown>} storage the provider and sessions
 * @param {{home?: object, hotspot?: object}} seen answers by mode
 * @param {{provider?: string, account?: string, session?: string | null}} [owner] stands in for the owner
 */
function withSeen(storage, seen, owner = {}) {
  const provider = /** @type {{code: string}} */ (storage.provider).code;
  const at = Date.now() - 5 * MINUTE;
  /** @type {Record<string, unknown>} */
  const lastKnown = {};
  if (seen.home) {
    const account = /** @type {{username: string}} */ (storage.home).username;
    lastKnown.home = { owner: { provider, account, ...owner }, at, answers: seen.home };
  }
  if (seen.hotspot) {
    const wifi = /** @type {{token: string} | undefined} */ (storage.wifi);
    lastKnown.hotspot = { owner: { provider, session: wifi?.token ?? null, ...owner }, at, answers: seen.hotspot };
  }
  return { ...storage, lastKnown };
}

/** A gate the stub's answers wait at until the test opens it. */
function gate() {
  /** @type {(value?: unknown) => void} */
  let open = () => {};
  const opened = new Promise((resolve) => {
    open = resolve;
  });
  return { open, after: (outcome) => () => opened.then(() => outcome) };
}

/**
 * The answers, each given only once the gate opens.
 * @param {Record<string, any>} answers
 * @param {ReturnType<typeof gate>} held
 */
const heldAnswers = (answers, held) =>
  Object.fromEntries(Object.entries(answers).map(([key, outcome]) => [key, held.after(outcome)]));

/**
 * Starts the page again at `hash`, as the app starts: a new document, with what
 * storage holds now and the test's stubs still in place.
 * @param {import('playwright-core').Page} page
 * @param {string} hash
 */
async function restartAt(page, hash) {
  await Promise.all([
    page.waitForEvent('load'),
    page.evaluate((hash) => {
      history.replaceState(null, '', hash);
      location.reload();
    }, hash),
  ]);
}

/** The "Updated …" marking and the offline banner, as the customer reads them. */
const marks = (page) =>
  page.evaluate(() => ({
    updated: [...document.querySelectorAll('[data-last-known]')].map((element) => element.textContent),
    offline: [...document.querySelectorAll('[data-offline]')].map((element) => [
      element.getAttribute('role'),
      element.querySelector('p')?.textContent,
      element.querySelector('button')?.textContent,
    ]),
  }));

const UPDATED = /^Updated (yesterday )?\d\d:\d\d$/;
const OFFLINE = /^You're offline\. Showing what we saw (yesterday )?at \d\d:\d\d\.$/;

test('a start draws what the overview saw at once, then the answers in its place, focus, scroll and typing kept', async () => {
  const rows = [
    {
      name: 'home',
      storage: withSeen(signedIn(ACME, FEATURES), { home: HOME_SEEN }),
      answers: HOME_NOW,
      seen: ['.status .plan', 'Home 10 Mbps'],
      fresh: ['.status .plan', 'Home 20 Mbps'],
      // The customer has tabbed to the router card and scrolled down to it.
      act: async (page) => {
        await page.focus('a[href="#/router"]');
        await page.evaluate(() => window.scrollTo(0, 120));
      },
      kept: async (page) => {
        assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('href')), '#/router');
        assert.equal(await page.evaluate(() => window.scrollY), 120);
        assert.equal((await stored(page, 'lastKnown')).home.answers.me.planName, 'Home 20 Mbps');
      },
    },
    {
      name: 'hotspot',
      storage: withSeen({ provider: ACME, wifi: WIFI }, { hotspot: HOTSPOT_SEEN }),
      answers: HOTSPOT_NOW,
      seen: ['.bundle .code', 'OLD111'],
      fresh: ['.bundle .code', 'NEW222'],
      // The customer has started typing a voucher.
      act: async (page) => {
        await page.focus('#voucher input');
        await page.keyboard.type('WX4');
        await page.evaluate(() => window.scrollTo(0, 80));
      },
      kept: async (page) => {
        assert.deepEqual(
          await page.$eval('#voucher input', (input) => [
            input === document.activeElement,
            /** @type {HTMLInputElement} */ (input).value,
            /** @type {HTMLInputElement} */ (input).selectionStart,
          ]),
          [true, 'WX4', 3],
        );
        assert.equal(await page.evaluate(() => window.scrollY), 80);
        assert.equal((await stored(page, 'lastKnown')).hotspot.answers.bundles[0].code, 'NEW222');
      },
    },
  ];
  for (const row of rows) {
    const { page, pageErrors } = await suite.open({ storage: row.storage, hash: '#/help' });
    await page.setViewportSize({ width: 360, height: 420 });
    const held = gate();
    const service = await stubService(page, heldAnswers(row.answers, held));
    await restartAt(page, `#/${row.name}`);

    await page.waitForSelector(`${row.seen[0]}:text-is("${row.seen[1]}")`);
    const shown = await marks(page);
    assert.equal(shown.updated.length, 1, row.name);
    assert.match(shown.updated[0], UPDATED, row.name);
    assert.deepEqual(shown.offline, [], row.name);
    assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] }, `${row.name}: the marked screen`);
    await row.act(page);
    assert.ok(service.calls.length > 0, `${row.name}: the service is asked at once`);

    held.open();
    await page.waitForSelector(`${row.fresh[0]}:text-is("${row.fresh[1]}")`);
    assert.deepEqual(await marks(page), { updated: [], offline: [] }, `${row.name}: nothing marked once fresh`);
    await row.kept(page);
    assert.equal(await page.evaluate(() => location.hash), `#/${row.name}`);
    assert.deepEqual(pageErrors, [], row.name);
    await page.context().close();
  }
});

test('what another provider, account or Wi-Fi session saw is never drawn', async () => {
  const home = signedIn(ACME, FEATURES);
  const hotspot = { provider: ACME, wifi: WIFI };
  /** @type {[string, string, Record<string, unknown>][]} */
  const rows = [
    [
      'another provider’s account of the same name',
      '#/home',
      withSeen(home, { home: HOME_SEEN }, { provider: 'OTHER' }),
    ],
    ['another account at the same provider', '#/home', withSeen(home, { home: HOME_SEEN }, { account: '0003' })],
    [
      'the hotspot of another Wi-Fi session',
      '#/hotspot',
      withSeen(hotspot, { hotspot: HOTSPOT_SEEN }, { session: 'claim' }),
    ],
    ['the hotspot as seen signed out', '#/hotspot', withSeen(hotspot, { hotspot: HOTSPOT_SEEN }, { session: null })],
    [
      'the hotspot of another provider',
      '#/hotspot',
      withSeen(hotspot, { hotspot: HOTSPOT_SEEN }, { provider: 'OTHER' }),
    ],
  ];
  for (const [label, hash, storage] of rows) {
    const { page } = await suite.open({ storage, hash: '#/help' });
    const held = gate();
    await stubService(page, heldAnswers({ ...HOME_NOW, ...HOTSPOT_NOW }, held));
    await restartAt(page, hash);
    await settle(page);
    assert.equal(await page.locator('#app .screen').count(), 0, `${label}: nothing drawn before the answers`);
    held.open();
    await page.waitForSelector('#app .screen');
    const text = await page.textContent('#app');
    assert.ok(!text?.includes('Home 10 Mbps') && !text?.includes('OLD111'), label);
    assert.deepEqual(await marks(page), { updated: [], offline: [] }, label);
    await page.context().close();
  }
});

test('offline: the banner over what was seen, its retry, the online event, and nothing sent again', async () => {
  const { page } = await suite.open({
    storage: withSeen(signedIn(ACME, FEATURES), { home: HOME_SEEN }),
    hash: '#/help',
  });
  const service = await stubService(page, {});
  await restartAt(page, '#/home');
  await page.waitForSelector('[data-offline]');
  const shown = await marks(page);
  assert.match(shown.updated[0], UPDATED, 'still marked with when it was seen');
  assert.equal(shown.offline.length, 1);
  assert.deepEqual([shown.offline[0][0], shown.offline[0][2]], ['status', 'Try again']);
  assert.match(String(shown.offline[0][1]), OFFLINE);
  assert.equal(await page.textContent('.status .plan'), 'Home 10 Mbps');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] }, 'the offline screen');

  // An action that needs the service says it cannot reach it, and is not kept for later.
  await page.click('#redial');
  await page.click('.sheet button.btn:not(.ghost)');
  await toastShows(page, "We couldn't reach your provider. Check your connection and try again.");

  // Retry while still out of reach: asked again, the banner stays, and so does the focus.
  const asked = service.count(ME);
  await page.focus('[data-offline] button');
  await page.keyboard.press('Enter');
  await service.called(ME, asked + 1);
  await page.waitForFunction(
    () => document.activeElement?.closest('[data-offline]') && !document.querySelector('[aria-busy]'),
  );
  assert.equal((await marks(page)).offline.length, 1);

  // Retry with the service back: the answers replace it all and the heading takes the focus.
  Object.assign(service.answers, HOME_NOW);
  await page.focus('[data-offline] button');
  await page.keyboard.press('Enter');
  await page.waitForSelector('.status .plan:text-is("Home 20 Mbps")');
  assert.deepEqual(await marks(page), { updated: [], offline: [] });
  assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'H1');

  // Out of reach on a later visit: what was just seen, under the banner; the web view's
  // online event draws it afresh.
  for (const key of Object.keys(HOME_NOW)) service.answers[key] = ABORT;
  await page.evaluate(() => {
    location.hash = '#/help';
  });
  await page.waitForSelector('#out-home');
  await page.evaluate(() => {
    location.hash = '#/home';
  });
  await page.waitForSelector('[data-offline]');
  assert.equal(await page.textContent('.status .plan'), 'Home 20 Mbps');
  Object.assign(service.answers, HOME_NOW, { 'GET /api/portal/me': ok({ planName: 'Home 40 Mbps' }) });
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  await page.waitForSelector('.status .plan:text-is("Home 40 Mbps")');
  assert.deepEqual(await marks(page), { updated: [], offline: [] });
  assert.equal(service.count('POST /api/portal/redial'), 1, 'the reconnect that failed is never sent again');
  await page.context().close();
});

test('nothing known and no answer: the screen says so and comes back by itself', async () => {
  const { page } = await suite.open({ storage: signedIn(ACME, FEATURES), hash: '#/help' });
  const service = await stubService(page, {});
  await page.evaluate(() => {
    location.hash = '#/home';
  });
  await page.waitForSelector('h1:text-is("Something went wrong")');
  assert.equal(await page.locator('#app [data-offline] #retry').count(), 1);
  Object.assign(service.answers, HOME_NOW);
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  await page.waitForSelector('.status .plan:text-is("Home 20 Mbps")');

  // Signed out of the hotspot, the screen is drawn without its offers, as when the
  // catalogue fails, and says why.
  await page.evaluate(() => {
    location.hash = '#/hotspot';
  });
  await page.waitForSelector('[data-offline]');
  assert.deepEqual(await marks(page), { updated: [], offline: [['status', "You're offline.", 'Try again']] });
  assert.equal(await page.textContent('.card.list'), 'No bundles on sale right now.');
  Object.assign(service.answers, HOTSPOT_NOW);
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  await page.waitForSelector('a[href="#/buy?plan=x1"]');
  assert.deepEqual(await marks(page), { updated: [], offline: [] });
  await page.context().close();
});

test('offline, a focus of the window asks again at most once a minute', async () => {
  const { page } = await suite.open({
    storage: withSeen({ provider: ACME, wifi: WIFI }, { hotspot: HOTSPOT_SEEN }),
    hash: '#/help',
    clock: true,
  });
  const service = await stubService(page, {});
  await restartAt(page, '#/hotspot');
  await page.waitForSelector('[data-offline]');
  const focus = () => page.evaluate(() => window.dispatchEvent(new Event('focus')));
  const before = service.count(BUNDLES);

  await focus();
  await service.called(BUNDLES, before + 1);
  await page.waitForSelector('[data-offline]');
  await page.clock.fastForward(MINUTE - 1000);
  await focus();
  await settle(page);
  assert.equal(service.count(BUNDLES), before + 1, 'not again within the minute');

  Object.assign(service.answers, HOTSPOT_NOW);
  await page.clock.fastForward(1000);
  await focus();
  await page.waitForSelector('.bundle .code:text-is("NEW222")');
  assert.deepEqual(await marks(page), { updated: [], offline: [] });
  await focus();
  await settle(page);
  assert.equal(service.count(BUNDLES), before + 2, 'a screen that is not offline is not asked again');
  await page.context().close();
});

test('payments take their amount from fresh answers, never from what an overview saw', async () => {
  // A renewal from the overview drawn from what it saw: the amount comes from the
  // renewal screen's own answer.
  {
    const { page } = await suite.open({
      storage: withSeen(signedIn(ACME, FEATURES), { home: HOME_SEEN }),
      hash: '#/help',
    });
    const held = gate();
    const service = await stubService(page, {
      ...HOME_NOW,
      [ME]: held.after(HOME_NOW[ME]),
      'POST /api/portal/pay': ok({}),
    });
    await restartAt(page, '#/home');
    await page.waitForSelector('[data-last-known]');
    assert.equal(await page.textContent('a[href="#/pay"]'), 'Pay KES 2,000');
    await page.click('a[href="#/pay"]');
    held.open();
    await page.waitForSelector('#payf');
    assert.equal(await page.inputValue('input[name="amount"]'), '2500');
    await page.click('#payf button');
    await service.called('POST /api/portal/pay');
    assert.equal(service.calls.find((call) => call.key === 'POST /api/portal/pay')?.body.amount, 2500);
    await page.context().close();
  }
  // Offline, neither the renewal nor the bundle screen opens on what was seen.
  /** @type {[Record<string, unknown>, string, string, string][]} */
  const offline = [
    [withSeen(signedIn(ACME, FEATURES), { home: HOME_SEEN }), '#/home', 'a[href="#/pay"]', '#payf'],
    [
      withSeen({ provider: ACME, wifi: WIFI }, { hotspot: HOTSPOT_SEEN }),
      '#/hotspot',
      'a[href="#/buy?plan=x1"]',
      '#buy',
    ],
  ];
  for (const [storage, start, link, screen] of offline) {
    const { page } = await suite.open({ storage, hash: '#/help' });
    const service = await stubService(page, {});
    await restartAt(page, start);
    await page.waitForSelector('[data-offline]');
    await page.click(link);
    await page.waitForSelector('h1:text-is("Something went wrong")');
    assert.equal(await page.locator(screen).count(), 0, start);
    assert.ok(
      service.calls.every((call) => call.key.startsWith('GET ')),
      `${start}: nothing but reads went out`,
    );
    await page.context().close();
  }
  // A bundle bought from the hotspot screen drawn from what it saw: the price is the
  // catalogue's of now, and the purchase names the bundle only.
  {
    const { page } = await suite.open({
      storage: withSeen({ provider: ACME, wifi: WIFI }, { hotspot: HOTSPOT_SEEN }),
      hash: '#/help',
    });
    const held = gate();
    const service = await stubService(page, {
      ...HOTSPOT_NOW,
      [CATALOGUE]: held.after(HOTSPOT_NOW[CATALOGUE]),
      'POST /api/public/payments/mpesa/stk-push-hotspot': ok({ checkoutRequestId: 'ws_1' }),
    });
    await restartAt(page, '#/hotspot');
    await page.waitForSelector('[data-last-known]');
    assert.equal(await page.textContent('a[href="#/buy?plan=x1"] .price'), 'KES 50');
    await page.click('a[href="#/buy?plan=x1"]');
    held.open();
    await page.waitForSelector('#buy');
    assert.equal(await page.textContent('.kv:nth-child(2) b'), 'KES 60');
    await page.fill('#buy input', '0712345789');
    await page.click('#buy button');
    await service.called('POST /api/public/payments/mpesa/stk-push-hotspot');
    const body = service.calls.find((call) => call.key === 'POST /api/public/payments/mpesa/stk-push-hotspot')?.body;
    assert.deepEqual(Object.keys(body).sort(), ['phone', 'planId', 'tenantCode', 'voucherOnly']);
    await page.context().close();
  }
});

test('the demo starts from what it saw, marked, and answers over it', async () => {
  const storage = withSeen(signedIn(DEMO, FEATURES), {
    home: { ...HOME_SEEN, me: { ...HOME_SEEN.me, planName: 'Seen before' } },
  });
  const { page } = await suite.open({ storage, hash: '#/help' });
  // Every drawing's plan line and marking, as the screen changes.
  await page.addInitScript(() => {
    /** @type {any} */ (window).drawings = [];
    new MutationObserver(() => {
      const plan = document.querySelector('.status .plan')?.textContent;
      if (plan) /** @type {any} */ (window).drawings.push([plan, !!document.querySelector('[data-last-known]')]);
    }).observe(document, { childList: true, subtree: true });
  });
  await restartAt(page, '#/home');
  await page.waitForSelector('.status .plan:text-is("Home 10 Mbps")');
  const drawings = await page.evaluate(() => /** @type {any} */ (window).drawings);
  assert.deepEqual(drawings[0], ['Seen before', true]);
  assert.deepEqual(drawings.at(-1), ['Home 10 Mbps', false]);
  assert.deepEqual(await marks(page), { updated: [], offline: [] });
  await page.context().close();
});
