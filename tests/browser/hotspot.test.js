import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle, stored, toast, toastShows } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok, fail } from './support/stub-service.js';
import { ACME, DEMO, DEMO_WIFI, HOME, HOSTILE, WIFI } from '../support/fixtures.js';

const suite = suiteForFile();

/** What a screen shows, read from the page in one go. */
const screen = (page) =>
  page.evaluate(() => {
    const texts = (selector) => [...document.querySelectorAll(selector)].map((element) => element.textContent);
    return {
      title: document.querySelector('#app h1')?.textContent,
      sections: texts('#app h2.section'),
      offers: [...document.querySelectorAll('#app a.row[href^="#/buy"]')].map((row) => [
        row.getAttribute('href'),
        row.querySelector('b')?.textContent,
        row.querySelector('small')?.textContent ?? null,
        row.querySelector('.price')?.textContent,
      ]),
      bundles: [...document.querySelectorAll('#app .bundle')].map((card) => [
        card.className,
        card.querySelector('.row.nobd b')?.textContent,
        card.querySelector('.row.nobd small')?.textContent,
        card.querySelector('.tag')?.textContent,
        card.querySelector('.code-row .code')?.textContent,
        card.querySelector(':scope > small.muted')?.textContent,
      ]),
      receipts: [...document.querySelectorAll('#app h2.section + .card.list .row')]
        .filter((row) => row.parentElement?.previousElementSibling?.textContent === 'Receipts')
        .map((row) => [
          row.querySelector('b')?.textContent,
          row.querySelector('small')?.textContent,
          row.querySelector('.price')?.textContent,
        ]),
      empties: texts('#app .muted.center.pad'),
      voucherForm: !!document.querySelector('#app form.card.inline-form'),
      pwned: 'pwned' in window || '__pwned' in window,
    };
  });

const DEMO_OFFERS = [
  ['#/buy?plan=h1', '1 hour', '1 hour', 'KES 10'],
  ['#/buy?plan=h2', 'Daily 1 GB', '1 day · up to 2 devices', 'KES 30'],
  ['#/buy?plan=h3', 'Weekly unlimited', '7 days · up to 3 devices', 'KES 250'],
  ['#/buy?plan=h4', 'Monthly unlimited', '30 days · up to 3 devices', 'KES 800'],
];

test('signed out, the hotspot screen offers sign-in with the phone and the buy list only', async () => {
  const { page, pageErrors } = await suite.open({ storage: { provider: DEMO }, hash: '#/hotspot' });
  await page.waitForSelector('#app a.row[href^="#/buy"]');
  const shown = await screen(page);
  assert.equal(shown.title, 'Hotspot Wi-Fi');
  assert.deepEqual(shown.sections, ['Buy Wi-Fi']);
  assert.deepEqual(shown.offers, DEMO_OFFERS);
  assert.deepEqual(shown.bundles, []);
  assert.equal(shown.voucherForm, false);
  const card = await page.$eval('#app .content > .card:first-child', (element) => ({
    text: element.querySelector('p')?.textContent,
    link: [
      element.querySelector('a')?.className,
      element.querySelector('a')?.getAttribute('href'),
      element.querySelector('a')?.textContent,
    ],
  }));
  assert.deepEqual(card, {
    text: 'Bought Wi-Fi from Sample Fibre with M-Pesa? Sign in with that phone number to see your bundles and codes.',
    link: ['btn', '#/signin?mode=hotspot', 'Sign in with phone'],
  });
  assert.equal(await page.$eval('.tabs a.on', (element) => element.getAttribute('href')), '#/hotspot');
  assert.equal(await page.$('.bar .iconbtn'), null, 'no back arrow');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
  assert.deepEqual(pageErrors, []);
});

