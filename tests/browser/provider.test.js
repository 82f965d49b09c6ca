import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, storedKeys, stored, toast } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok, fail } from './support/stub-service.js';
import { BOTH_SESSIONS, HOSTILE } from '../support/fixtures.js';
const DIRECTORY = [
  { tenantCode: 'EVIL', companyName: HOSTILE },
  ...Array.from({ length: 42 }, (_, index) => ({ tenantCode: `ISP${index}`, companyName: `Provider ${index}` })),
  { tenantCode: 'KSM01', companyName: 'Lakeside Fibre' },
  { tenantCode: 'FIBRENET', companyName: 'FibreNet Kenya' },
];

const suite = suiteForFile();

const focusedSelector = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    return element?.id
      ? `#${element.id}`
      : `${element?.tagName.toLowerCase()}[name="${element?.getAttribute('name')}"]`;
  });
const rowCodes = (page) => page.$$eval('#plist button.row', (rows) => rows.map((row) => row.dataset.code));

/** Opens the provider screen with the directory the service answers. */
async function openWithDirectory(storage, answers) {
  const opened = await suite.open({ storage, hash: '#/provider' });
  const { calls } = await stubService(opened.page, answers);
  await opened.app.evaluate((app) => app.render());
  await opened.page.waitForSelector('#plist');
  return { ...opened, calls };
}

test('the directory shows thirty providers, searches by name or code, and offers the code form', async () => {
  const { page, pageErrors } = await openWithDirectory({}, { 'GET /api/public/portal-directory': ok(DIRECTORY) });

  const hero = await page.$eval('#app .hero', (hero) => ({
    source: hero.querySelector('picture.kiv-logo source')?.outerHTML,
    image: [
      hero.querySelector('picture.kiv-logo img')?.getAttribute('src'),
      hero.querySelector('img')?.getAttribute('alt'),
    ],
    heading: hero.querySelector('h1')?.textContent,
    line: [hero.querySelector('p')?.className, hero.querySelector('p')?.textContent],
  }));
  assert.deepEqual(hero, {
    source: '<source srcset="img/kivaro-logo-icon-white.svg" media="(prefers-color-scheme: dark)">',
    image: ['img/kivaro-logo-icon-ink.svg', 'Kivaro'],
    heading: 'Who is your internet provider?',
    line: ['muted', 'Pick it once. You can change it later in Help.'],
  });
  assert.equal(await page.locator('#app .bar, #app nav.tabs').count(), 0, 'no header bar, no tab bar');
  const search = await page.$eval('#q', (/** @type {HTMLInputElement} */ input) => ({
    label: input.closest('label.field')?.querySelector('span.sr')?.textContent,
    type: input.type,
    placeholder: input.placeholder,
    autocomplete: input.getAttribute('autocomplete'),
  }));
  assert.deepEqual(search, {
    label: 'Search providers',
    type: 'search',
    placeholder: 'Search your provider',
    autocomplete: 'off',
  });
  assert.equal(await focusedSelector(page), '#q');

  assert.deepEqual(
    await rowCodes(page),
    DIRECTORY.slice(0, 30).map((entry) => entry.tenantCode),
  );
  const first = await page.$eval('#plist button.row', (row) => ({
    monogram: [
      row.querySelector('.logo.mono')?.textContent,
      row.querySelector('.logo.mono')?.getAttribute('aria-hidden'),
    ],
    name: row.querySelector('.grow')?.textContent,
    chevron: !!row.querySelector('svg.i'),
    images: row.querySelectorAll('img').length,
  }));
  assert.deepEqual(first, { monogram: ['<', 'true'], name: HOSTILE, chevron: true, images: 0 });
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  assert.equal(await page.locator('#pform').isHidden(), true);
  assert.equal(await page.textContent('#bycode'), "Can't find it? Enter your provider's code");
  assert.equal(await page.textContent('#demo'), 'Just looking? Try the demo');
  const last = await page.$eval('#app main.content', (main) => main.lastElementChild?.className);
  assert.equal(last, 'footer', 'the product footer closes the screen');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  /** @type {[string, string[]][]} */
  const searches = [
    ['ksm', ['KSM01']],
    ['  LAKESIDE ', ['KSM01']],
    ['fibre', ['KSM01', 'FIBRENET']],
    ['provider 4', ['ISP4', 'ISP40', 'ISP41']],
  ];
  for (const [text, codes] of searches) {
    await page.fill('#q', text);
    assert.deepEqual(await rowCodes(page), codes, text);
  }
  await page.fill('#q', 'zzz');
  assert.equal(await page.textContent('#plist p.muted.center.pad'), 'No provider by that name.');

  await page.click('#bycode');
  assert.equal(await page.locator('#pform').isVisible(), true);
  assert.equal(await page.locator('#bycode').isHidden(), true);
  assert.equal(await page.locator('#plist').isVisible(), true, 'the list stays above the form');
  assert.equal(await focusedSelector(page), 'input[name="p"]');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
  assert.deepEqual(pageErrors, []);
});

