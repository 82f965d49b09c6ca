import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok } from './support/stub-service.js';
import { ACME, DEMO, HOME } from '../support/fixtures.js';

const CONFIG = { features: { usage: true } };
const GB = 1e9;
// A Wednesday afternoon on this machine's clock; the chart's days are its local days.
const NOW = new Date(2030, 2, 13, 15, 0);
/** @param {number} day of March 2030, local */
const local = (day, hour, minute = 0) => new Date(2030, 2, day, hour, minute).toISOString();

const suite = suiteForFile();

/** The usage screen as the customer reads it. */
const usageScreen = (page) =>
  page.$eval('#app .screen', (screen) => {
    const meter = screen.querySelector('.meter');
    return {
      summary: [...(screen.querySelector('main > .card')?.children ?? [])]
        .filter((part) => !part.classList.contains('meter'))
        .map((part) => [part.tagName, part.className, part.textContent]),
      meter: meter && {
        aria: ['role', 'aria-label', 'aria-valuenow', 'aria-valuemin', 'aria-valuemax'].map((name) =>
          meter.getAttribute(name),
        ),
        fill: /** @type {HTMLElement} */ (meter.firstElementChild)?.style.width,
      },
      sections: [...screen.querySelectorAll('h2.section')].map((heading) => heading.textContent),
      chart: [
        screen.querySelector('.bars')?.getAttribute('role'),
        screen.querySelector('.bars')?.getAttribute('aria-label'),
      ],
      columns: [...screen.querySelectorAll('.bars > .bar-col')].map((column) => [
        column.querySelector('.bar-val')?.textContent ?? null,
        /** @type {HTMLElement} */ (column.querySelector('.ubar'))?.style.height,
        column.querySelector('.bar-lbl')?.textContent,
      ]),
      caption: screen.querySelector('.bars + small.muted')?.textContent,
      connections: [...screen.querySelectorAll('.card.list .row')].map((row) => [
        row.querySelector('b')?.textContent,
        row.querySelector('small')?.textContent,
        row.lastElementChild?.textContent,
      ]),
      empty: screen.querySelector('.card.list p.muted.center.pad')?.textContent ?? null,
      tab: screen.querySelector('nav.tabs a.on')?.textContent,
    };
  });

test('the demo usage: unlimited plan, the seven-day chart and six connections', async () => {
  const { page, pageErrors } = await suite.open({
    storage: { provider: DEMO, home: HOME, config: CONFIG },
    hash: '#/usage',
  });
  await page.waitForSelector('.bars');
  const shown = await usageScreen(page);
  assert.match(shown.summary[0][2], /^Used since \d{1,2} \w+$/);
  assert.deepEqual(shown.summary.slice(1), [
    ['P', 'big-num', '61.4 GB'],
    ['SMALL', 'muted', 'Unlimited plan: no data cap.'],
  ]);
  assert.equal(shown.meter, null);
  assert.deepEqual(shown.sections, ['Last 7 days', 'Recent connections']);
  assert.deepEqual(shown.chart, ['img', 'Data per day, last 7 days']);
  assert.equal(shown.columns.length, 7);
  assert.equal(shown.caption, 'By the day each connection started.');
  assert.equal(shown.connections.length, 6, 'eight received, six shown');
  assert.deepEqual(
    shown.connections.map(([, line]) => line),
    ['Connected now', '20 h', '20 h', '20 h', '20 h', '20 h'],
  );
  assert.deepEqual(
    shown.connections.map(([, , size]) => size),
    ['2.3 GB', '4.5 GB', '6.7 GB', '3.3 GB', '5.5 GB', '2.7 GB'],
  );
  assert.equal(shown.tab, 'Usage');
  assert.equal(await page.locator('#app .bar a.iconbtn').count(), 0, 'a tab screen has no Back link');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
  assert.deepEqual(pageErrors, []);
});

test('connections count on the local day they started; the meter follows the cap', async () => {
  const { page, app } = await suite.open({
    storage: { provider: ACME, home: HOME, config: CONFIG },
    hash: '#/help',
    clock: true,
  });
  await page.clock.pauseAt(NOW);
  const answers = [
    {
      cycleStart: new Date(2030, 1, 20, 12).toISOString(),
      bytesUsed: 61.4 * GB,
      bytesAllowed: 100 * GB,
      recentSessions: [
        { start: local(13, 8), stop: local(13, 9), durationSeconds: 5_400, bytesIn: 1 * GB, bytesOut: 0.5 * GB },
        { start: local(12, 23, 30), stop: null, durationSeconds: 55_800, bytesIn: 2 * GB, bytesOut: 0.5 * GB },
        { start: local(13, 0, 0), stop: local(13, 1), durationSeconds: 1_000, bytesIn: 1.5 * GB },
        { start: local(7, 0, 0), stop: local(7, 20), durationSeconds: 72_000, bytesOut: 0.06 * GB },
        { start: local(6, 23, 59), stop: local(7, 10), durationSeconds: 36_000, bytesIn: 9 * GB },
        { start: 'garbled', stop: 'garbled', bytesIn: 9 * GB },
        { start: local(11, 10), stop: local(11, 11), bytesIn: 9 * GB },
      ],
    },
    { cycleStart: new Date(2030, 1, 20, 12).toISOString(), bytesUsed: 120 * GB, bytesAllowed: 100 * GB },
  ];
  await stubService(page, { 'GET /api/portal/usage': (call, nth) => ok(answers[nth - 1]) });
  await app.evaluate((app) => app.go('#/usage'));
  await page.waitForSelector('.bars');
  const shown = await usageScreen(page);
  assert.deepEqual(shown.summary, [
    ['P', 'muted', 'Used since 20 Feb'],
    ['P', 'big-num', '61.4 GB'],
    ['SMALL', 'muted', '61% of 100 GB'],
  ]);
  assert.deepEqual(shown.meter, { aria: ['meter', 'Data used', '61', '0', '100'], fill: '61%' });
  assert.deepEqual(shown.columns, [
    ['60 MB', '2%', 'Thu'],
    [null, '2%', 'Fri'],
    [null, '2%', 'Sat'],
    [null, '2%', 'Sun'],
    ['9.0 GB', '100%', 'Mon'],
    ['2.5 GB', '28%', 'Tue'],
    ['3.0 GB', '33%', 'Wed'],
  ]);
  assert.deepEqual(shown.connections, [
    ['13 Mar, 08:00', '2 h', '1.5 GB'],
    ['12 Mar, 23:30', 'Connected now', '2.5 GB'],
    ['13 Mar, 00:00', '0 h', '1.5 GB'],
    ['7 Mar, 00:00', '20 h', '60 MB'],
    ['6 Mar, 23:59', '10 h', '9.0 GB'],
    ['', '0 h', '9.0 GB'],
  ]);

  await app.evaluate((app) => app.go('#/usage'));
  await page.waitForFunction(() => document.querySelector('.big-num')?.textContent === '120 GB');
  const over = await usageScreen(page);
  assert.deepEqual(over.meter, { aria: ['meter', 'Data used', '100', '0', '100'], fill: '100%' });
  assert.equal(over.summary[2][2], '100% of 100 GB');
  assert.deepEqual(
    over.columns.map(([value, height]) => [value, height]),
    Array(7).fill([null, '2%']),
  );
  assert.equal(over.empty, 'No connections yet this cycle.');
});
