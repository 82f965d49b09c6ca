// A walk of the screens in a pseudo-language: every message of the catalogue with
// its letters changed (a → á, S → Š…) is served as the second language, so that any
// English word still on a screen, in its text, its aria-labels, titles,
// placeholders, alt texts or the document's title, is one the catalogue does not
// hold. What may remain: the glossary's words, the words of what the service sent
// (recorded from the demo provider's answers and the test's own, as sent or in lower
// case), the customer's stored data and typing, and Kiswahili's own dates from Intl.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle } from './support/app-page.js';
import { stubService, fail, ok } from './support/stub-service.js';
import { english } from '../../ui/app/language/english.js';
import { GLOSSARY } from '../../ui/app/language/glossary.js';
import { parseMessage } from '../../ui/app/language/message-format.js';
import { ACME, DEMO, DEMO_WIFI, HOME } from '../support/fixtures.js';

const suite = suiteForFile();

const PLAIN = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ';
const CHANGED = 'áƀçďéƒĝĥíĵķĺɱñóþʠŕšţúṽŵẋýžÁƁÇĎÉƑĜĤÍĴĶĹṀÑÓÞɊŔŠŢÚṼŴẊÝŽ';
const changeLetters = (/** @type {string} */ text) =>
  [...text].map((character) => CHANGED[PLAIN.indexOf(character)] ?? character).join('');

/**
 * A parsed message written back in ICU syntax, its literal text changed.
 * @param {import('../../ui/app/language/message-format.js').Part[]} parts
 * @returns {string}
 */
