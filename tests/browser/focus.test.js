// Keyboard focus as drawn: on every screen, each element the Tab key reaches shows a
// ring that stands out at least 3:1 from what was drawn there before, in both colour
// schemes and whatever the provider's colour. Measured in screenshots, so a ring that
// is styled but clipped, hidden or too faint fails too.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile } from './support/app-page.js';
import { stubService, ok } from './support/stub-service.js';
import { ACME, HOME, WIFI } from '../support/fixtures.js';
import { readPng } from './support/png.js';

const suite = suiteForFile();

/** The ring is 3 px wide and 2 px out; its middle line is sampled. */
const RING_MIDDLE = 3.5;
const VIEWPORT = { width: 420, height: 1200 };
/** How far around the element the focused drawing is taken. */
const MARGIN = 8;

const FEATURES = { usage: true, router: true, safeBrowsing: true, redial: true, makePayment: true, planChange: true };
const ANSWERS = {
  'GET /api/portal/config': ok({ features: FEATURES }),
  'GET /api/portal/me': ok({ planName: 'Home 20', price: 3000, subscriptionStatus: 'ACTIVE' }),
  'GET /api/portal/router': ok({ signal: 'good', canChangeWifi: true }),
  'GET /api/portal/router/wifi': ok([{ ssid: 'Home' }]),
  'GET /api/portal/dns': ok({ enabled: true, categories: { ads: true }, blocked: ['a.com'] }),
  'GET /api/public/portal-directory': ok([{ tenantCode: 'ACME', companyName: 'Acme Fibre' }]),
  'GET /api/public/hotspot-bundles': ok([{ id: 'x1', planName: 'Day pass', price: 50 }]),
  'GET /api/hotspot-account/bundles': ok([{ id: 'b1', planName: 'Week', code: 'AB12CD', state: 'ACTIVE' }]),
};
/** Address, and what shows once the screen is drawn. */
const SCREENS = [
  ['#/home', '#redial'],
  ['#/dns', '#site'],
  ['#/router-wifi', '#wifi-form'],
  ['#/ticket', '#tf'],
  ['#/hotspot', '#voucher'],
  ['#/signin', '#f1'],
  ['#/provider', '#q'],
];
// The default green, a navy and a yellow the branding step darkens.
const COLOURS = ['#15803D', '#1E3A8A', '#FDE047'];

