import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, stored, toast, toastShows } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok, fail, ABORT } from './support/stub-service.js';
import { ACME, DEMO, HOME, HOSTILE } from '../support/fixtures.js';
import { sleep } from '../support/wait.js';

const CONFIG = { features: { makePayment: true } };
const PAID_TO = '2030-03-13T10:00:00';
const RENEWED = '2030-04-12T10:00:00';
/** A service that takes the payment but never moves the paid-to date. */
const NEVER_PAID = {
  'GET /api/portal/me': ok({ planName: 'Home 10 Mbps', price: 2000, phone: '0712345789', subscriptionEnd: PAID_TO }),
  'POST /api/portal/pay': ok({}),
};

const suite = suiteForFile();

/** The texts of the waiting area's card, one per line. */
const waiting = (page) =>
  page.$eval('#wait', (area) =>
    [...area.querySelectorAll('.card > *')]
      .map((part) => part.textContent)
      .filter(Boolean)
      .join('\n'),
  );

/**
 * Moves the paused clock on in small steps. A check's answer arrives in real time, so
 * after each step the clock stands until the page has handled the check it made, if
 * any: its next four-second wait has begun, or the waiting area shows how it ended.
 */
async function advance(page, milliseconds, { step = 500, until: done = async () => false } = {}) {
  for (let elapsed = 0; elapsed < milliseconds; elapsed += step) {
    await page.clock.runFor(step);
    await page.waitForFunction(() => !window.checkInFlight || !document.querySelector('#wait .spin'));
    if (await done()) return elapsed + step;
  }
  return null;
}

/** Runs in the page: notes a check as in flight from the end of its four-second wait to the start of the next. */
function markChecksInFlight() {
  const pageSetTimeout = window.setTimeout;
  window.setTimeout = /** @type {typeof window.setTimeout} */ (
    (/** @type {Function} */ handler, /** @type {number} */ delay, /** @type {any[]} */ ...rest) => {
      if (delay !== 4000) return pageSetTimeout(handler, delay, ...rest);
      window.checkInFlight = false;
      return pageSetTimeout(() => {
        window.checkInFlight = true;
        handler(...rest);
      }, delay);
    }
  );
}

/** Opens the renewal screen against a stubbed provider, the clock paused. */
async function openStubbed(answers) {
  const opened = await suite.open({
    storage: { provider: ACME, home: HOME, config: CONFIG },
    hash: '#/help',
    clock: true,
  });
  const { calls, count } = await stubService(opened.page, answers);
  await opened.page.clock.pauseAt((await opened.page.evaluate(() => Date.now())) + 1000);
  await opened.app.evaluate((app) => app.go('#/pay'));
  await opened.page.waitForSelector('#payf');
  await opened.page.evaluate(markChecksInFlight);
  const checks = () => count('GET /api/portal/me') - 1;
  const payments = () => calls.filter((call) => call.key === 'POST /api/portal/pay');
  return { ...opened, calls, checks, payments };
}

