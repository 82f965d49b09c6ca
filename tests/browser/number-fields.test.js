// Fields the platform sends as text, most of the time: a phone or an offer's id that
// arrives as a JSON number is read as its text, and the screen draws as it would for
// the text.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile } from './support/app-page.js';
import { stubService, ok } from './support/stub-service.js';
import { ACME, HOME } from '../support/fixtures.js';

const suite = suiteForFile();

/**
 * Screens that show a phone the platform sent as a number: what is stored, the
 * address, what to do there, and the call link's address and text once drawn.
 * @type {{name: string, storage: Record<string, unknown>, address: string, answers: Record<string, any>,
 *   act?: (page: import('playwright-core').Page) => Promise<void>, link: string, call: [string, string]}[]}
 */
const PHONES = [
  {
    name: 'Help, the portal’s support phone',
    storage: { provider: ACME, home: HOME, config: { features: {}, supportPhone: 254700000000 } },
    address: '#/help',
    answers: {},
    link: '[data-address^="tel:"]',
    call: ['tel:254700000000', 'Call Acme Fibre254700000000'],
  },
  {
    name: 'Help, the provider’s contact phone',
    storage: { provider: { ...ACME, phone: 711111111 } },
    address: '#/help',
    answers: {},
    link: '[data-address^="tel:"]',
    call: ['tel:711111111', 'Call Acme Fibre711111111'],
  },
  {
    name: 'the sign-in code step',
    storage: { provider: { ...ACME, phone: 711111111 } },
    address: '#/signin',
    answers: { 'POST /api/auth/subscriber/otp/request': ok({ message: 'Code sent.' }) },
    act: async (page) => {
      await page.fill('input[name="who"]', '0002');
      await page.click('#f1 button.btn');
    },
    link: '#f2 .hint a',
    call: ['tel:711111111', '711111111'],
  },
];

test('a phone sent as a number is drawn and called as its digits', async () => {
  for (const row of PHONES) {
    const { page, pageErrors } = await suite.open({ storage: row.storage, hash: '#/ticket' });
    await stubService(page, row.answers);
    await page.evaluate((address) => {
      location.hash = address;
    }, row.address);
    await page.waitForSelector('#app .screen:not(:has(#tf))');
    await row.act?.(page);
    await page.waitForSelector(row.link);
    const call = await page.$eval(row.link, (link) => [
      link.getAttribute('data-address') ?? link.getAttribute('href'),
      link.textContent,
    ]);
    assert.deepEqual(call, row.call, row.name);
    assert.equal(await page.locator('h1:text-is("Something went wrong")').count(), 0, row.name);
    assert.deepEqual(pageErrors, [], row.name);
    await page.context().close();
  }
});

test('an offer whose id is a number opens and is bought under that id', async () => {
  const { page } = await suite.open({ storage: { provider: ACME }, hash: '#/help' });
  const service = await stubService(page, {
    'GET /api/public/hotspot-bundles': ok([{ id: 7, planName: 'Day pass', price: 50, currency: 'KES' }]),
    'POST /api/public/payments/mpesa/stk-push-hotspot': ok({ checkoutRequestId: 'ws_1' }),
  });
  await page.evaluate(() => {
    location.hash = '#/hotspot';
  });
  await page.click('a[href="#/buy?plan=7"]');
  await page.waitForSelector('#buy');
  assert.equal(await page.textContent('.kv b'), 'Day pass');
  await page.fill('#buy input', '0712345789');
  await page.click('#buy button');
  await service.called('POST /api/public/payments/mpesa/stk-push-hotspot');
  const bought = service.calls.find((call) => call.key === 'POST /api/public/payments/mpesa/stk-push-hotspot');
  assert.equal(bought?.body.planId, 7, 'the platform gets its own id back');
  await page.waitForSelector('#waiting .spin');
  await page.context().close();
});
