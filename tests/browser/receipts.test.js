import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle, sheetParts, stored, storedKeys } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok } from './support/stub-service.js';
import { ACME, DEMO, DEMO_WIFI, HOME, HOSTILE, RENEWAL_PAYMENT, WIFI } from '../support/fixtures.js';

const CONFIG = { features: { makePayment: true, support: true } };
const PAID_TO = '2030-03-13T10:00:00';
const RENEWED = '2030-04-12T10:00:00';
const CHECK_MS = 4000;
const ME = 'GET /api/portal/me';
const PAY = 'POST /api/portal/pay';
/** 23:58 on 15 Dec in Nairobi; the browser runs in UTC, where it is 20:58. */
const LATE_EVENING = Date.parse('2030-12-15T20:58:00Z');
/** 00:05 on 16 Dec in Nairobi, still 15 Dec in UTC. */
const AFTER_MIDNIGHT = Date.parse('2030-12-15T21:05:00Z');

const suite = suiteForFile();

/** @returns {Record<string, unknown>} a receipt as the page stores it */
const kept = (fields = {}) => ({
  ...RENEWAL_PAYMENT,
  at: LATE_EVENING,
  ending: 'paid',
  ...fields,
});

/** The rows of the list: each row's texts, the tag, and what its buttons and links say. */
const receiptRows = (page) =>
  page.$$eval('#receipts .row', (rows) =>
    rows.map((row) =>
      [
        ...[...row.querySelectorAll('.grow > :not(a)')].map((part) => part.textContent),
        row.querySelector('.tag')?.textContent,
        ...[...row.querySelectorAll('button, a')].map(
          (control) => control.getAttribute('aria-label') ?? control.textContent,
        ),
      ].join(' | '),
    ),
  );

/** The texts of the waiting area's card, one per line. */
const waiting = (page) =>
  page.$eval('#wait', (area) =>
    [...area.querySelectorAll('.card > *')]
      .map((part) => part.textContent)
      .filter(Boolean)
      .join('\n'),
  );

/**
 * Opens the renewal screen of a stubbed provider, Playwright's clock starting at
 * `now`. The paid-to date moves once the test says the payment went through.
 */
async function openRenewal({ storage = {}, now = Date.now(), checkouts = ['ws_1', 'ws_2', 'ws_3', 'ws_4'] } = {}) {
  const opened = await suite.open({
    storage: { provider: ACME, home: HOME, config: CONFIG, ...storage },
    hash: '#/help',
    clock: now,
  });
  const payment = { through: false };
  const service = await stubService(opened.page, {
    [ME]: (call, nth) =>
      ok({
        planName: 'Home 10 Mbps',
        price: 2000,
        phone: '0712345789',
        subscriptionEnd: nth > 1 && payment.through ? RENEWED : PAID_TO,
      }),
    [PAY]: (call, nth) => ok({ checkoutRequestId: checkouts[nth - 1], message: 'Check your phone' }),
    'POST /api/portal/tickets': ok({ ticketNumber: 'T-9' }),
  });
  await opened.app.evaluate((app) => app.go('#/pay'));
  await opened.page.waitForSelector('#payf');
  return { ...opened, service, payment };
}

