// The seven-day chart as drawn: bars must rank like their totals however tall the
// labels around them are.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile } from './support/app-page.js';
import { stubService, ok } from './support/stub-service.js';
import { ACME, HOME } from '../support/fixtures.js';

const GB = 1e9;
// A Wednesday afternoon on this machine's clock; the chart's days are its local days.
const NOW = new Date(2030, 2, 13, 15, 0);
/** Noon of March 2030's day `day`, local. */
const noon = (day) => new Date(2030, 2, day, 12).toISOString();

const suite = suiteForFile();

test('each bar is its day’s share of the room the labels leave, the value riding on top inside the chart', async () => {
  /** @type {[string, number[]][]} totals in GB, six days ago first */
  const weeks = [
    ['busy days close together', [6.7, 5.5, 4.5, 3.3, 2.7, 2.3, 0]],
    ['one big day and a trickle', [0, 0.06, 0, 9, 2.5, 3, 0]],
    ['every day alike', [1, 1, 1, 1, 1, 1, 1]],
  ];
  const { page, app } = await suite.open({
    storage: { provider: ACME, home: HOME, config: { features: { usage: true } } },
    hash: '#/help',
    clock: true,
  });
  await page.clock.pauseAt(NOW);
  await stubService(page, {
    'GET /api/portal/usage': (call, nth) =>
      ok({
        bytesUsed: 10 * GB,
        recentSessions: weeks[nth - 1][1].map((total, index) => ({ start: noon(7 + index), bytesIn: total * GB })),
      }),
  });
  for (const [name, totals] of weeks) {
    await app.evaluate((app) => app.go('#/usage'));
    await page.waitForSelector('#app .bars');
    const drawn = await page.$$eval('#app .bars .bar-col', (columns) => {
      const chart = /** @type {Element} */ (columns[0].parentElement).getBoundingClientRect();
      return columns.map((column) => {
        const bar = /** @type {Element} */ (column.querySelector('.ubar')).getBoundingClientRect();
        const value = column.querySelector('.bar-val')?.getBoundingClientRect();
        return {
          height: bar.height,
          valueAbove: !value || value.bottom <= bar.top + 0.5,
          valueInside: !value || value.top >= chart.top - 0.5,
        };
      });
    });
    const tallest = Math.max(...drawn.map((bar) => bar.height));
    const busiest = Math.max(...totals);
    assert.ok(tallest >= 100, `${name}: the busiest day gets most of the 150 px, not ${tallest}`);
    totals.forEach((total, index) => {
      const share = Math.max(0.02, total / busiest);
      const bar = drawn[index];
      assert.ok(
        Math.abs(bar.height - share * tallest) <= 1,
        `${name}: day ${index} (${total} GB) is ${bar.height} px tall, not ${share} of ${tallest}`,
      );
      assert.ok(bar.valueAbove && bar.valueInside, `${name}: day ${index}'s value sits on its bar inside the chart`);
    });
    await app.evaluate((app) => app.go('#/help'));
    await page.waitForSelector('#app .bars', { state: 'detached' });
  }
});
