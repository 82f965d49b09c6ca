import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, toastShows, sheetParts } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok, fail } from './support/stub-service.js';
import { ACME, DEMO, HOME, HOSTILE } from '../support/fixtures.js';

const CONFIG = { features: { planChange: true } };

const suite = suiteForFile();

const rows = (page) =>
  page.$$eval('#app .card.list .row', (rows) =>
    rows.map((row) => [
      row.querySelector('.grow b')?.textContent,
      row.querySelector('.grow small')?.textContent,
      row.lastElementChild?.className,
      row.lastElementChild?.textContent,
    ]),
  );

test('the demo plans: the current one marked, a confirmed switch and back to the overview', async () => {
  const { page, pageErrors } = await suite.open({
    storage: { provider: DEMO, home: HOME, config: CONFIG },
    hash: '#/plans',
  });
  await page.waitForSelector('#app .card.list .row');
  assert.deepEqual(
    await page.$eval('#app .bar', (bar) => [
      bar.querySelector('a.iconbtn')?.getAttribute('href'),
      bar.querySelector('h1')?.textContent,
    ]),
    ['#/home', 'Change plan'],
  );
  assert.deepEqual(await rows(page), [
    ['Home 10 Mbps', 'KES 2,000 / 30 days', 'tag', 'Current'],
    ['Home 20 Mbps', 'KES 3,000 / 30 days', 'btn small', 'Switch'],
    ['Home 50 Mbps', 'KES 4,500 / 30 days', 'btn small', 'Switch'],
  ]);
  assert.equal(
    await page.textContent('#app p.hint'),
    'A new plan starts straight away. Your provider adjusts what you owe.',
  );
  assert.equal(await page.locator('#app nav.tabs').count(), 0);
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await page.click('.row:nth-child(2) button');
  await page.waitForSelector('.sheet');
  assert.deepEqual(await sheetParts(page), [
    ['', 'Switch to Home 20 Mbps?'],
    ['', 'Your connection restarts once to pick up the new speed.'],
    ['btn ghost', 'Cancel'],
    ['btn', 'Switch'],
  ]);
  await page.click('.sheet button.btn:not(.ghost)');
  await toastShows(page, "You're now on Home 20 Mbps.");
  await page.waitForFunction(() => location.hash === '#/home');
  await page.waitForSelector('.status');
  assert.deepEqual(pageErrors, []);
});

test('switching: cancel sends nothing, a failure gives the button back, each row busy on its own', async () => {
  const { page, app } = await suite.open({ storage: { provider: ACME, home: HOME, config: CONFIG }, hash: '#/help' });
  /** @type {(reply: any) => void} */
  let answerUpgrade = () => {};
  const { calls } = await stubService(page, {
    'GET /api/portal/me': ok({ planId: 'gone' }),
    'GET /api/portal/plans': ok([
      { id: 'a', planName: HOSTILE, price: 1500, currency: 'KES', validityValue: 0, validityUnit: 'DAYS' },
      { id: 'b/2', planName: 'Day pass', price: 50, validityValue: 1, validityUnit: 'DAYS' },
      { id: 'c', planName: 'Night owl', price: 99.5, currency: 'USD', validityValue: 24, validityUnit: 'HOURS' },
    ]),
    'POST /api/portal/upgrade/b%2F2': () =>
      new Promise((resolve) => {
        answerUpgrade = resolve;
      }),
  });
  await app.evaluate((app) => app.go('#/plans'));
  // The help screen it starts on has rows in a list card too.
  await page.waitForSelector('.screen:has(.bar h1:text-is("Change plan")) .card.list .row');
  assert.deepEqual(await rows(page), [
    [HOSTILE, 'KES 1,500 / 30 days', 'btn small', 'Switch'],
    ['Day pass', 'KES 50 / 1 day', 'btn small', 'Switch'],
    ['Night owl', 'USD 100 / 24 hours', 'btn small', 'Switch'],
  ]);

  await page.click('.row:nth-child(1) button');
  assert.equal(await page.textContent('.sheet h2'), `Switch to ${HOSTILE}?`);
  assert.equal(await page.locator('img').count(), 0);
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  await page.click('.sheet button.ghost');
  assert.equal(await page.locator('.sheet').count(), 0);

  await page.click('.row:nth-child(2) button');
  await page.click('.sheet button.btn:not(.ghost)');
  await page.waitForFunction(
    () => /** @type {HTMLButtonElement | null} */ (document.querySelector('.row:nth-child(2) button'))?.disabled,
  );
  const disabled = await page.$$eval('.row button', (buttons) =>
    buttons.map((/** @type {HTMLButtonElement} */ button) => button.disabled),
  );
  assert.deepEqual(disabled, [false, true, false]);
  answerUpgrade(fail(409, 'You have an unpaid balance.'));
  await toastShows(page, 'You have an unpaid balance.');
  await page.waitForFunction(
    () => !(/** @type {HTMLButtonElement | null} */ (document.querySelector('.row:nth-child(2) button'))?.disabled),
  );
  assert.equal(await page.textContent('.row:nth-child(2) button'), 'Switch');
  assert.equal(await page.evaluate(() => location.hash), '#/plans');
  assert.deepEqual(
    calls.filter((call) => call.key.startsWith('POST')).map((call) => call.key),
    ['POST /api/portal/upgrade/b%2F2'],
    'cancel sent nothing; confirm sent one request for that plan',
  );
});
