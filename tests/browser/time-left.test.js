import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok } from './support/stub-service.js';
import { ACME, DEMO, DEMO_WIFI, HOME, WIFI } from '../support/fixtures.js';

const suite = suiteForFile();

// 21:30 in Nairobi: a paid-to moment three hours on lies after midnight.
const NOW = Date.parse('2025-03-10T21:30:00+03:00');

/**
 * The status panel's lines, the note, and every link to the renewal screen with what
 * comes right before it, as the customer reads them.
 */
const endShown = (page) =>
  page.$eval('#app .screen', (screen) => ({
    due: screen.querySelector('.status .due')?.textContent ?? null,
    left: screen.querySelector('.status .left')?.textContent ?? null,
    note: screen.querySelector('p.note.warn')?.textContent ?? null,
    renew: [...screen.querySelectorAll('a[href="#/pay"]')].map((link) => [
      link.textContent,
      link.parentElement?.previousElementSibling?.className ?? null,
    ]),
  }));

test('the overview says when the line ends in Nairobi time, with the note over the one button to renew', async () => {
  const pay = [['Pay KES 2,500', 'note warn']];
  const cases = [
    { label: 'later tonight', end: '2025-03-10T23:00:00', left: 'Ends today at 23:00', renew: pay },
    { label: 'just after midnight', end: '2025-03-11T00:30:00', left: 'Ends tomorrow at 00:30', renew: pay },
    { label: 'thirty hours on', end: '2025-03-12T03:30:00', left: null, renew: pay },
    { label: 'three days on', end: '2025-03-13T12:00:00', left: null, renew: pay },
    { label: 'four days on', end: '2025-03-14T12:00:00', left: null, renew: [['Pay KES 2,500', 'status on']] },
    { label: 'two days ago', end: '2025-03-08T12:00:00', left: 'Ended 2 days ago', renew: pay },
    { label: 'payments off', end: '2025-03-10T23:00:00', left: 'Ends today at 23:00', renew: [], makePayment: false },
  ];
  for (const { label, end, left, renew, makePayment = true } of cases) {
    const { page } = await suite.open({ storage: { provider: ACME, home: HOME }, hash: '#/help', now: NOW });
    await stubService(page, {
      'GET /api/portal/config': ok({ features: { makePayment } }),
      'GET /api/portal/me': ok({
        subscriptionStatus: 'ACTIVE',
        planName: 'Home 20 Mbps',
        price: 2500,
        subscriptionEnd: end,
      }),
    });
    await page.evaluate(() => {
      location.hash = '#/home';
    });
    await page.waitForSelector('.status');
    const shown = await endShown(page);
    assert.deepEqual([shown.left, shown.renew], [left, renew], label);
  }
});

test('the demo shows the note over its Pay button and the end of an active bundle, readable in both colour schemes', async () => {
  const { page, pageErrors } = await suite.open({
    storage: { provider: DEMO, home: HOME, wifi: DEMO_WIFI, config: { features: {} } },
    hash: '#/home',
  });
  await page.waitForSelector('.status');
  assert.deepEqual((await endShown(page)).renew, [['Pay KES 2,000', 'note warn']]);
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
  await page.click('a[href="#/pay"]');
  await page.waitForFunction(() => location.hash === '#/pay');

  await page.evaluate(() => {
    location.hash = '#/hotspot';
  });
  await page.waitForSelector('#app .bundle.active');
  assert.match(
    await page.textContent('.bundle.active small.ends'),
    /^Ends (today|tomorrow|\w{3} \d{1,2} \w{3,4}) at \d\d:\d\d$/,
  );
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
  assert.deepEqual(pageErrors, []);
});

test('an active bundle tells when it ends beside the time left on it', async () => {
  const { page } = await suite.open({ storage: { provider: ACME, wifi: WIFI }, hash: '#/help', now: NOW });
  await stubService(page, {
    'GET /api/public/hotspot-bundles': ok([]),
    'GET /api/hotspot-account/bundles': ok([
      { state: 'ACTIVE', planName: 'Day', code: 'A1', expiresAt: '2025-03-11T01:00:00', devices: [] },
      { state: 'ACTIVE', planName: 'Week', code: 'W1', expiresAt: '2025-03-13T12:00:00', devices: [] },
      { state: 'PAUSED', planName: 'Rest', code: 'P1', expiresAt: '2025-03-11T01:00:00', devices: [] },
    ]),
    'GET /api/hotspot-account/purchases': ok({ content: [] }),
  });
  await page.evaluate(() => {
    location.hash = '#/hotspot';
  });
  await page.waitForSelector('#app .bundle');
  const lines = await page.$$eval('#app .bundle', (cards) =>
    cards.map((card) => [...card.querySelectorAll('.grow small')].map((small) => small.textContent)),
  );
  assert.deepEqual(lines, [
    ['3 h 30 min left', 'Ends tomorrow at 01:00'],
    ['2 d 14 h left', 'Ends Thu 13 Mar at 12:00'],
    ['Paused'],
  ]);
});