test('a renewal seen paid and one left waiting are listed, newest first, with copy, report and the question before paying twice', async () => {
  const { page, app, service, payment, pageErrors } = await openRenewal({ now: LATE_EVENING });
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: suite.origin });
  assert.equal(await page.locator('#receipts .row').count(), 0, 'nothing before the first payment');

  await page.fill('input[name="phone"]', '0712 345 789');
  await page.click('#payf button');
  await page.waitForSelector('#wait .spin');
  assert.deepEqual(await receiptRows(page), [
    'KES 2,000 · Home 10 Mbps | 15 Dec, 23:58 · Phone ending 789 · Acme Fibre | Ref ws_1 | Waiting | Copy reference ws_1',
  ]);
  payment.through = true;
  await page.clock.runFor(CHECK_MS);
  await page.waitForSelector('#wait .ok');

  // The second payment is left waiting: the customer goes on before it shows, past
  // midnight in Nairobi.
  await page.clock.runFor(AFTER_MIDNIGHT - LATE_EVENING - CHECK_MS);
  await page.click('#payf button');
  await page.waitForSelector('#wait .spin');
  await app.evaluate((app) => app.go('#/help'));
  await page.waitForSelector('h1:text-is("Help")');
  await page.clock.runFor(CHECK_MS);
  await settle(page);
  await app.evaluate((app) => app.go('#/pay'));
  await page.waitForSelector('#payf');
  const reportLabel = 'Report this payment of KES 2,000, 16 Dec, 00:05';
  assert.deepEqual(await receiptRows(page), [
    `KES 2,000 · Home 10 Mbps | 16 Dec, 00:05 · Phone ending 789 · Acme Fibre | Ref ws_2 | Not confirmed | ${reportLabel} | Copy reference ws_2`,
    'KES 2,000 · Home 10 Mbps | 15 Dec, 23:58 · Phone ending 789 · Acme Fibre | Ref ws_1 | Paid | Copy reference ws_1',
  ]);
  assert.ok(!JSON.stringify(await stored(page, 'receipts-home')).includes('712345'), 'only the last digits are stored');

  await page.click('#receipts button[aria-label="Copy reference ws_2"]');
  await page.waitForFunction(() => navigator.clipboard.readText().then((text) => text === 'ws_2'));

  // The same amount again within ten minutes asks first; no means nothing is sent.
  await page.clock.runFor(5 * 60_000);
  await page.click('#payf button');
  await page.waitForSelector('.sheet');
  assert.deepEqual(await sheetParts(page), [
    ['', 'Pay again?'],
    ['', "Your payment of KES 2,000 on 16 Dec, 00:05 isn't confirmed yet. If it goes through, you'll pay twice."],
    ['btn ghost', 'Cancel'],
    ['btn', 'Pay again'],
  ]);
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
  await page.click('.sheet .btn.ghost');
  await settle(page);
  assert.equal(service.count(PAY), 2, 'cancelled: nothing sent');
  await page.fill('input[name="amount"]', '1500');
  await page.click('#payf button');
  await service.called(PAY, 3);
  assert.equal(await page.locator('.sheet').count(), 0, 'another amount does not ask');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await page.click(`#receipts a[aria-label="${reportLabel}"]`);
  await page.waitForSelector('#tf');
  const text =
    "M-Pesa payment of KES 2,000 for Home 10 Mbps on 16 Dec, 00:05, checkout reference ws_2. It hasn't shown yet.";
  assert.deepEqual(
    await page.$eval('#tf', (form) => [
      /** @type {HTMLInputElement} */ (form.querySelector('input[name="kind"]:checked')).value,
      /** @type {HTMLTextAreaElement} */ (form.querySelector('textarea')).value,
    ]),
    ['PAYMENT', text],
  );
  await page.click('#tf button[type="submit"]');
  await service.called('POST /api/portal/tickets');
  assert.deepEqual(service.calls.find((call) => call.key === 'POST /api/portal/tickets')?.body, {
    subject: 'Payment not showing',
    description: text,
    category: 'BILLING',
  });
  assert.deepEqual(pageErrors, []);
});

test('thirty checks without the payment: the screen says not to pay again and opens the report filled in', async () => {
  const { page, service } = await openRenewal({ now: AFTER_MIDNIGHT });
  await page.click('#payf button');
  await page.waitForSelector('#wait .spin');
  const deadline = Date.now() + 60_000;
  while ((await page.locator('#wait a.btn').count()) === 0 && Date.now() < deadline) {
    await page.clock.runFor(CHECK_MS);
    await settle(page);
  }
  assert.equal(service.count(ME), 1 + 30, 'the load and thirty checks');
  assert.equal(
    await waiting(page),
    [
      "We haven't seen the payment yet",
      'If you paid, it can take a few minutes to show. If no prompt came, check the number and try again.',
      "Don't pay again yet. It may still go through.",
      'Report this payment',
    ].join('\n'),
  );
  assert.deepEqual((await receiptRows(page))[0].split(' | ').slice(2, 4), ['Ref ws_1', 'Not confirmed']);
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await page.click('#wait a.btn');
  await page.waitForSelector('#tf');
  assert.equal(
    await page.inputValue('#tf textarea'),
    "M-Pesa payment of KES 2,000 for Home 10 Mbps on 16 Dec, 00:05, checkout reference ws_1. It hasn't shown yet.",
  );
  assert.equal(await page.isChecked('#tf input[value="PAYMENT"]'), true);
});