test('signed in on the demo: the bundle with its code, receipts, and vouchers added or refused', async () => {
  const { page, pageErrors } = await suite.open({ storage: { provider: DEMO, wifi: DEMO_WIFI }, hash: '#/hotspot' });
  await page.waitForSelector('#app .bundle');
  let shown = await screen(page);
  assert.deepEqual(shown.sections, ['Buy Wi-Fi', 'Have a voucher?', 'Receipts']);
  assert.deepEqual(shown.bundles, [
    ['card stack bundle active', 'Daily 1 GB', '14 h 0 min left', 'Active', 'WX4K9P', '1 of 2 devices: This phone'],
  ]);
  assert.deepEqual(shown.offers, DEMO_OFFERS);
  assert.equal(shown.receipts.length, 1);
  assert.match(shown.receipts[0][1], /^\d{1,2} \w{3,4}, \d\d:\d\d · TJM2PL90XC$/);
  assert.deepEqual([shown.receipts[0][0], shown.receipts[0][2]], ['Daily 1 GB', 'KES 30']);
  const field = await page.$eval('#app form.inline-form input', (/** @type {HTMLInputElement} */ input) => ({
    name: input.name,
    className: input.className,
    placeholder: input.placeholder,
    label: input.getAttribute('aria-label'),
    capitals: input.getAttribute('autocapitalize'),
    spellcheck: input.getAttribute('spellcheck'),
    required: input.required,
    button: [input.nextElementSibling?.className, input.nextElementSibling?.textContent],
  }));
  assert.deepEqual(field, {
    name: 'code',
    className: 'plain code-in',
    placeholder: 'Voucher code',
    label: 'Voucher code',
    capitals: 'characters',
    spellcheck: 'false',
    required: false,
    button: ['btn small', 'Add'],
  });
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await page.fill('input[name="code"]', 'ab');
  await page.click('button:text-is("Add")');
  await page.waitForSelector('#toast.show.bad');
  assert.deepEqual(await toast(page), ['toast show bad', "That code doesn't look right."]);
  assert.equal(await page.inputValue('input[name="code"]'), 'ab', 'the field keeps its text');

  await page.fill('input[name="code"]', '  zq7ka2 ');
  await page.click('button:text-is("Add")');
  await page.waitForSelector('#app .bundle.not_started');
  assert.deepEqual(await toast(page), ['toast show', 'Voucher added.']);
  shown = await screen(page);
  assert.deepEqual(
    shown.bundles.map((bundle) => bundle.slice(1)),
    [
      ['Daily 1 GB', '14 h 0 min left', 'Active', 'WX4K9P', '1 of 2 devices: This phone'],
      [
        '1 hour',
        'Not started',
        'Ready',
        'ZQ7KA2',
        'On the hotspot, open the Wi-Fi page and enter this code to connect.',
      ],
    ],
  );
  assert.deepEqual(pageErrors, []);
});

test('a bundle code copies from the keyboard or the mouse and stays selectable text', async () => {
  const { page, pageErrors } = await suite.open({ storage: { provider: ACME, wifi: WIFI }, hash: '#/help' });
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: suite.origin });
  await stubService(page, {
    'GET /api/public/hotspot-bundles': ok([]),
    'GET /api/hotspot-account/bundles': ok([
      { state: 'ACTIVE', planName: 'Daily', code: 'WX4K9P', expiresAt: '2099-01-01T00:00:00' },
      { state: 'NOT_STARTED', planName: 'Hostile', code: HOSTILE },
      { state: 'UP_NEXT', planName: 'No code yet' },
    ]),
    'GET /api/hotspot-account/purchases': ok({ content: [] }),
  });
  await page.evaluate(() => {
    location.hash = '#/hotspot';
  });
  await page.waitForSelector('#app .bundle');
  const controls = await page.$$eval('#app .bundle', (cards) =>
    cards.map((card) => {
      const code = card.querySelector('.code-row .code');
      const button = card.querySelector('.code-row button');
      return {
        code: code?.textContent,
        selectable: code && getComputedStyle(code).userSelect,
        button: button && [button.getAttribute('type'), button.getAttribute('aria-label'), button.textContent],
      };
    }),
  );
  assert.deepEqual(controls, [
    { code: 'WX4K9P', selectable: 'all', button: ['button', 'Copy code WX4K9P', ''] },
    { code: '', selectable: 'all', button: null },
    { code: HOSTILE, selectable: 'all', button: ['button', `Copy code ${HOSTILE}`, ''] },
  ]);
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await page.focus('button[aria-label="Copy code WX4K9P"]');
  await page.keyboard.press('Enter');
  await toastShows(page, 'Copied.');
  assert.deepEqual(await toast(page), ['toast show', 'Copied.']);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'WX4K9P');

  await page.click(`button[aria-label="Copy code ${HOSTILE.replace(/"/g, '\\"')}"]`);
  await page.waitForFunction((code) => navigator.clipboard.readText().then((text) => text === code), HOSTILE);

  await page.evaluate(() => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException('Refused.', 'NotAllowedError'));
  });
  await page.click('button[aria-label="Copy code WX4K9P"]');
  await page.waitForSelector('#toast.show.bad');
  assert.deepEqual(await toast(page), ['toast show bad', "Couldn't copy the code. Select it and copy it yourself."]);
  assert.equal(await page.evaluate(() => '__pwned' in window), false);
  assert.deepEqual(pageErrors, []);
});

