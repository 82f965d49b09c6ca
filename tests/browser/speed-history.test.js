import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, stored } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { startDownloadServer } from './support/download-server.js';
import { stubService, ok } from './support/stub-service.js';
import { DEMO, HOSTILE, signedIn } from '../support/fixtures.js';
import { sleep } from '../support/wait.js';

const SPEED_HOST = 'speed.cloudflare.com';
const POLL = 'GET /api/portal/router/speedtest';
const HOUR = 3_600_000;

/** @type {Awaited<ReturnType<typeof startDownloadServer>>} */
let downloads;
const suite = suiteForFile(async () => {
  downloads = await startDownloadServer(SPEED_HOST);
  return { browserArgs: downloads.browserArgs };
});
after(() => downloads?.stop());

/** The results block as the customer reads it. */
const history = (/** @type {import('playwright-core').Page} */ page) =>
  page.evaluate(() => {
    const block = /** @type {Element} */ (document.querySelector('#speed-results'));
    return {
      comparison: block.querySelector('.note')?.textContent ?? null,
      empty: block.querySelector('.hint')?.textContent ?? null,
      chart: block.querySelector('svg')?.getAttribute('aria-label') ?? null,
      bars: block.querySelectorAll('svg rect').length,
      planLine: block.querySelector('svg .plan-line') !== null,
      rows: [...block.querySelectorAll('.row')].map((row) => [
        row.querySelector('b')?.textContent,
        row.querySelector('small')?.textContent?.split(' · ')[1] ?? '',
        row.querySelector('.price')?.textContent,
      ]),
    };
  });

/**
 * A stored result `hours` before now.
 * @param {number} hours
 * @param {unknown} down
 * @param {Record<string, unknown>} [rest]
 */
const result = (hours, down, rest = {}) => ({ at: Date.now() - hours * HOUR, down, test: 'router', ...rest });

/**
 * Moves the paused clock on in small steps until `done` holds, giving the page real
 * time between steps to receive the answers of the test's routes.
 * @param {import('playwright-core').Page} page
 * @param {() => Promise<boolean>} done
 */
async function advanceUntil(page, done, step = 100, limit = 10_000) {
  for (let spent = 0; !(await done()); spent += step) {
    if (spent >= limit) throw new Error(`still waiting after ${limit} ms of page time`);
    await page.clock.runFor(step);
    await sleep(10);
  }
}

/**
 * Opens the speed screen of an Acme subscriber whose router can test, with stored results.
 * @param {unknown} speeds
 * @param {Record<string, import('./support/stub-service.js').Answer>} answers
 */
async function openAcme(speeds, answers = {}) {
  const opened = await suite.open({ storage: { ...signedIn(), speeds }, hash: '#/help', clock: true });
  const service = await stubService(opened.page, {
    'GET /api/portal/router': ok({ canSpeedTest: true }),
    'GET /api/portal/me': ok({ planName: 'Home 20 Mbps' }),
    'POST /api/portal/router/speedtest': ok({}),
    ...answers,
  });
  await opened.page.evaluate(() => (location.hash = '#/speed'));
  await opened.page.waitForSelector('#router-test');
  await opened.page.clock.pauseAt((await opened.page.evaluate(() => Date.now())) + 1000);
  return { ...opened, service };
}

test('the demo line shows its past tests at once; a test of the customer goes first and stays after a reload', async () => {
  const { page, pageErrors } = await suite.open({ storage: signedIn(DEMO), hash: '#/speed', clock: true });
  await page.evaluate(() => {
    window.refused = [];
    document.addEventListener('securitypolicyviolation', (event) => window.refused.push(event.violatedDirective));
  });
  const seeded = await history(page);
  assert.deepEqual(
    { ...seeded, rows: seeded.rows.length },
    {
      comparison: 'Latest result: about what your plan gives.',
      empty: null,
      chart:
        "Download speeds of the last 5 tests, oldest first, against your plan's 10 Mbps. The list below gives each one.",
      bars: 5,
      planLine: true,
      rows: 5,
    },
  );
  assert.deepEqual(seeded.rows[0], ['Router test', '9.1 Mbps up', '9.4 Mbps']);
  assert.equal((await stored(page, 'speeds')).length, 5);
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
  await page.click('#router-test');
  await page.clock.runFor(15_000);
  await page.waitForFunction(() => document.querySelectorAll('#speed-results .row').length === 6);
  const after = await history(page);
  assert.deepEqual(after.rows[0], ['Router test', '', '9.6 Mbps']);
  assert.deepEqual(after.rows.slice(1), seeded.rows);
  assert.equal(after.bars, 6);
  assert.equal((await stored(page, 'speeds'))[0].down, 9.6);
  assert.deepEqual(
    await page.evaluate(() => window.refused),
    [],
    'the chart drawn again asks nothing the policy refuses',
  );

  await page.clock.resume();
  await page.reload();
  await page.waitForSelector('#speed-results');
  assert.deepEqual((await history(page)).rows, after.rows, 'kept, and not seeded again');
  assert.deepEqual(pageErrors, []);
});

