// Opens the page, served by the real development server under its real content
// security policy, in headless Chromium with a given local storage.
//
//   const suite = suiteForFile();                 // started before the file's tests, closed after
//   const { page, app } = await suite.open({ storage: { provider: ACME }, hash: '#/help' });
//   await app.evaluate((app) => app.toast('Hi'));  // app: the page's own app.js module
//
// Every `open` gets a fresh browser context, so storage never leaks between tests.
// Nothing leaves the machine: requests to other hosts are aborted (and recorded), and
// "/api" requests are aborted unless the test answers them with `page.route`.

import { before, after } from 'node:test';
import { chromium } from 'playwright-core';
import { startDevServer } from '../../support/dev-server.js';
import { storageEntries } from '../../support/stored-items.js';

const LAUNCH_OPTIONS = {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update'],
};

const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost', '[::1]']);

/**
 * @typedef {object} OpenOptions
 * @property {Record<string, unknown>} [storage] items by short name ("provider", "home",
 *   "wifi", "config", "lastKnown"), stored as JSON under "kiv." before the page's script runs
 * @property {string} [hash] the address's hash to open, e.g. "#/help"
 * @property {boolean | number} [clock] install Playwright's fake clock before the page
 *   loads, at the given time (milliseconds since the epoch) or at the real one
 * @property {number} [now] a moment the page's Date reads at all times, while its timers run
 * @property {string} [locale] the browser's language, which sets navigator.languages
 *   as the host sets the web view's preferred languages; Chromium's own when absent
 * @property {(context: import('playwright-core').BrowserContext) => Promise<void>} [prepare]
 *   runs on the fresh context before the page loads, e.g. to answer a page file itself
 *
 * @typedef {object} OpenedApp
 * @property {import('playwright-core').Page} page
 * @property {import('playwright-core').JSHandle<any>} app the module namespace of app.js
 * @property {import('playwright-core').JSHandle<any>} api the module namespace of api.js
 * @property {string[]} outsideRequests addresses the page tried to reach off this machine
 * @property {Error[]} pageErrors uncaught errors of the page
 */

/** Runs in the page before its own scripts; only the first document is seeded. */
function seedStorage(/** @type {[string, string][]} */ entries) {
  if (!location.protocol.startsWith('http') || sessionStorage.getItem('kivaro-test-seeded')) return;
  sessionStorage.setItem('kivaro-test-seeded', '1');
  for (const [key, text] of entries) localStorage.setItem(key, text);
}

/**
 * @param {{browserArgs?: string[]}} [options] further Chromium switches, e.g. a host
 *   resolver rule that sends an outside host to a loopback server of the test
 */
export async function startSuite({ browserArgs = [] } = {}) {
  const server = await startDevServer();
  const browser = await chromium.launch({ ...LAUNCH_OPTIONS, args: [...LAUNCH_OPTIONS.args, ...browserArgs] });
  const origin = server.origin;

  return {
    origin,

    /**
     * @param {OpenOptions} [options]
     * @returns {Promise<OpenedApp>}
     */
    async open({ storage = {}, hash = '', clock = false, now, locale, prepare } = {}) {
      const context = await browser.newContext(locale ? { locale } : {});
      /** @type {string[]} */
      const outsideRequests = [];
      await context.route(
        (url) => !LOOPBACK_HOSTS.has(url.hostname),
        (route) => {
          outsideRequests.push(route.request().url());
          return route.abort();
        },
      );
      await context.route(
        (url) => url.origin === origin && url.pathname.startsWith('/api/'),
        (route) => route.abort(),
      );
      await context.addInitScript(seedStorage, storageEntries(storage));
      await prepare?.(context);
      if (clock !== false) await context.clock.install(typeof clock === 'number' ? { time: clock } : undefined);
      if (now !== undefined) await context.clock.setFixedTime(now);
      const page = await context.newPage();
      page.setDefaultTimeout(5000);
      /** @type {Error[]} */
      const pageErrors = [];
      page.on('pageerror', (error) => pageErrors.push(error));
      await page.goto(`${origin}/${hash}`);
      await page.waitForSelector('#app .screen');
      const app = await page.evaluateHandle(() => import('/app.js'));
      const api = await page.evaluateHandle(() => import('/api.js'));
      return { page, app, api, outsideRequests, pageErrors };
    },

    async close() {
      await browser.close();
      await server.stop();
    },
  };
}

/**
 * The suite of one test file: started before its tests, closed after them.
 * @param {() => Parameters<typeof startSuite>[0] | Promise<Parameters<typeof startSuite>[0]>} [options]
 *   called just before the suite starts, so it may first start what the options name
 */
export function suiteForFile(options = () => ({})) {
  /** @type {Awaited<ReturnType<typeof startSuite>> | undefined} */
  let suite;
  before(async () => {
    suite = await startSuite(await options());
  });
  after(() => suite?.close());
  const started = () => {
    if (!suite) throw new Error('the suite starts before the tests');
    return suite;
  };
  return {
    get origin() {
      return started().origin;
    },
    /** @param {OpenOptions} [openOptions] */
    open: (openOptions) => started().open(openOptions),
  };
}

/** Lets the page finish what its promises and zero-delay timers have queued. */
export async function settle(/** @type {import('playwright-core').Page} */ page) {
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 20)));
}

/** The names of the page's own stored items, sorted. */
export const storedKeys = (/** @type {import('playwright-core').Page} */ page) =>
  page.evaluate(() =>
    Object.keys(localStorage)
      .filter((key) => key.startsWith('kiv.'))
      .sort(),
  );

/**
 * One of the page's stored items, parsed; null when it is not stored.
 * @param {import('playwright-core').Page} page
 * @param {string} key short name, e.g. "wifi"
 */
export const stored = (page, key) =>
  page.evaluate((key) => JSON.parse(localStorage.getItem(`kiv.${key}`) ?? 'null'), key);

/** The toast's class and text. */
export const toast = (/** @type {import('playwright-core').Page} */ page) =>
  page.$eval('#toast', (element) => [element.className, element.textContent]);

/** The open sheet's heading, text and buttons, each as its class and text. */
export const sheetParts = (/** @type {import('playwright-core').Page} */ page) =>
  page.$eval('.sheet', (sheet) =>
    [...sheet.querySelectorAll('h2, p, button')].map((part) => [part.className, part.textContent]),
  );

/**
 * Waits until the toast shows `message`.
 * @param {import('playwright-core').Page} page
 * @param {string} message
 */
export const toastShows = (page, message) =>
  page.waitForFunction((message) => document.querySelector('#toast.show')?.textContent === message, message);