test('bundles in state order, offers without trials, five receipts, all data shown as text', async () => {
  const { page, pageErrors } = await suite.open({ storage: { provider: ACME, wifi: WIFI }, hash: '#/help' });
  const offer = { currency: 'KES', validityValue: 1, validityUnit: 'DAYS', maxDevices: 1 };
  const bundle = { maxDevices: 1, devices: [] };
  const receipts = Array.from({ length: 7 }, (_, index) => ({
    purchasedAt: `2025-03-0${index + 1}T10:15:00`,
    planName: `Plan ${index + 1}`,
    amount: 1000 + index,
    receipt: `R${index + 1}`,
  }));
  delete receipts[1].receipt;
  const { calls } = await stubService(page, {
    'GET /api/public/hotspot-bundles': ok([
      { ...offer, id: 'trial', planName: 'Free trial', isTrial: true, price: 0 },
      { ...offer, id: 'a&b', planName: HOSTILE, price: 1500.5, currency: 'UGX', maxDevices: 3 },
      { ...offer, id: 'pair', planName: 'Pair', price: 20, validityValue: null, maxDevices: 2 },
    ]),
    'GET /api/hotspot-account/bundles': ok([
      { ...bundle, state: 'NOT_STARTED', planName: 'Later', code: 'NS1', useBy: '2025-04-30T12:00:00' },
      { ...bundle, state: 'EXPIRED', planName: 'Gone', code: 'EX1' },
      {
        ...bundle,
        state: 'ACTIVE',
        planName: HOSTILE,
        code: `<b>${HOSTILE}</b>`,
        expiresAt: '2000-01-01T00:00:00',
        maxDevices: 0,
        devices: [{ mac: 'AA:BB', label: HOSTILE }, { mac: '<i>CC:DD</i>' }],
      },
      { ...bundle, state: 'UP_NEXT', planName: 'Queued', code: 'UN1', maxDevices: 4 },
      { ...bundle, state: 'PAUSED', planName: 'Resting', code: 'PA1' },
    ]),
    'GET /api/hotspot-account/purchases': ok({ content: receipts }),
    'POST /api/hotspot-account/vouchers/claim': ok({ added: true }),
  });
  await page.evaluate(() => {
    location.hash = '#/hotspot';
  });
  await page.waitForSelector('#app .bundle');
  const shown = await screen(page);
  const useBy = await page.evaluate(() => import('/app.js').then((app) => app.fmtDate('2025-04-30T12:00:00')));
  assert.deepEqual(shown.bundles, [
    [
      'card stack bundle active',
      HOSTILE,
      '0 min left',
      'Active',
      `<b>${HOSTILE}</b>`,
      `2 of 1 devices: ${HOSTILE}, <i>CC:DD</i>`,
    ],
    [
      'card stack bundle paused',
      'Resting',
      'Paused',
      'Paused',
      'PA1',
      'On the hotspot, open the Wi-Fi page and enter this code to connect.',
    ],
    [
      'card stack bundle up_next',
      'Queued',
      'Starts when the current one ends',
      'Next',
      'UN1',
      'On the hotspot, open the Wi-Fi page and enter this code to connect (up to 4 devices).',
    ],
    [
      'card stack bundle not_started',
      'Later',
      `Not started · use by ${useBy}`,
      'Ready',
      'NS1',
      'On the hotspot, open the Wi-Fi page and enter this code to connect.',
    ],
  ]);
  assert.deepEqual(shown.offers, [
    ['#/buy?plan=a%26b', HOSTILE, '1 day · up to 3 devices', 'UGX 1,501'],
    ['#/buy?plan=pair', 'Pair', ' · up to 2 devices', 'KES 20'],
  ]);
  assert.deepEqual(
    shown.receipts.map(([plan, , amount]) => [plan, amount]),
    [
      ['Plan 1', 'KES 1,000'],
      ['Plan 2', 'KES 1,001'],
      ['Plan 3', 'KES 1,002'],
      ['Plan 4', 'KES 1,003'],
      ['Plan 5', 'KES 1,004'],
    ],
  );
  assert.match(shown.receipts[0][1], /^1 Mar, \d\d:\d\d · R1$/);
  assert.match(shown.receipts[1][1], /^2 Mar, \d\d:\d\d · $/);
  assert.equal(shown.pwned, false);

  const [purchases] = calls.filter((call) => call.key === 'GET /api/hotspot-account/purchases');
  assert.equal(purchases.query, '?size=10');
  assert.equal(calls.find((call) => call.key === 'GET /api/public/hotspot-bundles')?.authorization, undefined);

  await page.fill('input[name="code"]', ' wx4k9p ');
  await page.click('button:text-is("Add")');
  await page.waitForSelector('#toast.show');
  const redeem = calls.find((call) => call.key === 'POST /api/hotspot-account/vouchers/claim');
  assert.deepEqual(redeem?.body, { code: 'wx4k9p' });
  assert.equal(redeem?.authorization, 'Bearer wifi-token');
  assert.equal(redeem?.tenant, 'ACME');
  assert.deepEqual(pageErrors, []);
});