test('a demo renewal: the form, the wait, and the paid-to date moving by itself', async () => {
  const { page, pageErrors } = await suite.open({
    storage: { provider: DEMO, home: HOME, config: CONFIG },
    hash: '#/pay',
    clock: true,
  });
  await page.waitForSelector('#payf');
  const form = await page.$eval('#app .screen', (screen) => ({
    bar: [screen.querySelector('.bar a.iconbtn')?.getAttribute('href'), screen.querySelector('.bar h1')?.textContent],
    plan: [...screen.querySelectorAll('.card .kv > *')].map((part) => [part.tagName, part.textContent]),
    fields: [...screen.querySelectorAll('#payf label.field')].map((label) => {
      const input = /** @type {HTMLInputElement} */ (label.querySelector('input'));
      return [label.firstChild?.textContent, input.name, input.type, input.inputMode, input.required, input.value];
    }),
    submit: [screen.querySelector('#payf button')?.className, screen.querySelector('#payf button')?.textContent],
    hint: [screen.querySelector('p.hint')?.className, screen.querySelector('p.hint')?.textContent],
    tabs: screen.querySelectorAll('nav.tabs').length,
  }));
  assert.deepEqual(form, {
    bar: ['#/home', 'Renew'],
    plan: [
      ['SPAN', 'Plan'],
      ['B', 'Home 10 Mbps'],
    ],
    fields: [
      ['Amount (KES)', 'amount', 'text', 'numeric', true, '2000'],
      ['M-Pesa number', 'phone', 'tel', 'tel', true, '0712345789'],
    ],
    submit: ['btn mpesa', 'Pay with M-Pesa'],
    hint: [
      'hint center',
      "You'll get a prompt on the phone. Enter your M-Pesa PIN there; this screen updates by itself.",
    ],
    tabs: 0,
  });
  assert.equal(await waiting(page), '');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  // The audit times itself with the page's timers, so it runs while the clock flows:
  // the first check is four seconds away.
  await page.click('#payf button');
  await page.waitForSelector('#wait .spin.big');
  assert.equal(await waiting(page), 'Check your phone\nEnter your M-Pesa PIN on the prompt for KES 2,000.');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 100);

  const paidAfter = await advance(page, 20_000, { until: async () => (await page.locator('#wait .ok').count()) > 0 });
  assert.ok(paidAfter !== null, 'the payment shows without any action');
  const paid = await page.$eval('#wait .card', (card) => ({
    className: card.className,
    parts: [...card.children].map((part) => [part.tagName, part.textContent, part.getAttribute('href')]),
  }));
  assert.equal(paid.className, 'card center stack ok');
  assert.equal(paid.parts[0][1], 'Paid. Thank you!');
  assert.match(paid.parts[1][1], /^You're paid to \d{1,2} \w+\.$/);
  assert.deepEqual(paid.parts[2], ['A', 'Done', '#/home']);
  assert.equal(
    await page.$eval('#payf button', (/** @type {HTMLButtonElement} */ button) =>
      [button.disabled, button.textContent].join(),
    ),
    'false,Pay with M-Pesa',
  );
  await page.clock.resume();
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
  await page.click('#wait a.btn');
  await page.waitForFunction(() => location.hash === '#/home');
  assert.deepEqual(pageErrors, []);
});

test('checks every four seconds until the paid-to date changes, a lost answer counting as not yet', async () => {
  const { page, checks, payments } = await openStubbed({
    'GET /api/portal/me': (call, nth) => {
      // The load, then checks that see: the same date, no answer, the new date.
      const check = nth - 1;
      if (check === 2) return ABORT;
      return ok({
        planName: HOSTILE,
        price: 1999.6,
        phone: '0700111222',
        subscriptionEnd: check >= 3 ? RENEWED : PAID_TO,
      });
    },
    'POST /api/portal/pay': ok({ checkoutRequestId: 'ws_1', message: 'Check your phone' }),
  });
  assert.equal(await page.textContent('.kv b'), HOSTILE);
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  assert.equal(await page.inputValue('input[name="amount"]'), '2000', 'the price rounded to whole shillings');
  assert.equal(await page.inputValue('input[name="phone"]'), '0700111222');

  await page.fill('input[name="amount"]', ' KES 1,500.50 ');
  await page.fill('input[name="phone"]', '+254 712 345 789');
  await page.click('#payf button');
  await page.waitForSelector('#wait .spin');
  assert.deepEqual(
    payments().map((call) => call.body),
    [{ phone: '254712345789', amount: 1501 }],
  );
  assert.equal(await waiting(page), 'Check your phone\nEnter your M-Pesa PIN on the prompt for KES 1,501.');
  assert.equal(
    await page.$eval('#payf button', (/** @type {HTMLButtonElement} */ button) => button.disabled),
    true,
    'one payment at a time',
  );

  await page.clock.runFor(3999);
  await sleep(100);
  assert.equal(checks(), 0, 'the first check waits four seconds');
  const step = 100;
  const shownAfter = await advance(page, 20_000, {
    step,
    until: async () => checks() >= 3 && (await page.locator('#wait .ok').count()) > 0,
  });
  assert.ok(
    shownAfter !== null && shownAfter >= 12_000 - 3999 && shownAfter <= 12_000 - 3999 + 4 * step,
    `shown after ${shownAfter} ms more`,
  );
  assert.equal(checks(), 3);
  assert.equal(await waiting(page), "Paid. Thank you!\nYou're paid to 12 Apr.\nDone");
  await advance(page, 60_000, { step: 5000 });
  assert.equal(checks(), 3, 'no check after the change was seen');
  assert.equal(await page.$eval('#payf button', (/** @type {HTMLButtonElement} */ button) => button.disabled), false);
});

