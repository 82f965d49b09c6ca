import { test } from 'node:test';
import assert from 'node:assert/strict';
import jsQR from 'jsqr';
import { suiteForFile, settle, storedKeys } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { readPng } from './support/png.js';
import { stubService, ok } from './support/stub-service.js';
import { DEMO, signedIn } from '../support/fixtures.js';

const suite = suiteForFile();

const EVERY_ESCAPED = 'a\\b;c,d:e"f';
const PASSWORD = 'jollof;rice:42,"\\';
const JOIN_TEXT = 'WIFI:T:WPA;S:a\\\\b\\;c\\,d\\:e\\"f;P:jollof\\;rice\\:42\\,\\"\\\\;;';

/**
 * What a phone's camera reads from a screenshot: the pixels as a decoder takes them.
 * @param {Buffer} file PNG
 */
function readCode(file) {
  const picture = readPng(file);
  const pixels = new Uint8ClampedArray(picture.width * picture.height * 4);
  for (let y = 0; y < picture.height; y += 1) {
    for (let x = 0; x < picture.width; x += 1) {
      pixels.set([...picture.rgb(x, y), 255], (y * picture.width + x) * 4);
    }
  }
  return jsQR(pixels, picture.width, picture.height)?.data ?? null;
}

/** Records, in the page, every refusal of the content security policy from now on. */
const watchPolicy = (/** @type {import('playwright-core').Page} */ page) =>
  page.evaluate(() => {
    /** @type {string[]} */
    const refused = [];
    document.addEventListener('securitypolicyviolation', (event) =>
      refused.push(`${event.violatedDirective} ${event.blockedURI}`),
    );
    window.refused = refused;
  });

/** @param {import('playwright-core').Page} page */
const card = (page) =>
  page.evaluate(() => ({
    heading: document.querySelector('#qr-card h2')?.textContent,
    label: document.querySelector('#qr-card svg')?.getAttribute('aria-label'),
    lines: [...document.querySelectorAll('#qr-card .kv')].map((line) => [
      /** @type {HTMLElement} */ (line).hidden,
      line.textContent,
    ]),
    pressed: document.querySelector('#qr-show-pw')?.getAttribute('aria-pressed'),
  }));

test('the join card: a code a decoder reads as the typed network, the password as text only on request, printable alone', async () => {
  const { page, pageErrors, outsideRequests } = await suite.open({ storage: signedIn(DEMO), hash: '#/router-wifi' });
  await page.waitForSelector('#ssid');
  await watchPolicy(page);
  assert.equal(await page.textContent('#show-qr'), 'Show QR code to join');
  assert.equal(await page.locator('#qr-card').count(), 0, 'no card until asked');

  await page.fill('#ssid', `  ${EVERY_ESCAPED}  `);
  await page.fill('#pw', PASSWORD);
  await page.click('#show-qr');
  await page.waitForSelector('#qr-card');
  assert.deepEqual(await card(page), {
    heading: 'Scan to join the Wi-Fi',
    label: `QR code to join ${EVERY_ESCAPED}`,
    lines: [
      [false, `Wi-Fi name${EVERY_ESCAPED}`],
      [true, 'Password'],
    ],
    pressed: 'false',
  });
  assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'Scan to join the Wi-Fi');
  assert.equal(readCode(await page.locator('#qr-card svg').screenshot()), JOIN_TEXT);
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await page.click('#qr-show-pw');
  assert.deepEqual((await card(page)).lines[1], [false, `Password${PASSWORD}`]);
  assert.equal((await card(page)).pressed, 'true');
  await page.click('#qr-show-pw');
  assert.deepEqual((await card(page)).lines[1], [true, 'Password']);
  await page.click('#qr-show-pw');

  // Printed, in the dark scheme too: the card alone, black on white, the code still readable.
  await page.evaluate(() => {
    window.printed = 0;
    window.print = () => (window.printed += 1);
  });
  await page.click('#qr-print');
  assert.equal(await page.evaluate(() => window.printed), 1);
  await page.emulateMedia({ media: 'print', colorScheme: 'dark' });
  const printed = await page.evaluate(() => {
    const shown = (/** @type {Element} */ element) => /** @type {HTMLElement} */ (element).offsetParent !== null;
    const cardElement = /** @type {HTMLElement} */ (document.querySelector('#qr-card'));
    const style = getComputedStyle(cardElement);
    return {
      shown: [...document.querySelectorAll('.bar, form, .note, #show-qr, #qr-card, .qr-actions, #toast')]
        .filter(shown)
        .map((element) => element.id || element.className),
      page: getComputedStyle(document.body).backgroundColor,
      card: [style.color, style.backgroundColor, style.borderColor],
      password: document.querySelector('#qr-password')?.textContent,
    };
  });
  assert.deepEqual(printed, {
    shown: ['qr-card'],
    page: 'rgb(255, 255, 255)',
    card: ['rgb(0, 0, 0)', 'rgb(255, 255, 255)', 'rgb(0, 0, 0)'],
    password: `Password${PASSWORD}`,
  });
  assert.equal(readCode(await page.screenshot({ fullPage: true })), JOIN_TEXT);
  await page.emulateMedia({ media: 'screen', colorScheme: null });

  assert.deepEqual(await page.evaluate(() => window.refused), [], 'nothing the policy refuses');
  const storage = await page.evaluate(() => JSON.stringify({ ...localStorage, ...sessionStorage }));
  assert.ok(!storage.includes('jollof'), 'the password is stored nowhere');
  assert.deepEqual(await storedKeys(page), ['kiv.config', 'kiv.home', 'kiv.provider']);
  assert.deepEqual(pageErrors, []);
  assert.deepEqual(outsideRequests, []);
});

