// The screens used with the keyboard alone: a confirmation sheet keeps the focus while
// it is open and gives it back when it closes, a refused action leaves the focus on the
// control that was pressed, and a save that redraws the screen leaves the focus where
// it was, so the next key press goes where the customer expects.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle, toastShows } from './support/app-page.js';
import { stubService, ok, fail } from './support/stub-service.js';
import { ACME, HOME, WIFI, signedIn } from '../support/fixtures.js';

const suite = suiteForFile();

const FEATURES = { redial: true, router: true, safeBrowsing: true, planChange: true, makePayment: true };

/** Whether the focused element matches `selector`. */
const focusedOn = (page, selector) =>
  page.evaluate((selector) => document.activeElement?.matches(selector) === true, selector);

/** Marks the drawn screen, so that a redraw can be waited for. */
const markScreen = (page) => page.evaluate(() => document.querySelector('.content')?.setAttribute('data-drawn', 'old'));
const redrawn = (page) => page.waitForSelector('.content:not([data-drawn])');

/**
 * Each control that asks first in a sheet: where it is, what the screen needs, the
 * sheet's explanation and the request that confirming would send.
 * @type {{name: string, address: string, opener: string, answers: Record<string, any>, text: string, action: string}[]}
 */
const SHEETS = [
  {
    name: 'Reconnect',
    address: '#/home',
    opener: '#redial',
    answers: {
      'GET /api/portal/config': ok({ features: FEATURES }),
      'GET /api/portal/me': ok({ planName: 'Home 10', price: 2000 }),
    },
    text: 'Your internet drops for a few seconds while the router connects again. Use this if pages stop loading.',
    action: 'POST /api/portal/redial',
  },
  {
    name: 'Restart router',
    address: '#/router',
    opener: '#restart',
    answers: { 'GET /api/portal/router': ok({ signal: 'good', canReboot: true }) },
    text: 'Everyone at home loses internet for about 2 minutes while it restarts.',
    action: 'POST /api/portal/router/reboot',
  },
  {
    name: 'Switch plan',
    address: '#/plans',
    opener: 'button[data-plan]',
    answers: {
      'GET /api/portal/me': ok({ planId: 'p1' }),
      'GET /api/portal/plans': ok([
        { id: 'p1', planName: 'Home 10', price: 2000 },
        { id: 'p2', planName: 'Home 20', price: 3000 },
      ]),
    },
    text: 'Your connection restarts once to pick up the new speed.',
    action: 'POST /api/portal/upgrade/p2',
  },
  {
    name: 'Change provider',
    address: '#/help',
    opener: '#switch',
    answers: {},
    text: "You'll be signed out here.",
    action: '',
  },
];

test('a sheet keeps the focus while open, reads out its explanation, and gives the focus back', async () => {
  for (const sheet of SHEETS) {
    const { page } = await suite.open({ storage: signedIn(ACME, FEATURES), hash: '#/ticket' });
    const service = await stubService(page, sheet.answers);
    await page.evaluate((address) => {
      location.hash = address;
    }, sheet.address);
    await page.waitForSelector(sheet.opener);
    await page.focus(sheet.opener);
    await page.keyboard.press('Enter');
    await page.waitForSelector('.sheet');

    for (const key of ['Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab']) {
      await page.keyboard.press(key);
      assert.ok(await focusedOn(page, '.sheet button'), `${sheet.name}: ${key} stays on the sheet's buttons`);
    }
    const described = await page.evaluate(() => {
      const dialog = document.querySelector('.sheet[role="dialog"]');
      const id = dialog?.getAttribute('aria-describedby') ?? '';
      const explanation = id ? document.getElementById(id) : null;
      return { inside: !!explanation && !!dialog?.contains(explanation), text: explanation?.textContent };
    });
    assert.deepEqual(described, { inside: true, text: sheet.text }, `${sheet.name}: the dialog is described`);

    await page.keyboard.press('Escape');
    await page.waitForSelector('.sheet', { state: 'detached' });
    assert.ok(await focusedOn(page, sheet.opener), `${sheet.name}: Escape gives the focus back`);

    await page.keyboard.press('Enter');
    await page.waitForSelector('.sheet');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'Cancel', sheet.name);
    await page.keyboard.press('Enter');
    await page.waitForSelector('.sheet', { state: 'detached' });
    assert.ok(await focusedOn(page, sheet.opener), `${sheet.name}: Cancel gives the focus back`);
    await settle(page);
    if (sheet.action) assert.equal(service.count(sheet.action), 0, `${sheet.name}: nothing was sent`);
    await page.context().close();
  }
});

/**
 * Actions the service refuses, pressed with Enter on their button: where, what the
 * screen needs, what to fill in first, and the refused request.
 * @type {{name: string, storage: Record<string, unknown>, address: string, button: string, answers: Record<string, any>,
 *   fill?: [string, string], action: string}[]}
 */