test('a stored book is drawn safely: a payment from an earlier visit is not confirmed, odd entries dropped, the newest hundred kept', async () => {
  const many = Array.from({ length: 99 }, (_, index) => kept({ at: LATE_EVENING - (index + 1) * 60_000 }));
  const book = [
    ...many,
    kept({ what: HOSTILE, provider: HOSTILE, reference: HOSTILE, at: AFTER_MIDNIGHT, ending: 'pending' }),
    kept({ at: LATE_EVENING - 200 * 60_000, reference: 'oldest' }),
    { at: 'yesterday', amount: 2000, ending: 'paid' },
    null,
  ];
  const { page, pageErrors } = await openRenewal({ storage: { 'receipts-home': book }, now: AFTER_MIDNIGHT + 60_000 });
  const rows = await receiptRows(page);
  assert.equal(rows.length, 100);
  assert.equal(
    rows[0],
    `KES 2,000 · ${HOSTILE} | 16 Dec, 00:05 · Phone ending 789 · ${HOSTILE} | Ref ${HOSTILE} | Not confirmed | Report this payment of KES 2,000, 16 Dec, 00:05 | Copy reference ${HOSTILE}`,
  );
  assert.match(rows[1], /15 Dec, 23:57 .* Paid/);
  assert.ok(!rows.some((row) => row.includes('oldest')), 'the 101st is dropped');
  assert.equal(await page.evaluate(() => window.__pwned), undefined);

  await page.click('#payf button');
  await page.waitForSelector('.sheet');
  assert.match((await sheetParts(page))[1][1], /^Your payment of KES 2,000 on 16 Dec, 00:05 isn't confirmed yet\./);

  for (const odd of [{ 0: kept() }, 'receipts', 7]) {
    const opened = await openRenewal({ storage: { 'receipts-home': odd } });
    assert.equal(await opened.page.locator('#receipts > *').count(), 0, JSON.stringify(odd));
  }
  assert.deepEqual(pageErrors, []);
});

test('hotspot purchases keep their own book; signing out of a mode clears its book, changing provider clears both', async () => {
  const OFFER = { id: 'h2', planName: 'Daily 1 GB', price: 30, currency: 'KES' };
  const { page, app } = await suite.open({
    storage: {
      provider: ACME,
      home: HOME,
      wifi: WIFI,
      config: CONFIG,
      'receipts-home': [kept()],
      'receipts-wifi': [kept({ what: 'Daily 1 GB', amount: 30, currency: 'KES', reference: 'ws_hs' })],
    },
    hash: '#/help',
  });
  await stubService(page, { 'GET /api/public/hotspot-bundles': ok([OFFER]) });
  await app.evaluate((app) => app.go('#/buy?plan=h2'));
  await page.waitForSelector('#buy');
  assert.deepEqual(await receiptRows(page), [
    'KES 30 · Daily 1 GB | 15 Dec, 23:58 · Phone ending 789 · Acme Fibre | Ref ws_hs | Paid | Copy reference ws_hs',
  ]);
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await app.evaluate((app) => app.go('#/help'));
  await page.click('#out-wifi');
  await page.waitForSelector('#out-home');
  assert.deepEqual(
    (await storedKeys(page)).filter((key) => key.includes('receipts')),
    ['kiv.receipts-home'],
  );
  await page.click('#switch');
  await page.click('.sheet .btn:not(.ghost)');
  await page.waitForFunction(() => location.hash === '#/provider');
  assert.deepEqual(
    (await storedKeys(page)).filter((key) => key.includes('receipts')),
    [],
  );
});

test('the demo starts both books with its customer’s past payments, one left to report', async () => {
  const { page, app, pageErrors } = await suite.open({
    storage: { provider: DEMO, home: HOME, wifi: DEMO_WIFI, config: { features: {} } },
    hash: '#/home',
  });
  await app.evaluate((app) => app.go('#/pay'));
  await page.waitForSelector('#receipts .row');
  const rows = await receiptRows(page);
  assert.equal(rows.length, 3);
  assert.match(
    rows[0],
    /^KES 2,000 · Home 10 Mbps \| .* · Phone ending 789 · Sample Fibre \| Ref ws_CO_DEMO_4417 \| Not confirmed \| Report this payment/,
  );
  assert.ok(
    rows.slice(1).every((row) => row.includes('| Paid |')),
    rows.join('\n'),
  );

  await app.evaluate((app) => app.go('#/buy?plan=h2'));
  await page.waitForSelector('.screen:has(#buy) #receipts .row');
  assert.deepEqual(
    (await receiptRows(page)).map((row) => row.includes('Daily 1 GB') && row.includes('| Paid |')),
    [true, true],
  );
  assert.deepEqual(pageErrors, []);
});