test('thirty checks without a change: the not-seen card, and the button can pay again', async () => {
  const { page, checks, payments } = await openStubbed(NEVER_PAID);
  await page.click('#payf button');
  await page.waitForSelector('#wait .spin');
  const shownAfter = await advance(page, 200_000, {
    step: 1000,
    until: async () => checks() >= 30 && (await waiting(page)).startsWith('We'),
  });
  assert.ok(shownAfter !== null && shownAfter >= 120_000, `shown after ${shownAfter} ms`);
  assert.equal(
    await waiting(page),
    "We haven't seen the payment yet\nIf you paid, it can take a few minutes to show. If no prompt came, check the number and try again.\nDon't pay again yet. It may still go through.\nContact your provider",
  );
  await advance(page, 60_000, { step: 5000 });
  assert.equal(checks(), 30);
  await page.clock.resume();
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  // The same amount again so soon asks first, since both may go through.
  await page.click('#payf button');
  await page.click('.sheet .btn:not(.ghost)');
  await page.waitForSelector('#wait .spin');
  assert.equal(payments().length, 2, 'a new payment starts again from waiting');
});

test('a check failing with more than a payment on its way ends the watch: an error toast, or sign-in on 401', async () => {
  /** @type {[string, import('./support/stub-service.js').Answer, string[], string, unknown][]} */
  const rows = [
    // label, the check's answer, the toast, where the customer is, the home session after
    [
      'check fails with 500',
      fail(500, 'The service failed.'),
      ['toast show bad', 'The service failed.'],
      '#/pay',
      HOME,
    ],
    [
      'check refused with 401',
      fail(401, 'Expired'),
      ['toast show', 'Please sign in again.'],
      '#/signin?mode=home',
      null,
    ],
  ];
  for (const [label, answer, shown, address, homeAfter] of rows) {
    const { page, checks } = await openStubbed({
      ...NEVER_PAID,
      'GET /api/portal/me': (call, nth) => (nth === 1 ? NEVER_PAID['GET /api/portal/me'] : answer),
    });
    await page.click('#payf button');
    await page.waitForSelector('#wait .spin');
    await advance(page, 6000, { until: async () => checks() === 1 });
    await page.waitForSelector('#toast.show');
    assert.deepEqual(await toast(page), shown, label);
    assert.equal(await page.evaluate(() => location.hash), address, label);
    assert.deepEqual(await stored(page, 'home'), homeAfter, label);
    await advance(page, 20_000, { step: 2000 });
    assert.equal(checks(), 1, `${label}: no further check`);
    if (address === '#/pay') {
      assert.equal(
        await waiting(page),
        "We haven't seen the payment yet\nIf you paid, it can take a few minutes to show. If no prompt came, check the number and try again.\nDon't pay again yet. It may still go through.\nContact your provider",
        label,
      );
      assert.equal(
        await page.$eval('#payf button', (/** @type {HTMLButtonElement} */ button) => button.disabled),
        false,
      );
    }
    await page.context().close();
  }
});

test('leaving the screen while waiting stops the checks and shows nothing later', async () => {
  const { page, app, checks } = await openStubbed(NEVER_PAID);
  await page.click('#payf button');
  await page.waitForSelector('#wait .spin');
  await advance(page, 8000, { until: async () => checks() === 1 });
  await app.evaluate((app) => app.go('#/help'));
  await page.waitForSelector('h1:text-is("Help")');
  const before = checks();
  await advance(page, 200_000, { step: 2000 });
  assert.equal(checks(), before);
  assert.equal(await page.locator('#wait, #toast.show').count(), 0);
});