const REFUSED = [
  {
    name: 'Pay with M-Pesa',
    storage: signedIn(ACME, FEATURES),
    address: '#/pay',
    button: '#payf button',
    answers: { 'GET /api/portal/me': ok({ planName: 'Home 10', price: 2000, phone: '254712345789' }) },
    action: 'POST /api/portal/pay',
  },
  {
    name: 'Send a report',
    storage: signedIn(ACME, FEATURES),
    address: '#/ticket',
    button: '#tf button[type="submit"]',
    answers: {},
    action: 'POST /api/portal/tickets',
  },
  {
    name: 'Add a voucher',
    storage: { provider: ACME, wifi: WIFI },
    address: '#/hotspot',
    button: '#voucher button',
    answers: { 'GET /api/public/hotspot-bundles': ok([]), 'GET /api/hotspot-account/bundles': ok([]) },
    fill: ['#voucher input', 'WX4K9P'],
    action: 'POST /api/hotspot-account/vouchers/claim',
  },
];

test('a refused action leaves the focus on its button, so Enter tries again', async () => {
  for (const action of REFUSED) {
    const { page } = await suite.open({ storage: action.storage, hash: '#/help' });
    const service = await stubService(page, {
      ...action.answers,
      [action.action]: fail(400, 'Not now, try later.'),
    });
    await page.evaluate((address) => {
      location.hash = address;
    }, action.address);
    await page.waitForSelector(action.button);
    if (action.fill) await page.fill(...action.fill);
    await page.focus(action.button);
    for (const attempt of [1, 2]) {
      await page.keyboard.press('Enter');
      await service.called(action.action, attempt);
      await toastShows(page, 'Not now, try later.');
      await page.waitForFunction((selector) => {
        const button = document.querySelector(selector);
        return button instanceof HTMLButtonElement && !button.disabled;
      }, action.button);
      assert.ok(await focusedOn(page, action.button), `${action.name}: the button keeps the focus (${attempt})`);
      await page.evaluate(() => document.querySelector('#toast')?.classList.remove('show'));
    }
    await page.context().close();
  }
});

/**
 * Safe-browsing changes made from the keyboard: the control and key, whether the
 * service takes the save, the control focused once the screen is drawn again, and
 * whether the same key then changes it back.
 * @type {{name: string, control: string, key: string, fill?: string, saves: boolean, focus: string, again: boolean}[]}
 */
const SAVES = [
  { name: 'main switch', control: '#dns-enabled', key: 'Space', saves: true, focus: '#dns-enabled', again: true },
  {
    name: 'category switch, refused',
    control: '[data-category="ads"]',
    key: 'Space',
    saves: false,
    focus: '[data-category="ads"]',
    again: true,
  },
  {
    name: 'category switch',
    control: '[data-category="gambling"]',
    key: 'Space',
    saves: true,
    focus: '[data-category="gambling"]',
    again: true,
  },
  {
    name: 'Add',
    control: '#add-site button',
    key: 'Enter',
    fill: 'c.com',
    saves: true,
    focus: '#add-site button',
    again: false,
  },
  // The site's row is gone after it is unblocked; the focus stays in its list.
  { name: 'Unblock', control: '[aria-label="Unblock a.com"]', key: 'Enter', saves: true, focus: '#site', again: false },
];

test('a safe-browsing save redraws the screen with the focus on the same control', async () => {
  for (const save of SAVES) {
    const { page } = await suite.open({ storage: signedIn(ACME, FEATURES), hash: '#/help' });
    let record = { enabled: true, categories: { ads: false }, blocked: ['a.com', 'b.com'] };
    const service = await stubService(page, {
      'GET /api/portal/dns': () => ok(record),
      'PUT /api/portal/dns': (call) => {
        if (!save.saves) return fail(400, 'Not saved.');
        record = call.body;
        return ok(record);
      },
    });
    await page.evaluate(() => {
      location.hash = '#/dns';
    });
    await page.waitForSelector('#dns-enabled');
    if (save.fill) await page.fill('#site', save.fill);
    await page.focus(save.control);
    await markScreen(page);
    await page.keyboard.press(save.key);
    await service.called('PUT /api/portal/dns');
    await redrawn(page);
    await settle(page);
    assert.ok(await focusedOn(page, save.focus), `${save.name}: the focus is on ${save.focus}`);
    if (!save.again) {
      await page.context().close();
      continue;
    }
    const before = await page.$eval(save.focus, (input) => /** @type {HTMLInputElement} */ (input).checked);
    await markScreen(page);
    await page.keyboard.press(save.key);
    await service.called('PUT /api/portal/dns', 2);
    await redrawn(page);
    await settle(page);
    const sent = service.calls.filter((call) => call.key === 'PUT /api/portal/dns')[1].body;
    const field = save.focus === '#dns-enabled' ? sent.enabled : sent.categories[save.focus.split('"')[1]];
    assert.equal(field, !before, `${save.name}: the second press changes the switch again`);
    assert.ok(await focusedOn(page, save.focus), `${save.name}: and the focus stays`);
    await page.context().close();
  }
});