test('choosing a listed provider ends both sessions, takes on its colour and opens its sign-in', async () => {
  const { page, calls } = await openWithDirectory(BOTH_SESSIONS, {
    'GET /api/public/portal-directory': ok(DIRECTORY),
    'GET /api/public/tenant-info': ok({ tenantCode: 'KSM01', companyName: 'Lakeside Fibre', primaryColor: '#22C55E' }),
  });
  await page.fill('#q', 'lake');
  // A click on the row's name still chooses the row.
  await page.click('#plist button.row .grow');
  await page.waitForFunction(() => location.hash === '#/signin');
  await page.waitForSelector('#app .bar .brand');
  assert.equal(await page.textContent('#app .bar .brand span:not(.logo)'), 'Lakeside Fibre');
  assert.deepEqual(
    calls.filter((call) => call.key === 'GET /api/public/tenant-info').map((call) => call.query),
    ['?tenantCode=KSM01'],
  );
  assert.deepEqual(await storedKeys(page), ['kiv.provider']);
  assert.equal((await stored(page, 'provider')).code, 'KSM01');
  const accent = await page.evaluate(() => document.documentElement.style.getPropertyValue('--accent'));
  assert.equal(accent, '#178640');
});

test('without a directory the code form shows at once; a failed lookup leaves everything as it was', async () => {
  const { page } = await suite.open({ storage: BOTH_SESSIONS, hash: '#/provider' });
  const { calls } = await stubService(page, {
    'GET /api/public/tenant-info': fail(404, 'No such tenant'),
  });
  assert.equal(await page.locator('#q, #plist, #bycode').count(), 0);
  assert.equal(await page.locator('#pform').isVisible(), true);
  const field = await page.$eval('#pform input[name="p"]', (/** @type {HTMLInputElement} */ input) => ({
    label: input.closest('label.field')?.textContent,
    placeholder: input.placeholder,
    attributes: ['autocapitalize', 'autocomplete', 'spellcheck', 'required'].map((name) => input.getAttribute(name)),
    hint: document.querySelector('#pform p.hint')?.textContent,
    submit: document.querySelector('#pform button.btn')?.textContent,
  }));
  assert.deepEqual(field, {
    label: 'Provider code or web address',
    placeholder: 'e.g. fibrenet.zarvion.net',
    attributes: ['characters', 'off', 'false', ''],
    hint: "It's on your bill, your SMS from the provider or their website.",
    submit: 'Continue',
  });
  assert.equal(await focusedSelector(page), 'input[name="p"]');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  /** @type {any[]} */

  const failures = [
    ['   ', "Enter your provider's code or web address.", []],
    [
      'acme',
      "We couldn't find that provider. Check the code or web address on your bill or SMS.",
      ['?tenantCode=ACME'],
    ],
  ];
  for (const [typed, message, lookups] of failures) {
    calls.length = 0;
    await page.fill('input[name="p"]', typed);
    await page.click('#pform button.btn');
    await page.waitForFunction((message) => document.querySelector('#toast')?.textContent === message, message);
    assert.deepEqual(await toast(page), ['toast show bad', message], typed);
    assert.deepEqual(
      calls.map((call) => call.query),
      lookups,
      typed,
    );
    await page.waitForFunction(
      () => !(/** @type {HTMLButtonElement | null} */ (document.querySelector('#pform button.btn'))?.disabled),
    );
    assert.equal(await page.textContent('#pform button.btn'), 'Continue');
    assert.deepEqual(await storedKeys(page), ['kiv.config', 'kiv.home', 'kiv.provider', 'kiv.wifi'], typed);
    assert.equal(await page.evaluate(() => location.hash), '#/provider');
  }
});

test('the demo is chosen by its button or by typing its code, and ends any session', async () => {
  /** @type {[string, (page: import('playwright-core').Page) => Promise<unknown>][]} */
  const ways = [
    ['button', async (page) => page.click('#demo')],
    [
      'typed',
      async (page) => {
        await page.fill('input[name="p"]', '  dEmO ');
        await page.click('#pform button.btn');
      },
    ],
  ];
  for (const [label, choose] of ways) {
    const { page } = await suite.open({ storage: BOTH_SESSIONS, hash: '#/provider' });
    await choose(page);
    await page.waitForFunction(() => location.hash === '#/signin');
    await page.waitForSelector('#app .bar .brand');
    assert.equal(await page.textContent('#app .bar .brand span:not(.logo)'), 'Sample Fibre', label);
    assert.deepEqual(await storedKeys(page), ['kiv.provider'], label);
    assert.equal((await stored(page, 'provider')).code, 'DEMO', label);
    const accent = await page.evaluate(() => document.documentElement.style.getPropertyValue('--accent'));
    assert.equal(accent, '#0E7490', label);
  }
});
