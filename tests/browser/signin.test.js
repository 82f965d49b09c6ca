import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, storedKeys, stored, toastShows } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, fail } from './support/stub-service.js';
import { ACME, DEMO, HOSTILE } from '../support/fixtures.js';

const acme = (fields) => ({ ...ACME, ...fields });

const suite = suiteForFile();

const focusedName = (page) => page.evaluate(() => document.activeElement?.getAttribute('name'));

/** The request step as the customer sees it. */
const requestStep = (page) =>
  page.$eval('#signin-body', (body) => ({
    tabs: [...body.querySelectorAll('.seg[role="tablist"][aria-label="Service"] button[role="tab"]')].map((tab) => [
      tab.textContent,
      tab.getAttribute('aria-selected'),
    ]),
    label: body.querySelector('#f1.card.stack label.field')?.firstChild?.textContent,
    input: (({ type, placeholder, inputMode, required }) => ({ type, placeholder, inputMode, required }))(
      /** @type {HTMLInputElement} */ (body.querySelector('#f1 input[name="who"]')),
    ),
    hint: body.querySelector('#f1 p.hint')?.textContent,
    submit: body.querySelector('#f1 button.btn')?.textContent,
  }));

test('a fresh start picks the demo, signs in with the fixed code and reaches the overview', async () => {
  const { page, pageErrors } = await suite.open();
  await page.click('#demo');
  await page.waitForSelector('#f1');
  assert.equal(await page.locator('#app .bar a.iconbtn').count(), 0, 'no Back link without a session');
  assert.equal(await page.textContent('#app .bar .brand span:not(.logo)'), 'Sample Fibre');
  assert.equal(await page.textContent('#app h1.title'), 'Sign in');
  assert.equal(await page.textContent('#other.btn.link'), 'Not Sample Fibre? Change provider');
  assert.deepEqual(await requestStep(page), {
    tabs: [
      ['Home internet', 'true'],
      ['Hotspot Wi-Fi', 'false'],
    ],
    label: 'Account number',
    input: { type: 'text', placeholder: 'e.g. 0002', inputMode: '', required: true },
    hint: "It's on your bill, and it's the account number you use when you pay by M-Pesa. We'll text a 6-digit code to the phone on your account.",
    submit: 'Send code',
  });
  assert.deepEqual(
    await page.$eval('input[name="who"]', (input) =>
      ['autocapitalize', 'autocomplete', 'spellcheck'].map((name) => input.getAttribute(name)),
    ),
    ['characters', 'off', 'false'],
  );
  assert.equal(await focusedName(page), 'who');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await page.fill('input[name="who"]', ' 0002 ');
  await page.click('#f1 button.btn');
  await page.waitForSelector('#f2');
  assert.equal(await page.textContent('#f2 > p:first-child'), 'We sent a code to 07•• ••• 789 (demo: use 907513)');
  assert.equal(await page.locator('#f2 p.hint').count(), 0, 'the platform said where the code went');
  const code = await page.$eval('#f2 input[name="code"]', (input) => ({
    label: input.closest('label.field')?.firstChild?.textContent,
    attributes: ['class', 'inputmode', 'autocomplete', 'pattern', 'maxlength', 'required'].map((name) =>
      input.getAttribute(name),
    ),
    buttons: [...document.querySelectorAll('#f2 button')].map((button) => [
      button.id,
      button.className,
      button.textContent,
    ]),
  }));
  assert.deepEqual(code, {
    label: 'Code from the SMS',
    attributes: ['otp', 'numeric', 'one-time-code', '[0-9]{4,8}', '8', ''],
    buttons: [
      ['', 'btn', 'Sign in'],
      ['resend', 'btn ghost', 'Send again'],
      ['change', 'btn ghost', 'Change number'],
    ],
  });
  assert.equal(await focusedName(page), 'code');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  // The browser's own checks keep malformed codes from being sent.
  const validity = [];
  for (const typed of ['123', 'abcd', '1234', '12345678']) {
    await page.fill('input[name="code"]', typed);
    validity.push(await page.$eval('#f2', (/** @type {HTMLFormElement} */ form) => form.checkValidity()));
  }
  assert.deepEqual(validity, [false, false, true, true]);
  await page.fill('input[name="code"]', '');
  await page.type('input[name="code"]', '1234567890');
  assert.equal(await page.inputValue('input[name="code"]'), '12345678');

  await page.fill('input[name="code"]', '123456');
  await page.click('#f2 button.btn:not(.ghost)');
  await toastShows(page, 'That code is not right. In the demo, use 907513.');
  assert.equal(await page.$eval('#toast', (element) => element.className), 'toast show bad');
  assert.equal(await page.inputValue('input[name="code"]'), '123456', 'the code step keeps what was typed');
  await page.waitForFunction(
    () => !(/** @type {HTMLButtonElement | null} */ (document.querySelector('#f2 button.btn:not(.ghost)'))?.disabled),
  );

  await page.fill('input[name="code"]', '907513');
  await page.click('#f2 button.btn:not(.ghost)');
  await page.waitForSelector('h1.title:text-is("Hi Jane")');
  assert.equal(await page.evaluate(() => location.hash), '#/home');
  assert.deepEqual(await storedKeys(page), ['kiv.config', 'kiv.home', 'kiv.lastKnown', 'kiv.provider']);
  const session = await stored(page, 'home');
  assert.deepEqual(Object.keys(session).sort(), ['fullName', 'token', 'username']);
  assert.deepEqual([session.username, session.fullName], ['jane.mwikali', 'Jane Mwikali']);
  assert.equal((await stored(page, 'config')).features.usage, true);
  assert.deepEqual(pageErrors, []);
});