function pseudoMessage(parts) {
  return parts
    .map((part) => {
      if (typeof part === 'string')
        return changeLetters(part)
          .replace(/'/g, "''")
          .replace(/([{}#])/g, "'$1'");
      if ('count' in part) return '#';
      if ('branches' in part) {
        const branches = Object.entries(part.branches).map(
          ([selector, branch]) => `${selector} {${pseudoMessage(branch)}}`,
        );
        return `{${part.name}, plural, ${branches.join(' ')}}`;
      }
      return `{${part.name}}`;
    })
    .join('');
}

const PSEUDO = Object.fromEntries(
  Object.entries(english).map(([key, message]) => [key, pseudoMessage(parseMessage(message))]),
);

/** ASCII words of a text. */
const wordsOf = (/** @type {string} */ text) => text.match(/[A-Za-z]+/g) ?? [];

/**
 * Serves the pseudo-language as the Kiswahili catalogue, and a demo provider that
 * records every answer it gives, in `window.serviceTexts`.
 * @param {import('playwright-core').BrowserContext} context
 */
async function pseudoAndRecordedDemo(context) {
  await context.route('**/kiswahili.js', (route) =>
    route.fulfill({ contentType: 'text/javascript', body: `export const kiswahili = ${JSON.stringify(PSEUDO)};` }),
  );
  await context.route('**/demo.js', async (route) => {
    const original = await (await route.fetch()).text();
    const exports = /export \{[^}]*\};\s*$/;
    assert.match(original, exports);
    const body = original.replace(
      exports,
      `const recordedTexts = (globalThis.serviceTexts ??= []);
recordedTexts.push(JSON.stringify(demoPayments), JSON.stringify(demoSpeedTests));
const recordedDemoFetch = async (...call) => {
  const answer = await demoFetch(...call);
  recordedTexts.push(String(answer?.body ?? ''));
  return answer;
};
export { createDemo, recordedDemoFetch as demoFetch, demoPayments, demoSpeedTests };`,
    );
    await route.fulfill({ response: await route.fetch(), body });
  });
}

/** Every text the customer or their assistive technology meets on the page now. */
const pageTexts = (/** @type {import('playwright-core').Page} */ page) =>
  page.evaluate(() => {
    const texts = [document.title];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.parentElement?.closest('script, style, noscript') && node.textContent?.trim()) {
        texts.push(node.textContent);
      }
    }
    for (const element of document.querySelectorAll('[aria-label], [title], [placeholder], [alt]')) {
      for (const name of ['aria-label', 'title', 'placeholder', 'alt']) {
        const value = element.getAttribute(name);
        if (value) texts.push(value);
      }
    }
    return texts;
  });

/** Kiswahili's own words from Intl: month and weekday names, and near days. */
const intlWords = (/** @type {import('playwright-core').Page} */ page) =>
  page.evaluate(() => {
    const words = [];
    for (let month = 0; month < 12; month += 1) {
      for (const length of /** @type {const} */ (['long', 'short'])) {
        words.push(
          new Intl.DateTimeFormat('sw-KE', { month: length, timeZone: 'UTC' }).format(Date.UTC(2025, month, 15)),
        );
      }
    }
    for (let day = 0; day < 7; day += 1) {
      for (const length of /** @type {const} */ (['long', 'short'])) {
        words.push(
          new Intl.DateTimeFormat('sw-KE', { weekday: length, timeZone: 'UTC' }).format(Date.UTC(2025, 0, 5 + day)),
        );
      }
    }
    const near = new Intl.RelativeTimeFormat('sw-KE', { numeric: 'auto' });
    for (const days of [-1, 0, 1]) words.push(near.format(days, 'day'));
    return words;
  });

/**
 * Opens the page in the pseudo-language and returns a check of the screen on show.
 * @param {import('./support/app-page.js').OpenOptions} options
 * @param {string[]} [ownTexts] texts the test's own stand-in service sends, and what it types
 */
async function openPseudo(options, ownTexts = []) {
  const opened = await suite.open({
    ...options,
    storage: { language: 'sw', ...options.storage },
    prepare: pseudoAndRecordedDemo,
  });
  const { page } = opened;
  const allowed = new Set([
    ...GLOSSARY.flatMap(wordsOf),
    ...(await intlWords(page)).flatMap(wordsOf),
    ...wordsOf(JSON.stringify(options.storage ?? {})),
    ...ownTexts.flatMap(wordsOf),
  ]);
  // The brand row shows a provider without a logo by its name's first letter.
  const name = /** @type {{name?: string} | undefined} */ (options.storage?.provider)?.name;
  if (name) allowed.add(Array.from(name)[0]);
  /** @type {string[]} */
  const found = [];
  /** @param {string} screen */
  const check = async (screen) => {
    await settle(page);
    const recorded = await page.evaluate(() => /** @type {any} */ (globalThis).serviceTexts ?? []);
    const sent = new Set(recorded.flatMap(wordsOf).flatMap((word) => [word, word.toLowerCase()]));
    for (const text of await pageTexts(page)) {
      const english = wordsOf(text).filter((word) => !allowed.has(word) && !sent.has(word));
      if (english.length > 0) found.push(`${screen}: ${english.join(' ')} (in "${text.trim().slice(0, 80)}")`);
    }
  };
  return { ...opened, check, found };
}

/**
 * @param {import('playwright-core').Page} page
 * @param {string} address
 * @param {string} ready a selector the screen shows once drawn
 */
async function visit(page, address, ready) {
  await page.evaluate((address) => {
    location.hash = address;
  }, address);
  await page.waitForSelector(ready);
}

test('the pseudo-language walk: no English left on the demo’s screens, sheets and toasts', async () => {
  const storage = { provider: DEMO, home: HOME, wifi: DEMO_WIFI, config: { features: {} } };
  const { page, check, found, pageErrors } = await openPseudo({ storage, hash: '#/home' }, ['river-stone-42']);
  await page.waitForSelector('.status');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'sw');
  await check('home');
  await page.click('#redial');
  await page.waitForSelector('.sheet');
  await check('home, reconnect sheet');
  await page.keyboard.press('Escape');

  /** @type {[string, string][]} */
  const screens = [
    ['#/pay', '#payf'],
    ['#/plans', 'button[data-plan]'],
    ['#/usage', '.bars'],
    ['#/router', '#restart'],
    ['#/clients', '.stats'],
    ['#/speed', '#speed-results .row'],
    ['#/dns', '#dns-enabled'],
    ['#/hotspot', '#app .bundle'],
    ['#/buy?plan=h1', '#buy'],
    ['#/ticket', '#tf'],
    ['#/help', '#switch'],
    ['#/provider', '#pform'],
    ['#/signin?mode=home', '#f1'],
  ];
  for (const [address, ready] of screens) {
    await visit(page, address, ready);
    await check(address);
  }

  await page.click('.seg button[data-mode="hotspot"]');
  await check('sign-in, hotspot');
  await page.click('.seg button[data-mode="home"]');
  await page.fill('#f1 input[name="who"]', '0002');
  await page.click('#f1 button.btn');
  await page.waitForSelector('#f2');
  await check('sign-in, code step');

  await visit(page, '#/plans', 'button[data-plan]');
  await page.click('button[data-plan]');
  await page.waitForSelector('.sheet');
  await check('plans, switch sheet');
  await page.keyboard.press('Escape');

  await visit(page, '#/router', '#restart');
  await page.click('#restart');
  await page.waitForSelector('.sheet');
  await check('router, restart sheet');
  await page.keyboard.press('Escape');

  await visit(page, '#/router-wifi', '#wifi-form');
  await page.fill('#pw', 'river-stone-42');
  await page.click('#show-qr');
  await page.waitForSelector('#qr-card');
  await page.click('#qr-show-pw');
  await check('Wi-Fi, join card');

  await visit(page, '#/help', '#switch');
  await page.click('#switch');
  await page.waitForSelector('.sheet');
  await check('help, change provider sheet');
  await page.keyboard.press('Escape');

  await visit(page, '#/hotspot', '#app .bundle');
  await page.click('button[data-copy]');
  await page.waitForSelector('#toast.show');
  await check('hotspot, copy toast');

  assert.deepEqual(found, []);
  assert.deepEqual(pageErrors, []);
});

test('the pseudo-language walk: the error page, the offline banner and the signed-out screens', async () => {
  const { page, check, found, pageErrors } = await openPseudo(
    { storage: { provider: ACME, home: HOME }, hash: '#/help' },
    [ACME.name],
  );
  await page.waitForSelector('#switch');
  await check('help, no contacts');
  await stubService(page, { 'GET /api/portal/me': fail(500), 'GET /api/portal/plans': ok([]) });
  await visit(page, '#/plans', '#retry');
  await check('error page');

  await page.evaluate(() => localStorage.removeItem('kiv.home'));
  await page.reload();
  await visit(page, '#/hotspot', '[data-offline]');
  await check('hotspot signed out, offline');
  await visit(page, '#/signin?mode=hotspot', '#f1');
  await check('sign-in, hotspot, signed out');
  assert.deepEqual(found, []);
  assert.deepEqual(pageErrors, []);
});