/** @param {[number, number, number]} rgb */
function luminance(rgb) {
  const [red, green, blue] = rgb.map((byte) => {
    const value = byte / 255;
    return value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
}

/** @param {[number, number, number]} one @param {[number, number, number]} other */
function contrast(one, other) {
  const [light, dark] = [luminance(one), luminance(other)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

/**
 * The points of the ring's middle line, one per pixel or so, each with its outward
 * normal: the element's border box grown by RING_MIDDLE, its corners rounded like
 * the box's own grown by as much.
 * @param {{left: number, top: number, right: number, bottom: number, radius: number}} box
 * @returns {[number, number, number, number][]}
 */
function ringLine({ left, top, right, bottom, radius }) {
  const corner = Math.min(radius, (right - left) / 2, (bottom - top) / 2);
  const bend = corner + RING_MIDDLE;
  /** @type {[number, number, number, number][]} */
  const points = [];
  for (let x = left + corner; x <= right - corner; x += 1) {
    points.push([x, top - RING_MIDDLE, 0, -1], [x, bottom + RING_MIDDLE, 0, 1]);
  }
  for (let y = top + corner; y <= bottom - corner; y += 1) {
    points.push([left - RING_MIDDLE, y, -1, 0], [right + RING_MIDDLE, y, 1, 0]);
  }
  const centres = [
    [left + corner, top + corner, Math.PI],
    [right - corner, top + corner, 1.5 * Math.PI],
    [right - corner, bottom - corner, 0],
    [left + corner, bottom - corner, 0.5 * Math.PI],
  ];
  const steps = Math.max(2, Math.ceil(bend));
  for (const [x, y, from] of centres) {
    for (let step = 0; step <= steps; step += 1) {
      const angle = from + (step / steps) * (Math.PI / 2);
      const [across, down] = [Math.cos(angle), Math.sin(angle)];
      points.push([x + bend * across, y + bend * down, across, down]);
    }
  }
  return points;
}

/**
 * How far the ring stands out at each point of its middle line: the best contrast,
 * between the drawing with the element focused and the one without, of the pixels
 * across the ring's width there (its edges blend into what lies around it on curves
 * and at fractional positions). Lowest first.
 * @param {import('./support/png.js').Picture} before the whole window, nothing focused
 * @param {import('./support/png.js').Picture} after the element and its surroundings, focused
 * @param {{x: number, y: number}} origin where `after` lies in the window
 * @param {{left: number, top: number, right: number, bottom: number, radius: number}} box
 */
function ringContrasts(before, after, origin, box) {
  const contrasts = [];
  for (const [x, y, across, down] of ringLine(box)) {
    let best = 0;
    for (const shift of [-1, 0, 1]) {
      // The pixel whose centre lies nearest the point.
      const column = Math.round(x + shift * across - 0.5);
      const row = Math.round(y + shift * down - 0.5);
      const [clipColumn, clipRow] = [column - origin.x, row - origin.y];
      if (clipColumn < 0 || clipRow < 0 || clipColumn >= after.width || clipRow >= after.height) continue;
      best = Math.max(best, contrast(before.rgb(column, row), after.rgb(clipColumn, clipRow)));
    }
    if (best > 0) contrasts.push(best);
  }
  return contrasts.sort((a, b) => a - b);
}

/**
 * Tabs once round the screen and measures each element's ring.
 * @param {import('playwright-core').Page} page
 * @returns {Promise<{name: string, samples: number, lowest: number}[]>}
 */
async function measureRings(page) {
  await page.evaluate(() => {
    window.ringsSeen = new WeakSet();
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
  });
  const before = readPng(await page.screenshot());
  const rings = [];
  // Round the whole screen once: the walk starts after whatever had the focus, and
  // may pass the document itself on the way back to the top.
  for (let step = 0; step < 60; step += 1) {
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => {
      const element = document.activeElement;
      const seen = window.ringsSeen;
      if (!(element instanceof HTMLElement) || element === document.body) return 'none';
      if (seen.has(element)) return null;
      seen.add(element);
      const { left, top, right, bottom } = element.getBoundingClientRect();
      const label = element.getAttribute('aria-label') ?? element.getAttribute('name') ?? element.textContent;
      return {
        name: `${element.tagName.toLowerCase()}.${element.className} "${label?.trim().slice(0, 30)}"`,
        box: { left, top, right, bottom, radius: parseFloat(getComputedStyle(element).borderTopLeftRadius) || 0 },
        scrolled: window.scrollY !== 0,
      };
    });
    if (focused === 'none') continue;
    if (!focused) break;
    assert.equal(focused.scrolled, false, 'the window is tall enough for the screen');
    const { left, top, right, bottom } = focused.box;
    const origin = { x: Math.max(0, Math.floor(left) - MARGIN), y: Math.max(0, Math.floor(top) - MARGIN) };
    const clip = {
      ...origin,
      width: Math.min(VIEWPORT.width, Math.ceil(right) + MARGIN) - origin.x,
      height: Math.min(VIEWPORT.height, Math.ceil(bottom) + MARGIN) - origin.y,
    };
    const after = readPng(await page.screenshot({ clip }));
    const contrasts = ringContrasts(before, after, origin, focused.box);
    rings.push({ name: focused.name, samples: contrasts.length, lowest: contrasts[0] ?? 1 });
  }
  return rings;
}

test('every element the Tab key reaches shows a ring of at least 3:1, in both schemes, whatever the provider colour', async () => {
  for (const color of COLOURS) {
    const { page } = await suite.open({
      storage: { provider: { ...ACME, color }, home: HOME, wifi: WIFI, config: { features: FEATURES } },
      hash: '#/help',
    });
    await page.setViewportSize(VIEWPORT);
    await stubService(page, ANSWERS);
    for (const [address, ready] of SCREENS) {
      await page.evaluate((address) => {
        location.hash = address;
      }, address);
      await page.waitForSelector(ready);
      for (const colorScheme of /** @type {const} */ (['light', 'dark'])) {
        await page.emulateMedia({ colorScheme, reducedMotion: 'reduce' });
        const rings = await measureRings(page);
        assert.ok(rings.length >= 3, `${address} has elements to reach`);
        for (const ring of rings) {
          const where = `${color} ${colorScheme} ${address} ${ring.name}`;
          assert.ok(ring.samples >= 8, `${where}: the ring is measured along its sides`);
          assert.ok(ring.lowest >= 3, `${where}: the ring stands out only ${ring.lowest.toFixed(2)}:1`);
        }
      }
    }
    await page.context().close();
  }
});