test('an amount that is not a positive number sends nothing; a failed payment gives the button back', async () => {
  const { page, checks, payments } = await openStubbed({
    'GET /api/portal/me': ok({ planName: 'Home 10 Mbps', phone: '0712345789', subscriptionEnd: PAID_TO }),
    'POST /api/portal/pay': fail(502, 'M-Pesa is not answering.'),
  });
  assert.equal(await page.inputValue('input[name="amount"]'), '0', 'no price prefills 0');
  for (const typed of ['0', 'abc', '0.4', '-200', 'KES']) {
    await page.evaluate(() => document.querySelector('#toast')?.classList.remove('show'));
    await page.fill('input[name="amount"]', typed);
    await page.click('#payf button');
    await toastShows(page, 'Enter the amount.');
    assert.equal(await page.$eval('#toast', (element) => element.className), 'toast show bad', typed);
  }
  await page.fill('input[name="amount"]', '');
  await page.click('#payf button');
  assert.equal(
    await page.$eval('input[name="amount"]', (/** @type {HTMLInputElement} */ input) => input.validity.valueMissing),
    true,
  );
  assert.equal(payments().length, 0, 'nothing was sent');

  await page.fill('input[name="amount"]', '2,000');
  await page.click('#payf button');
  await toastShows(page, 'M-Pesa is not answering.');
  await page.waitForFunction(
    () => !(/** @type {HTMLButtonElement | null} */ (document.querySelector('#payf button'))?.disabled),
  );
  assert.equal(await page.textContent('#payf button'), 'Pay with M-Pesa');
  assert.deepEqual(
    payments().map((call) => call.body),
    [{ phone: '254712345789', amount: 2000 }],
  );
  assert.equal(await waiting(page), '');
  await advance(page, 10_000, { step: 2000 });
  assert.equal(checks(), 0, 'no checks without a payment request');
});

test('each payment compares with the paid-to date seen when it is sent; an answer without one is no change', async () => {
  const LATER = '2030-05-12T10:00:00';
  const RECORD = { planName: 'Home 10 Mbps', price: 2000, phone: '0712345789' };
  /**
   * Payments and the answers of the checks after each, with what the waiting area
   * shows once that check is handled.
   * @type {any[]}
   */
  const steps = [
    ['pay'],
    [{ ...RECORD, subscriptionEnd: PAID_TO }, 'waiting'],
    [{ ...RECORD }, 'waiting'],
    [{ ...RECORD, subscriptionEnd: null }, 'waiting'],
    [null, 'waiting'],
    [{ ...RECORD, subscriptionEnd: RENEWED }, 'paid'],
    ['pay'],
    [{ ...RECORD, subscriptionEnd: RENEWED }, 'waiting'],
    [{ ...RECORD, subscriptionEnd: '' }, 'waiting'],
    [{ ...RECORD, subscriptionEnd: LATER }, 'paid'],
  ];
  const answers = steps.filter((step) => step[0] !== 'pay').map(([record]) => ok(record));
  const { page, checks } = await openStubbed({
    'GET /api/portal/me': (call, nth) => (nth === 1 ? ok({ ...RECORD, subscriptionEnd: PAID_TO }) : answers[nth - 2]),
    'POST /api/portal/pay': ok({}),
  });
  let made = 0;
  for (const [index, [action, expected]] of steps.entries()) {
    if (action === 'pay') {
      await page.click('#payf button');
      await page.waitForSelector('#wait .spin');
      continue;
    }
    made += 1;
    await advance(page, 6000, { until: async () => checks() === made });
    assert.equal(
      (await waiting(page)).split('\n')[0],
      expected === 'paid' ? 'Paid. Thank you!' : 'Check your phone',
      `step ${index}: ${JSON.stringify(action?.subscriptionEnd)}`,
    );
    if (expected === 'paid') await page.waitForSelector('#payf button:not([disabled])');
  }
  assert.equal(await waiting(page), "Paid. Thank you!\nYou're paid to 12 May.\nDone");
});