test('stored values that do not read as results are left out, and never break the screen', async () => {
  /** @type {[string, unknown, string[][]][]} */
  const rows = [
    ['not a list', { 0: result(1, 9.6) }, []],
    ['a text', 'fast', []],
    [
      'a list of odd entries',
      [
        result(1, 9.6),
        null,
        'x',
        [result(1, 5)],
        result(2, NaN),
        result(3, 1e12),
        result(4, -1),
        result(5, '9.6'),
        result(6, 7, { test: HOSTILE }),
        result(7, 7, { up: 'fast' }),
        { at: 'yesterday', down: 7, test: 'phone' },
        { at: 1e300, down: 7, test: 'phone' },
        result(8, 4.2, { test: 'phone', label: HOSTILE }),
      ],
      [
        ['Router test', '', '9.6 Mbps'],
        ['Phone test', '', '4.2 Mbps'],
      ],
    ],
  ];
  for (const [label, speeds, expected] of rows) {
    const { page, pageErrors } = await openAcme(speeds);
    const drawn = await history(page);
    assert.deepEqual(drawn.rows, expected, label);
    assert.equal(drawn.empty, expected.length ? null : 'No results yet. Tests you run are kept on this computer.');
    assert.equal(drawn.comparison, expected.length ? "Latest result: well below your plan's 20 Mbps." : null, label);
    assert.equal(await page.evaluate(() => '__pwned' in window), false);
    assert.deepEqual(pageErrors, [], label);
    await page.context().close();
  }
});

test('the router test keeps the newest 20 with its upload, a failed one keeps nothing, and a plan without a speed in its name is not compared', async () => {
  const twenty = Array.from({ length: 20 }, (_, index) => result(index + 1, 10 + index));
  const { page, service } = await openAcme(twenty, {
    'GET /api/portal/me': ok({ planName: 'Home unlimited', speedDownload: 20 }),
    [POLL]: ok({ done: true, mbps: 5, error: 'Line busy' }),
  });
  const before = await history(page);
  assert.equal(before.comparison, null);
  assert.equal(before.planLine, false);

  await page.click('#router-test');
  await advanceUntil(page, () => page.isEnabled('#router-test'));
  assert.equal(service.count(POLL), 1);
  assert.deepEqual(await history(page), before, 'a failed test keeps nothing');

  service.answers[POLL] = ok({ done: true, mbps: 12.34, uploadMbps: 3.5 });
  await page.click('#router-test');
  await advanceUntil(page, () => page.isEnabled('#router-test'));
  const drawn = await history(page);
  assert.equal(drawn.rows.length, 20);
  assert.deepEqual(drawn.rows[0], ['Router test', '3.5 Mbps up', '12.3 Mbps']);
  assert.deepEqual(drawn.rows.at(-1), before.rows.at(-2), 'the oldest went');
  const kept = await stored(page, 'speeds');
  assert.equal(kept.length, 20);
  assert.deepEqual([kept[0].test, kept[0].down, kept[0].up], ['router', 12.34, 3.5]);
});

test('a whole phone download is kept as a phone result', async () => {
  const { page } = await suite.open({ storage: signedIn(), hash: '#/help' });
  await stubService(page, {
    'GET /api/portal/router': ok({ canSpeedTest: false }),
    'GET /api/portal/me': ok({ planName: '10Mbps' }),
  });
  await page.route(`https://${SPEED_HOST}/**`, (route) => route.continue());
  await page.evaluate(() => (location.hash = '#/speed'));
  await page.click('#phone-test');
  const download = await downloads.nextDownload();
  await download.send(25_000_000);
  download.end();
  await page.waitForFunction(() => document.querySelectorAll('#speed-results .row').length === 1);
  const drawn = await history(page);
  assert.deepEqual(drawn.rows[0].slice(0, 2), ['Phone test', '']);
  assert.match(drawn.comparison ?? '', /^Latest result: /);
  assert.equal((await stored(page, 'speeds'))[0].test, 'phone');
});