test('the card is drawn only for what the form would take, goes when either field changes, and does not outlive the screen', async () => {
  const { page, app } = await suite.open({ storage: signedIn(), hash: '#/help' });
  await stubService(page, {
    'GET /api/portal/router/wifi': ok([{ ssid: 'Kamau Home', band: '2.4 GHz', enabled: true }]),
    'GET /api/portal/router': ok({}),
  });
  await app.evaluate((app) => app.go('#/router-wifi'));
  await page.waitForSelector('#ssid');

  /** @type {[string, string][]} */
  const refused = [
    ['Kamau Home', 'short'],
    ['Kamau Home', 'has a space'],
    ['Café', 'long-enough-42'],
    ['   ', 'long-enough-42'],
  ];
  for (const [name, password] of refused) {
    await page.fill('#ssid', name);
    await page.fill('#pw', password);
    await page.click('#show-qr');
    await settle(page);
    assert.equal(await page.locator('#qr-card').count(), 0, `${name} / ${password}`);
  }

  await page.fill('#ssid', 'Kamau Home');
  await page.fill('#pw', 'long-enough-42');
  await page.click('#show-qr');
  await page.click('#qr-show-pw');
  assert.equal(await page.textContent('#qr-password b'), 'long-enough-42');
  await page.type('#pw', '!');
  assert.equal(await page.locator('#qr-card').count(), 0, 'a changed password takes the card away');
  await page.click('#show-qr');
  assert.equal(await page.getAttribute('#qr-show-pw', 'aria-pressed'), 'false', 'a new card hides the password again');
  await page.type('#ssid', 'x');
  assert.equal(await page.locator('#qr-card').count(), 0, 'a changed name takes the card away');

  await page.click('#show-qr');
  await page.click('#qr-show-pw');
  await app.evaluate((app) => app.go('#/router'));
  await page.waitForSelector('#app h1:text-is("My router")');
  await app.evaluate((app) => app.go('#/router-wifi'));
  await page.waitForSelector('#ssid');
  assert.deepEqual(
    await page.evaluate(() => [
      document.querySelector('#qr-area')?.childElementCount,
      /** @type {HTMLInputElement} */ (document.querySelector('#pw')).value,
      document.documentElement.outerHTML.includes('long-enough'),
    ]),
    [0, '', false],
  );
});
