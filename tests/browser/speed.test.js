import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { startDownloadServer } from './support/download-server.js';
import { stubService, ok, fail } from './support/stub-service.js';
import { DEMO, signedIn } from '../support/fixtures.js';
import { sleep } from '../support/wait.js';

const SPEED_HOST = 'speed.cloudflare.com';
const START = 'POST /api/portal/router/speedtest';
const POLL = 'GET /api/portal/router/speedtest';
const COULD_NOT_FINISH = "The router couldn't finish the test. Try again in a few minutes, or use the phone test.";
const STOPPED = 'The router test stopped. Try again later.';

/** @type {Awaited<ReturnType<typeof startDownloadServer>>} */
let downloads;
const suite = suiteForFile(async () => {
  downloads = await startDownloadServer(SPEED_HOST);
  return { browserArgs: downloads.browserArgs };
});
after(() => downloads?.stop());

/** @param {import('playwright-core').Page} page */
const screen = (page) =>
  page.evaluate(() => ({
    status: document.querySelector('#speed-status')?.textContent,
    value: document.querySelector('#speed-value')?.textContent,
  }));

/** @param {import('playwright-core').Page} page */
const buttons = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('.content .stack button')].map((button) => [button.className, button.textContent]),
  );

/** @param {import('playwright-core').Page} page */
async function pauseClock(page) {
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
}

/**
 * Moves the paused clock on in small steps until `done` holds, giving the page real
 * time between steps to receive answers from the test's routes.
 * @param {import('playwright-core').Page} page
 * @param {() => boolean | Promise<boolean>} done
 */
async function advanceUntil(page, done, step = 100, limit = 10_000) {
  for (let spent = 0; !(await done()); spent += step) {
    if (spent >= limit) throw new Error(`still waiting after ${limit} ms of page time`);
    await page.clock.runFor(step);
    await sleep(10);
  }
}

/**
 * Keeps, in the page, the page-clock times at which each router test call (the start
 * and every poll) was sent and its answer read, so waits are measured in page time
 * whatever real time the test's routes take.
 * @param {import('playwright-core').Page} page
 */
async function recordRouterTestTimes(page) {
  await page.evaluate(() => {
    /** @type {{sentAt: number, answeredAt?: number}[]} */
    const times = [];
    /** @type {any} */ (window).routerTestTimes = times;
    const pageFetch = window.fetch.bind(window);
    window.fetch = async (address, init) => {
      if (!String(address).endsWith('/portal/router/speedtest')) return pageFetch(address, init);
      /** @type {{sentAt: number, answeredAt?: number}} */
      const call = { sentAt: Date.now() };
      times.push(call);
      const response = await pageFetch(address, init);
      const body = await response.text();
      return /** @type {any} */ ({
        status: response.status,
        text: async () => {
          call.answeredAt = Date.now();
          return body;
        },
      });
    };
  });
}

/**
 * Opens the speed screen of a router that can run the test, the page's clock paused.
 * @param {Record<string, import('./support/stub-service.js').Answer>} answers
 */
async function openRouterTest(answers) {
  const { page } = await suite.open({ storage: signedIn(), hash: '#/help', clock: true });
  const service = await stubService(page, { 'GET /api/portal/router': ok({ canSpeedTest: true }), ...answers });
  await page.evaluate(() => (location.hash = '#/speed'));
  await page.waitForSelector('#router-test');
  await pauseClock(page);
  return { page, service };
}

/**
 * @param {import('playwright-core').Page} page
 * @param {{status: string, value: string}} expected
 */
async function waitForScreen(page, expected) {
  await page.waitForFunction(
    ({ status, value }) =>
      document.querySelector('#speed-status')?.textContent === status &&
      document.querySelector('#speed-value')?.textContent === value,
    expected,
  );
}