test('failed loads: no catalogue or receipts quietly, no bundles fails the screen or signs out', async () => {
  /** @type {any[]} */
  const rows = [
    [
      'catalogue and receipts fail, no bundle in a shown state',
      {
        'GET /api/public/hotspot-bundles': fail(500, 'Catalogue down.'),
        'GET /api/hotspot-account/bundles': ok([{ state: 'EXPIRED', planName: 'Gone', code: 'X' }]),
        'GET /api/hotspot-account/purchases': fail(500, 'Receipts down.'),
      },
      {
        title: 'Hotspot Wi-Fi',
        sections: ['Buy Wi-Fi', 'Have a voucher?'],
        empties: ["You don't have a bundle right now.", 'No bundles on sale right now.'],
      },
    ],
    [
      'an empty receipts page',
      {
        'GET /api/public/hotspot-bundles': ok([]),
        'GET /api/hotspot-account/bundles': ok([]),
        'GET /api/hotspot-account/purchases': ok({ content: [] }),
      },
      {
        title: 'Hotspot Wi-Fi',
        sections: ['Buy Wi-Fi', 'Have a voucher?'],
        empties: ["You don't have a bundle right now.", 'No bundles on sale right now.'],
      },
    ],
    [
      'bundles fail',
      {
        'GET /api/public/hotspot-bundles': ok([]),
        'GET /api/hotspot-account/bundles': fail(503, 'The hotspot service is busy.'),
      },
      { title: 'Something went wrong', message: 'The hotspot service is busy.' },
    ],
  ];
  for (const [label, answers, expected] of rows) {
    const { page } = await suite.open({ storage: { provider: ACME, wifi: WIFI }, hash: '#/help' });
    await stubService(page, answers);
    await page.evaluate(() => {
      location.hash = '#/hotspot';
    });
    await page.waitForSelector(`#app h1:text-is("${expected.title}")`);
    await settle(page);
    const shown = await screen(page);
    if (expected.message) {
      assert.equal(await page.locator('#app .card p').textContent(), expected.message, label);
    } else {
      assert.deepEqual(shown.sections, expected.sections, label);
      assert.deepEqual(shown.empties, expected.empties, label);
    }
    assert.equal(await page.$('#toast'), null, `${label}: no message`);
  }

  const { page } = await suite.open({ storage: { provider: ACME, wifi: WIFI, home: HOME }, hash: '#/help' });
  await stubService(page, {
    'GET /api/public/hotspot-bundles': ok([]),
    'GET /api/hotspot-account/bundles': fail(401, 'Expired'),
  });
  await page.evaluate(() => {
    location.hash = '#/hotspot';
  });
  await page.waitForFunction(() => location.hash === '#/signin?mode=hotspot');
  assert.equal(await stored(page, 'wifi'), null);
  assert.equal((await stored(page, 'home'))?.token, 'home-token', 'the home session stays');
});
