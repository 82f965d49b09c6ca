// ui/app/state/reminders.js: what the page hands the host for its reminders, and the
// events that withdraw it.
import { test, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { installStorageWith } from './support/memory-storage.js';
import * as sessions from '../../ui/app/state/sessions.js';
import * as events from '../../ui/app/state/events.js';
import { handOverHomeReminder, handOverHotspotReminder } from '../../ui/app/state/reminders.js';

const ACME = { code: 'ACME', name: 'Acme <Fibre>', logoUrl: null, phone: null, email: null, tagline: null };
const HOME = { token: 'home-token', username: '0002', fullName: 'Jane Mwikali' };
const WIFI = { token: 'wifi-token', phone: '0712345789' };

/** @type {unknown[][]} */
let calls = [];
/** A host whose commands record each call; `reminder` is declined as a host without it would. */
function recordingHost() {
  calls = [];
  Object.assign(globalThis, {
    kivaroHost: {
      commands: {
        call: async (/** @type {string} */ command, /** @type {unknown} */ args) => {
          calls.push([command, args]);
          throw new Error('unknown command');
        },
      },
    },
  });
}

beforeEach(() => {
  installStorageWith({ provider: ACME, home: HOME, wifi: WIFI });
  events.loadState();
  recordingHost();
});
afterEach(() => {
  delete (/** @type {{kivaroHost?: unknown}} */ (globalThis).kivaroHost);
});

test('the home overview hands over the plan and paid-to moment with the session, and nothing more', () => {
  const session = /** @type {import('../../ui/app/state/sessions.js').HomeSession} */ (sessions.homeSession);
  handOverHomeReminder(session, {
    planName: 'Home 10',
    subscriptionEnd: '2026-12-19T14:00:00',
    phone: '0712345789',
    fullName: 'Jane Mwikali',
  });
  assert.deepEqual(calls, [
    [
      'reminder',
      {
        mode: 'home',
        provider: { code: 'ACME', name: 'Acme <Fibre>' },
        language: 'en',
        token: 'home-token',
        record: { planName: 'Home 10', subscriptionEnd: '2026-12-19T14:00:00' },
      },
    ],
  ]);
});

test('the hotspot screen hands over its bundles without their access codes', () => {
  const session = /** @type {import('../../ui/app/state/sessions.js').WifiSession} */ (sessions.wifiSession);
  handOverHotspotReminder(session, [
    { state: 'ACTIVE', planName: '1 Day', code: 'K7Q2-9XPA', expiresAt: '2026-12-19T10:00:00', devices: [] },
    { state: 'UP_NEXT', planName: '1 Week', code: 'SECRET' },
    null,
    'x',
  ]);
  assert.equal(calls.length, 1);
  const [, args] = calls[0];
  assert.deepEqual(/** @type {any} */ (args).bundles, [
    { state: 'ACTIVE', planName: '1 Day', expiresAt: '2026-12-19T10:00:00' },
    { state: 'UP_NEXT', planName: '1 Week', expiresAt: undefined },
  ]);
  assert.ok(!JSON.stringify(args).includes('K7Q2'));
  assert.ok(!JSON.stringify(args).includes('SECRET'));
});

test('answers loaded for a session that has ended hand nothing over', () => {
  const before = /** @type {import('../../ui/app/state/sessions.js').HomeSession} */ (sessions.homeSession);
  const wifiBefore = /** @type {import('../../ui/app/state/sessions.js').WifiSession} */ (sessions.wifiSession);
  events.signOut('home');
  events.hotspotSignIn({ token: 'another', phone: '0712345789' });
  calls = [];
  handOverHomeReminder(before, { subscriptionEnd: '2026-12-19T14:00:00' });
  handOverHotspotReminder(wifiBefore, []);
  assert.deepEqual(calls, []);
});

test('every event that ends a session withdraws its reminder; a sign-in does not', () => {
  /** @type {[string, () => void, unknown[]][]} */
  const rows = [
    ['home sign-out', () => events.signOut('home'), [{ mode: 'home' }]],
    ['hotspot sign-out', () => events.signOut('hotspot'), [{ mode: 'hotspot' }]],
    ['home token refused', () => events.tokenRefused('home'), [{ mode: 'home' }]],
    ['hotspot token refused', () => events.tokenRefused('hotspot'), [{ mode: 'hotspot' }]],
    [
      'provider chosen',
      () => events.providerChosen({ ...ACME, code: 'OTHER' }),
      [{ mode: 'home' }, { mode: 'hotspot' }],
    ],
    ['provider reset', () => events.providerReset(), [{ mode: 'home' }, { mode: 'hotspot' }]],
    ['home sign-in', () => events.homeSignIn(HOME), []],
  ];
  for (const [name, event, withdrawn] of rows) {
    installStorageWith({ provider: ACME, home: HOME, wifi: WIFI });
    events.loadState();
    calls = [];
    event();
    assert.deepEqual(
      calls.map(([, args]) => args),
      withdrawn,
      name,
    );
  }
});

test('outside the host nothing is handed over and nothing fails', () => {
  delete (/** @type {{kivaroHost?: unknown}} */ (globalThis).kivaroHost);
  events.signOut('home');
  const session = /** @type {import('../../ui/app/state/sessions.js').WifiSession} */ (sessions.wifiSession);
  handOverHotspotReminder(session, []);
});