test('the demo line: both tests offered, the router test polls until done and compares with the plan', async () => {
  const { page, pageErrors, outsideRequests } = await suite.open({
    storage: signedIn(DEMO),
    hash: '#/speed',
    clock: true,
  });
  assert.equal(await page.textContent('h1'), 'Speed test');
  assert.equal(await page.getAttribute('.bar a.iconbtn', 'href'), '#/router');
  assert.equal(await page.locator('.tabs').count(), 0);
  assert.deepEqual(await screen(page), { status: 'Tap a test to start', value: '–' });
  assert.equal(await page.textContent('.card small'), 'Mbps download · your plan is 10 Mbps');
  assert.deepEqual(await buttons(page), [
    ['btn', 'Test the line (on the router)'],
    ['btn ghost', 'Test on this phone'],
  ]);
  assert.equal(
    await page.textContent('.hint'),
    "The router test shows what reaches your house. The phone test also includes your Wi-Fi, so it's lower far from the router.",
  );
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await pauseClock(page);
  await page.click('#router-test');
  assert.deepEqual(await screen(page), { status: 'Testing on the router…', value: '…' });
  assert.equal(await page.getAttribute('#router-test', 'aria-busy'), 'true');
  // The demo router finishes 7 s after the start; polls come every 3 s.
  await page.clock.runFor(15_000);
  assert.deepEqual(await screen(page), { status: 'Router test · That matches your plan.', value: '9.6' });
  assert.equal(await page.textContent('#router-test'), 'Test the line (on the router)');
  assert.equal(await page.isDisabled('#router-test'), false);
  assert.deepEqual(pageErrors, []);
  assert.deepEqual(outsideRequests, []);
});

test('without a router that can test, or without its record, only the phone test is offered, as the primary button', async () => {
  const { page, app } = await suite.open({ storage: signedIn(), hash: '#/help' });
  const service = await stubService(page, {
    'GET /api/portal/router': ok({ model: 'HG8145V5', canSpeedTest: false }),
    'GET /api/portal/me': ok({ planName: 'Home 10', speedDownload: 0 }),
  });
  /** @type {any[]} */
  const cases = [
    ['canSpeedTest false', ok({ model: 'HG8145V5', canSpeedTest: false })],
    ['canSpeedTest missing', ok({ model: 'HG8145V5' })],
    ['router record fails', fail(500, 'Router unreachable.')],
    ['router record refused', fail(401, 'Expired.')],
  ];
  for (const [label, answer] of cases) {
    service.answers['GET /api/portal/router'] = answer;
    await app.evaluate((app) => app.go('#/speed'));
    await page.waitForSelector('#phone-test');
    assert.deepEqual(await buttons(page), [['btn', 'Test on this phone']], label);
    assert.equal(await page.textContent('.card small'), 'Mbps download', `${label}: no plan speed, no plan text`);
    await app.evaluate((app) => app.go('#/help'));
  }
  assert.equal(
    (await page.evaluate(() => localStorage.getItem('kiv.home'))) !== null,
    true,
    'a refused router record signs nobody out',
  );
});