test('hotspot sign-in: its own field, Send again, Change number, and the Wi-Fi session', async () => {
  const { page } = await suite.open({
    storage: { provider: DEMO, home: { token: 'h', username: 'u', fullName: 'Jane' } },
    hash: '#/signin?mode=hotspot',
  });
  await page.waitForSelector('#f1');
  assert.equal(await page.getAttribute('#app .bar a.iconbtn[aria-label="Back"]', 'href'), '#/help');
  assert.deepEqual(await requestStep(page), {
    tabs: [
      ['Home internet', 'false'],
      ['Hotspot Wi-Fi', 'true'],
    ],
    label: 'Phone number you pay with',
    input: { type: 'tel', placeholder: '07XX XXX XXX', inputMode: 'tel', required: true },
    hint: "We'll text you a 6-digit code. No password needed.",
    submit: 'Send code',
  });
  assert.equal(await page.getAttribute('input[name="who"]', 'autocomplete'), 'tel');

  await page.fill('input[name="who"]', '0712 345 789');
  await page.click('#f1 button.btn');
  await page.waitForSelector('#f2');
  const message = 'If that number has bought Wi-Fi here, we sent it a code (demo: use 907513).';
  assert.equal(await page.textContent('#f2 > p:first-child'), message);
  assert.equal(await page.locator('#f2 p.hint').count(), 0, 'hotspot mode never shows the hint');
  await page.click('#resend');
  await page.waitForFunction(
    () => !(/** @type {HTMLButtonElement | null} */ (document.querySelector('#resend'))?.disabled),
  );
  assert.equal(await page.textContent('#f2 > p:first-child'), message);

  await page.click('#change');
  await page.waitForSelector('#f1');
  assert.equal((await requestStep(page)).tabs[1][1], 'true', 'Change number keeps the mode');
  assert.equal(await page.inputValue('input[name="who"]'), '');
  assert.equal(await focusedName(page), 'who');

  await page.fill('input[name="who"]', '0799 000 111');
  await page.click('#f1 button.btn');
  await page.fill('input[name="code"]', '907513');
  await page.click('#f2 button.btn:not(.ghost)');
  await page.waitForFunction(() => location.hash === '#/hotspot');
  assert.deepEqual(await stored(page, 'wifi'), { token: 'demo-wifi-2b84e0d6', phone: '0799 000 111' });
  assert.equal((await stored(page, 'home')).token, 'h', 'the home session stays');
});

test('the mode comes from the address exactly, and the mode buttons switch it on the screen only', async () => {
  const { page, app } = await suite.open({ storage: { provider: DEMO }, hash: '#/signin?mode=HOTSPOT' });
  await page.waitForSelector('#f1');
  assert.equal((await requestStep(page)).label, 'Account number');
  await page.fill('input[name="who"]', '0002');
  await page.click('.seg button[data-mode="hotspot"]');
  assert.equal((await requestStep(page)).label, 'Phone number you pay with');
  assert.equal(await page.inputValue('input[name="who"]'), '', 'switching drops what was typed');
  assert.equal(await page.evaluate(() => location.hash), '#/signin?mode=HOTSPOT');
  await page.click('.seg button[data-mode="home"]');
  assert.equal((await requestStep(page)).label, 'Account number');

  await page.click('#other');
  await page.waitForFunction(() => location.hash === '#/provider');
  assert.deepEqual(await storedKeys(page), ['kiv.provider'], 'changing provider clears nothing by itself');
  await app.evaluate((app) => app.go('#/signin?mode=elsewhere'));
  await page.waitForSelector('#f1');
  assert.equal((await requestStep(page)).label, 'Account number');
});

test('an unconfirmed code request tells the customer what to check, and hostile names stay text', async () => {
  /** @type {any[]} */
  const rows = [
    // label, provider phone, the hint expected
    [
      'with a phone',
      '0711 222 333',
      `No SMS within a minute? Check that you entered your account number from your bill, not your phone number. Or call ${HOSTILE} on 0711 222 333.`,
    ],
    [
      'without a phone',
      null,
      'No SMS within a minute? Check that you entered your account number from your bill, not your phone number.',
    ],
  ];
  for (const [label, phone, hint] of rows) {
    const { page } = await suite.open({ storage: { provider: acme({ name: HOSTILE, phone }) }, hash: '#/signin' });
    const { calls } = await stubService(page, {
      'POST /api/auth/subscriber/otp/request': (call, nth) => ({
        status: 200,
        body: { sent: true, message: nth === 1 ? 'If the account exists, we sent a code.' : 'We sent another code.' },
      }),
      'POST /api/auth/subscriber/otp/verify': fail(401, 'Unauthorized'),
    });
    await page.waitForSelector('#f1');
    assert.equal(await page.textContent('#other'), `Not ${HOSTILE}? Change provider`, label);
    assert.equal(await page.textContent('#app .bar .brand span:not(.logo)'), HOSTILE, label);
    await page.fill('input[name="who"]', ' 0002 ');
    await page.click('#f1 button.btn');
    await page.waitForSelector('#f2');
    assert.equal(await page.textContent('#f2 > p:first-child'), 'If the account exists, we sent a code.', label);
    assert.equal(await page.textContent('#f2 p.hint'), hint, label);
    assert.deepEqual(
      await page.$$eval('#f2 p.hint a', (links) => links.map((link) => [link.getAttribute('href'), link.textContent])),
      phone ? [['tel:0711222333', phone]] : [],
      label,
    );
    assert.equal(await page.locator('#app img').count(), 0, label);
    assert.equal(await page.evaluate(() => window.__pwned), undefined, label);

    await page.click('#resend');
    await page.waitForFunction(() => document.querySelector('#f2 > p')?.textContent === 'We sent another code.');
    const sent = calls.filter((call) => call.key === 'POST /api/auth/subscriber/otp/request');
    assert.deepEqual(
      sent.map((call) => [call.tenant, call.body]),
      [
        ['ACME', { tenantCode: 'ACME', accountRef: '0002' }],
        ['ACME', { tenantCode: 'ACME', accountRef: '0002' }],
      ],
      label,
    );
    assert.equal(await page.inputValue('input[name="code"]'), '', label);

    // A refused verification carries no token: nothing is cleared, home sign-in afresh.
    await page.fill('input[name="code"]', '1234');
    await page.click('#f2 button.btn:not(.ghost)');
    await page.waitForFunction(() => location.hash === '#/signin?mode=home');
    await page.waitForSelector('#f1');
    await toastShows(page, 'Please sign in again.');
    assert.deepEqual(await storedKeys(page), ['kiv.provider'], label);
  }
});

test('failed requests keep the step: a refused code request, and a config that cannot be fetched', async () => {
  const { page } = await suite.open({ storage: { provider: acme({}) }, hash: '#/signin' });
  await stubService(page, {
    'POST /api/auth/subscriber/otp/request': (call, nth) =>
      nth === 1 ? fail(429, 'Too many codes. Wait a minute.') : { status: 200, body: { maskedPhone: '07•• ••• 111' } },
    'POST /api/auth/subscriber/otp/verify': {
      status: 200,
      body: { token: 't-1', username: '0002', fullName: 'Jane Mwikali', tenantCode: 'ACME' },
    },
    'GET /api/portal/config': fail(500, 'The portal is resting.'),
  });
  await page.waitForSelector('#f1');
  await page.fill('input[name="who"]', '0002');
  await page.click('#f1 button.btn');
  await toastShows(page, 'Too many codes. Wait a minute.');
  await page.waitForFunction(
    () => !(/** @type {HTMLButtonElement | null} */ (document.querySelector('#f1 button.btn'))?.disabled),
  );
  assert.equal(await page.textContent('#f1 button.btn'), 'Send code');
  assert.equal(await page.inputValue('input[name="who"]'), '0002');

  await page.click('#f1 button.btn');
  await page.waitForSelector('#f2');
  assert.equal(await page.textContent('#f2 > p:first-child'), 'We sent you a code.');
  assert.equal(await page.locator('#f2 p.hint').count(), 0);
  await page.fill('input[name="code"]', '654321');
  await page.click('#f2 button.btn:not(.ghost)');
  await toastShows(page, 'The portal is resting.');
  await page.waitForFunction(
    () => !(/** @type {HTMLButtonElement | null} */ (document.querySelector('#f2 button.btn'))?.disabled),
  );
  assert.equal(await page.inputValue('input[name="code"]'), '654321');
  assert.equal(await page.evaluate(() => location.hash), '#/signin');
  assert.deepEqual(await stored(page, 'home'), { token: 't-1', username: '0002', fullName: 'Jane Mwikali' });
  assert.deepEqual(await storedKeys(page), ['kiv.home', 'kiv.provider']);
});