test('the subscriber record is needed: a failure shows the error page, a refusal the sign-in', async () => {
  const { page, app } = await suite.open({ storage: signedIn(), hash: '#/help' });
  const service = await stubService(page, {
    'GET /api/portal/router': ok({ canSpeedTest: true }),
    'GET /api/portal/me': fail(500, 'The service is down.'),
  });
  await app.evaluate((app) => app.go('#/speed'));
  await page.waitForSelector('#retry');
  assert.equal(await page.textContent('h1'), 'Something went wrong');
  assert.equal(await page.textContent('.card p'), 'The service is down.');

  service.answers['GET /api/portal/me'] = fail(401, 'Expired.');
  await page.click('#retry');
  await page.waitForURL(/#\/signin\?mode=home$/);
  assert.equal(await page.evaluate(() => localStorage.getItem('kiv.home')), null);
});

test('the router test polls every 3000 ms, at most 30 times, then gives up with no value', async () => {
  const { page, service } = await openRouterTest({
    'GET /api/portal/me': ok({ speedDownload: 20 }),
    [START]: ok({ message: 'Test started' }),
    [POLL]: ok({ done: false, state: 'Requested' }),
  });
  await recordRouterTestTimes(page);
  await page.click('#router-test');
  await service.called(START);
  await advanceUntil(page, () => service.count(POLL) === 30, 100, 120_000);
  await waitForScreen(page, { status: "The router didn't answer in time. Try again later.", value: '–' });
  await page.clock.runFor(30_000);
  assert.equal(service.count(POLL), 30);
  assert.equal(await page.isDisabled('#router-test'), false);

  // Each wait starts once the previous answer is in, in the page's own time.
  const times = await page.evaluate(() => /** @type {any} */ (window).routerTestTimes);
  assert.equal(times.length, 31);
  const waits = times
    .slice(1)
    .map((/** @type {any} */ call, /** @type {number} */ n) => call.sentAt - times[n].answeredAt);
  assert.deepEqual(waits, Array(30).fill(3000));
});

test('leaving the screen stops the polls', async () => {
  const { page, service } = await openRouterTest({
    'GET /api/portal/me': ok({ speedDownload: 20 }),
    [START]: ok({ message: 'Test started' }),
    [POLL]: ok({ done: false }),
  });
  await page.click('#router-test');
  await service.called(START);
  await advanceUntil(page, () => service.count(POLL) === 2);
  await page.evaluate(() => (location.hash = '#/help'));
  await page.waitForSelector('#app .screen:not(:has(#router-test))');
  await page.clock.runFor(60_000);
  await sleep(100);
  assert.equal(service.count(POLL), 2);
});

test('every outcome of the router test, and failures of its requests', async () => {
  const { page, service } = await openRouterTest({
    'GET /api/portal/me': ok({ planName: 'Home' }),
    [START]: ok({ message: 'Test started' }),
  });
  /** @type {any[]} */
  const outcomes = [
    [
      { done: true, mbps: null, downloadMbps: 9.6 },
      { status: 'Router test · ', value: '9.6' },
    ],
    [
      { done: true, mbps: 12 },
      { status: 'Router test · ', value: '12.0' },
    ],
    [
      { done: true, mbps: 5, error: 'Line busy' },
      { status: COULD_NOT_FINISH, value: '–' },
    ],
    [
      { done: true, mbps: 0 },
      { status: COULD_NOT_FINISH, value: '–' },
    ],
    [
      { done: true, state: 'Complete' },
      { status: COULD_NOT_FINISH, value: '–' },
    ],
  ];
  for (const [index, [answer, expected]] of outcomes.entries()) {
    service.answers[POLL] = ok(answer);
    await page.click('#router-test');
    await service.called(START, index + 1);
    await advanceUntil(page, () => service.count(POLL) === index + 1);
    await waitForScreen(page, expected);
  }

  service.answers[START] = fail(500, 'The router is offline.');
  await page.click('#router-test');
  await page.waitForSelector('#toast.show.bad');
  assert.equal(await page.textContent('#toast'), 'The router is offline.');
  assert.deepEqual(await screen(page), { status: STOPPED, value: '–' });
  await page.waitForSelector('#router-test:not([disabled])');

  service.answers[START] = ok({});
  service.answers[POLL] = fail(401, 'Expired.');
  await page.click('#router-test');
  await advanceUntil(page, () => service.count(POLL) === outcomes.length + 1);
  await page.waitForURL(/#\/signin\?mode=home$/);
  assert.equal(await page.evaluate(() => localStorage.getItem('kiv.home')), null);
});

test('a router test whose start or check is refused says it stopped, and shows no value', async () => {
  /** @type {[string, Record<string, any>, number][]} */
  const rows = [
    ['start refused', { [START]: fail(409, 'A test is already running.') }, 0],
    [
      'second check fails',
      { [START]: ok({}), [POLL]: (_call, nth) => (nth === 1 ? ok({ done: false }) : fail(502, 'Router unreachable.')) },
      2,
    ],
    ['first check fails', { [START]: ok({}), [POLL]: fail(500, 'Router unreachable.') }, 1],
  ];
  for (const [name, answers, checks] of rows) {
    const { page, service } = await openRouterTest({ 'GET /api/portal/me': ok({ speedDownload: 20 }), ...answers });
    await page.click('#router-test');
    await service.called(START);
    await advanceUntil(page, () => service.count(POLL) === checks);
    await page.waitForSelector('#toast.show.bad');
    await page.waitForSelector('#router-test:not([disabled])');
    assert.deepEqual(await screen(page), { status: STOPPED, value: '–' }, name);
    await page.context().close();
  }
});

test('the phone test times a paced download from just before the request and shows the speed as it climbs', async () => {
  const { page, pageErrors } = await suite.open({ storage: signedIn(), hash: '#/help', clock: true });
  await stubService(page, {
    'GET /api/portal/router': ok({ canSpeedTest: false }),
    'GET /api/portal/me': ok({ speedDownload: 10 }),
  });
  // The fixture keeps the page on this machine; the speed-test host resolves to the test's server.
  await page.route(`https://${SPEED_HOST}/**`, (route) => route.continue());
  await page.evaluate(() => (location.hash = '#/speed'));
  await page.waitForSelector('#phone-test');
  await page.evaluate(() => {
    // Routing turns the browser's cache off for the whole page, so the cache mode is
    // read where the page sets it.
    const pageFetch = window.fetch;
    const caching = /** @type {(string | undefined)[]} */ ([]);
    window.fetch = (input, init) => {
      if (String(input).startsWith('https://speed.cloudflare.com/')) caching.push(init?.cache);
      return pageFetch(input, init);
    };
    const shown = /** @type {string[]} */ ([]);
    const value = /** @type {Element} */ (document.querySelector('#speed-value'));
    new MutationObserver(() => shown.push(String(value.textContent))).observe(value, {
      childList: true,
      characterData: true,
      subtree: true,
    });
    Object.assign(window, { shown, caching });
  });
  await pauseClock(page);
  await page.click('#phone-test');
  const download = await downloads.nextDownload();
  assert.equal(download.url, '/__down?bytes=25000000');
  assert.deepEqual(await screen(page), { status: 'Testing on this phone…', value: '–' });

  // The first byte comes 2 s after the request: that wait counts.
  await page.clock.runFor(2000);
  await download.send(5_000_000);
  await waitForScreen(page, { status: 'Testing on this phone…', value: '20.0' });
  await page.clock.runFor(8000);
  await download.send(5_000_000);
  await waitForScreen(page, { status: 'Testing on this phone…', value: '8.0' });
  await page.clock.runFor(10_000);
  await download.send(15_000_000);
  download.end();
  await waitForScreen(page, { status: 'Phone test · That matches your plan.', value: '10.0' });
  const shown = await page.evaluate(() => /** @type {any} */ (window).shown);
  assert.ok(shown.length > 3, `the value follows the pieces of the body: ${shown.join(' ')}`);
  assert.ok(shown.indexOf('20.0') < shown.indexOf('8.0'));
  assert.equal(await page.isDisabled('#phone-test'), false);

  // A second run starts from what the first left, fetches afresh, and fails when the body is cut off.
  await page.click('#phone-test');
  const second = await downloads.nextDownload();
  assert.deepEqual(await screen(page), { status: 'Testing on this phone…', value: '10.0' });
  await page.clock.runFor(1000);
  await second.send(1_000_000);
  await waitForScreen(page, { status: 'Testing on this phone…', value: '8.0' });
  second.cut();
  await waitForScreen(page, { status: "The test couldn't run. Check you're online.", value: '–' });
  assert.equal(await page.locator('#toast.show').count(), 0, 'the phone test says so on the screen, not in a toast');
  assert.deepEqual(await page.evaluate(() => /** @type {any} */ (window).caching), ['no-store', 'no-store']);
  assert.deepEqual(pageErrors, []);
});

test('the phone test without a network', async () => {
  const { page } = await suite.open({ storage: signedIn(), hash: '#/help' });
  await stubService(page, {
    'GET /api/portal/router': ok({ canSpeedTest: true }),
    'GET /api/portal/me': ok({ speedDownload: 10 }),
  });
  await page.route(`https://${SPEED_HOST}/**`, (route) => route.abort('internetdisconnected'));
  await page.evaluate(() => (location.hash = '#/speed'));
  await page.click('#phone-test');
  await waitForScreen(page, { status: "The test couldn't run. Check you're online.", value: '–' });
  assert.equal(downloads.pending, 0);
});

test('the phone test measures only a whole download: a refusal, an error page or a short body is no measurement', async () => {
  const { page } = await suite.open({ storage: signedIn(), hash: '#/help' });
  await stubService(page, {
    'GET /api/portal/router': ok({ canSpeedTest: false }),
    'GET /api/portal/me': ok({ speedDownload: 10 }),
  });
  /** @type {[string, number, string | Buffer][]} */
  const answers = [
    ['refused', 403, '<html><body><h1>403 Forbidden</h1></body></html>'],
    ['too many tests', 429, ''],
    ['an error page', 503, Buffer.alloc(25_000_000)],
    ['a body cut short', 200, Buffer.alloc(1_000_000)],
    ['one byte short', 200, Buffer.alloc(24_999_999)],
    ['an empty body', 200, ''],
  ];
  for (const [label, status, body] of answers) {
    await page.unroute(`https://${SPEED_HOST}/**`);
    await page.route(`https://${SPEED_HOST}/**`, (route) =>
      route.fulfill({ status, body, headers: { 'access-control-allow-origin': '*' } }),
    );
    await page.evaluate(() => (location.hash = '#/speed'));
    // Fulfilling a 25 MB answer through the browser's debugging pipe can hold the
    // click's own wait past its usual 5 s on a busy machine.
    await page.click('#phone-test', { timeout: 20_000 });
    await page.waitForSelector('#phone-test:not([disabled])', { timeout: 20_000 });
    assert.deepEqual(await screen(page), { status: "The test couldn't run. Check you're online.", value: '–' }, label);
    await page.evaluate(() => (location.hash = '#/help'));
    await page.waitForSelector('#app h1:text-is("Help")');
  }
});

test('the phone download ends when the customer leaves, and never runs beside another', async () => {
  const { page, pageErrors } = await suite.open({ storage: signedIn(), hash: '#/help' });
  await stubService(page, {
    'GET /api/portal/router': ok({ canSpeedTest: false }),
    'GET /api/portal/me': ok({ speedDownload: 10 }),
  });
  await page.route(`https://${SPEED_HOST}/**`, (route) => route.continue());
  /** @param {string} address */
  const open = async (address) => {
    await page.evaluate((address) => (location.hash = address), address);
    await page.waitForSelector(address === '#/speed' ? '#phone-test' : '#app h1:text-is("Help")');
  };
  /**
   * @param {import('./support/download-server.js').Download} download
   * @param {string} label
   */
  const endsSoon = async (download, label) => {
    /** @type {NodeJS.Timeout | undefined} */
    let timer;
    const late = new Promise((resolve) => (timer = setTimeout(() => resolve('still open'), 3000)));
    assert.equal(await Promise.race([download.closed.then(() => 'closed'), late]), 'closed', label);
    clearTimeout(timer);
  };

  // Left while the body flows: the next piece finds the screen gone.
  await open('#/speed');
  await page.click('#phone-test');
  const flowing = await downloads.nextDownload();
  await flowing.send(1_000_000);
  await page.waitForFunction(() => document.querySelector('#speed-value')?.textContent !== '–');
  await open('#/help');
  await flowing.send(1_000_000);
  await endsSoon(flowing, 'left while the body flows');

  // Left before any byte came: the next run ends it before it starts its own.
  await open('#/speed');
  await page.click('#phone-test');
  const stalled = await downloads.nextDownload();
  await open('#/help');
  await open('#/speed');
  await page.click('#phone-test');
  const next = await downloads.nextDownload();
  await endsSoon(stalled, 'left before the first byte');
  await next.send(25_000_000);
  next.end();
  await page.waitForFunction(() => document.querySelector('#speed-status')?.textContent?.startsWith('Phone test · '));
  assert.equal(downloads.pending, 0);
  assert.deepEqual(pageErrors, []);
});
