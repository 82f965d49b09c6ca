// The page's stored state (ui/app/state/): the storage wrapper, start-up, what each
// event forgets, the credentials, the feature switches and the speed results.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { MemoryStorage, installLocalStorage, installStorageWith } from './support/memory-storage.js';
import * as sessions from '../../ui/app/state/sessions.js';
import * as events from '../../ui/app/state/events.js';
import * as speed from '../../ui/app/state/speed-results.js';
import { createStore } from '../../ui/app/state/store.js';
import { homeOwner, hotspotOwner } from '../../ui/app/state/last-known.js';
import { tabs } from '../../ui/app/frame/page.js';

const ACME = {
  code: 'ACME',
  name: 'Acme Fibre',
  logoUrl: null,
  color: '#22C55E',
  phone: null,
  email: null,
  tagline: null,
};
const OTHER = { ...ACME, code: 'OTHER', name: 'Other Net' };
const HOME = { token: 'home-token', username: '0002', fullName: 'Jane Mwikali' };
const WIFI = { token: 'wifi-token', phone: '0712345789' };
const CONFIG = { features: { usage: true, router: true, support: false }, supportPhone: '0700 000 000' };

/** @type {MemoryStorage} */
let storage;

/** Fills storage with the given items and loads them, as at start-up. */
function startWith(items) {
  storage = installStorageWith(items);
  events.loadState();
}

const signedInEverywhere = () => startWith({ provider: ACME, home: HOME, wifi: WIFI, config: CONFIG });
const current = () => ({
  provider: sessions.provider,
  homeSession: sessions.homeSession,
  wifiSession: sessions.wifiSession,
  config: sessions.config,
});

beforeEach(() => startWith({}));

test('store keeps JSON under the kiv. prefix', () => {
  const store = createStore(() => storage);
  store.set('provider', ACME);
  assert.deepEqual(storage.keys(), ['kiv.provider']);
  assert.equal(storage.getItem('kiv.provider'), JSON.stringify(ACME));
  assert.deepEqual(store.get('provider'), ACME);
  store.del('provider');
  assert.deepEqual(storage.keys(), []);
  assert.equal(store.get('provider'), null);
});

test('store reads what it cannot use as absent and never fails', () => {
  storage.setItem('kiv.home', '{not json');
  storage.setItem('kiv.wifi', 'undefined');
  storage.setItem('kiv.config', '');
  const stores = {
    'readable storage': createStore(() => storage),
    'storage refusing every call': createStore(() => new MemoryStorage({ refuse: true })),
    'storage that cannot even be reached': createStore(() => {
      throw new DOMException('denied', 'SecurityError');
    }),
    'no storage at all': createStore(() => undefined),
  };
  for (const [label, store] of Object.entries(stores)) {
    for (const key of ['home', 'wifi', 'config', 'missing']) assert.equal(store.get(key), null, `${label}: ${key}`);
    assert.doesNotThrow(() => store.set('provider', ACME), label);
    assert.doesNotThrow(() => store.del('provider'), label);
  }
  const circular = {};
  circular.self = circular;
  assert.doesNotThrow(() => createStore(() => storage).set('config', circular));
});

test('a first start has no provider, no sessions and no config', () => {
  assert.deepEqual(current(), { provider: null, homeSession: null, wifiSession: null, config: null });
});

test('start-up loads the stored state and treats non-JSON items as absent', () => {
  signedInEverywhere();
  assert.deepEqual(current(), { provider: ACME, homeSession: HOME, wifiSession: WIFI, config: CONFIG });
  storage.setItem('kiv.home', 'Jane');
  events.loadState();
  assert.equal(sessions.homeSession, null);
  assert.deepEqual(sessions.provider, ACME);
});

test('a page without usable storage keeps working in memory', () => {
  installLocalStorage(new MemoryStorage({ refuse: true }));
  events.loadState();
  events.providerChosen(ACME);
  events.homeSignIn(HOME);
  assert.deepEqual(sessions.provider, ACME);
  assert.deepEqual(sessions.hs(), { token: 'home-token', tenant: 'ACME' });
});

test('sign-ins keep only the session fields and store them', () => {
  startWith({ provider: ACME });
  // Whole answers, with the fields the page must not keep.
  events.homeSignIn(/** @type {any} */ ({ ...HOME, tenantCode: 'ACME', companyName: 'Acme Fibre', expiresInDays: 30 }));
  events.hotspotSignIn(/** @type {any} */ ({ ...WIFI, scope: 'hotspot', expiresInDays: 30 }));
  sessions.keepConfigFor(sessions.homeSession, /** @type {any} */ (CONFIG));
  assert.deepEqual(current(), { provider: ACME, homeSession: HOME, wifiSession: WIFI, config: CONFIG });
  assert.equal(storage.getItem('kiv.home'), JSON.stringify(HOME));
  assert.equal(storage.getItem('kiv.wifi'), JSON.stringify(WIFI));
  assert.equal(storage.getItem('kiv.config'), JSON.stringify(CONFIG));
});

/** Every item the page stores, as a customer signed in everywhere has them. */
const EVERY_ITEM = {
  provider: ACME,
  home: HOME,
  wifi: WIFI,
  config: CONFIG,
  speeds: [{ at: 1_760_000_000_000, down: 9.6, test: 'router' }],
  lastKnown: {
    home: { owner: homeOwner(ACME, HOME), at: 1_760_000_000_000, answers: {} },
    hotspot: { owner: hotspotOwner(ACME, WIFI), at: 1_760_000_000_000, answers: {} },
  },
  'receipts-home': [{ at: 1_760_000_000_000, amount: 2000, ending: 'unconfirmed', what: 'Home 10' }],
  'receipts-wifi': [{ at: 1_760_000_000_000, amount: 30, ending: 'paid', what: 'Daily 1 GB' }],
};
const NEW_HOME = { ...HOME, token: 'new-home-token' };
const NEW_WIFI = { ...WIFI, token: 'new-wifi-token' };
const HOME_SIDE = ['home', 'config', 'speeds', 'lastKnown.home'];
const HOTSPOT_SIDE = ['wifi', 'lastKnown.hotspot'];
const EVERY_SESSION_ITEM = [...HOME_SIDE, ...HOTSPOT_SIDE, 'receipts-home', 'receipts-wifi'];

/** Each stored item by name, the overviews' entries apart, as storage holds them now. */
function storedItems() {
  /** @type {Record<string, unknown>} */
  const items = {};
  for (const key of storage.keys()) {
    const value = JSON.parse(storage.getItem(key));
    const name = key.slice('kiv.'.length);
    if (name !== 'lastKnown') items[name] = value;
    else for (const [mode, entry] of Object.entries(value)) items[`lastKnown.${mode}`] = entry;
  }
  return items;
}

test('each event forgets exactly the stored items it names, in memory and in storage', () => {
  /** @type {[string, () => void, string[], Record<string, unknown>?][]} */
  const rows = [
    // label, the event, the items it forgets, the items it writes
    ['home sign-in', () => events.homeSignIn(NEW_HOME), ['lastKnown.home'], { home: NEW_HOME }],
    ['hotspot sign-in', () => events.hotspotSignIn(NEW_WIFI), ['lastKnown.hotspot'], { wifi: NEW_WIFI }],
    ['home sign-out by the customer', () => events.signOut('home'), [...HOME_SIDE, 'receipts-home']],
    ['hotspot sign-out by the customer', () => events.signOut('hotspot'), [...HOTSPOT_SIDE, 'receipts-wifi']],
    ['home token refused: the payment book stays', () => events.tokenRefused('home'), HOME_SIDE],
    ['Wi-Fi token refused: the payment book stays', () => events.tokenRefused('hotspot'), HOTSPOT_SIDE],
    ['another provider chosen', () => events.providerChosen(OTHER), EVERY_SESSION_ITEM, { provider: OTHER }],
    ['the same provider chosen again', () => events.providerChosen(ACME), EVERY_SESSION_ITEM],
    ['provider reset', () => events.providerReset(), [...EVERY_SESSION_ITEM, 'provider']],
  ];
  for (const [label, event, forgotten, written = {}] of rows) {
    startWith(EVERY_ITEM);
    const before = storedItems();
    event();
    const expected = { ...before, ...written };
    for (const item of forgotten) delete expected[item];
    assert.deepEqual(storedItems(), expected, label);
    const variables = {
      provider: expected.provider ?? null,
      homeSession: expected.home ?? null,
      wifiSession: expected.wifi ?? null,
      config: expected.config ?? null,
      speedResults: expected.speeds ?? [],
    };
    assert.deepEqual({ ...current(), speedResults: speed.speedResults }, variables, label);
    events.loadState();
    assert.deepEqual({ ...current(), speedResults: speed.speedResults }, variables, `${label}, after a restart`);
  }
});

test('credentials carry the session token and the provider code when they exist', () => {
  assert.deepEqual([sessions.hs(), sessions.ws()], [{}, {}]);
  startWith({ provider: ACME });
  assert.deepEqual([sessions.hs(), sessions.ws()], [{ tenant: 'ACME' }, { tenant: 'ACME' }]);
  signedInEverywhere();
  assert.deepEqual(sessions.hs(), { token: 'home-token', tenant: 'ACME' });
  assert.deepEqual(sessions.ws(), { token: 'wifi-token', tenant: 'ACME' });
});

test('feature switches read true only with a home session and a switch that is true', () => {
  /** @type {any[]} */
  const rows = [
    ['config without a session', { provider: ACME, config: CONFIG }, 'usage', false],
    ['session without a config', { provider: ACME, home: HOME }, 'usage', false],
    ['switch on', { provider: ACME, home: HOME, config: CONFIG }, 'usage', true],
    ['switch off', { provider: ACME, home: HOME, config: CONFIG }, 'support', false],
    ['switch missing', { provider: ACME, home: HOME, config: CONFIG }, 'payments', false],
    ['truthy but not true', { provider: ACME, home: HOME, config: { features: { usage: 'yes' } } }, 'usage', false],
    ['config without features', { provider: ACME, home: HOME, config: {} }, 'usage', false],
    ['inherited name', { provider: ACME, home: HOME, config: CONFIG }, 'constructor', false],
  ];
  for (const [label, items, name, expected] of rows) {
    startWith(items);
    assert.equal(sessions.feature(name), expected, label);
  }
});

test('the tab bar follows the home session and its switches', () => {
  const ids = () => tabs().map((entry) => entry.id);
  startWith({ provider: ACME, config: CONFIG });
  assert.deepEqual(ids(), ['hotspot', 'help']);
  startWith({ provider: ACME, home: HOME, config: CONFIG });
  assert.deepEqual(ids(), ['home', 'usage', 'router', 'hotspot', 'help']);
  startWith({ provider: ACME, home: HOME, config: { features: { router: true } } });
  assert.deepEqual(ids(), ['home', 'router', 'hotspot', 'help']);
  events.signOut('home');
  assert.deepEqual(ids(), ['hotspot', 'help']);
  assert.deepEqual(tabs()[0], { id: 'hotspot', label: 'Hotspot', icon: 'wifi' });
});

test('a config loaded for a session is kept only while that session is signed in', () => {
  const FRESH = { features: { usage: false, router: true } };
  /** @type {[string, () => void, unknown][]} */
  const rows = [
    ['nothing happened meanwhile', () => {}, FRESH],
    ['home sign-out meanwhile', () => events.signOut('home'), null],
    ['provider switch-over meanwhile', () => events.providerChosen(OTHER), null],
    ['provider reset meanwhile', () => events.providerReset(), null],
    ['another sign-in meanwhile', () => events.homeSignIn(HOME), CONFIG],
  ];
  for (const [label, meanwhile, expected] of rows) {
    signedInEverywhere();
    const session = sessions.homeSession;
    meanwhile();
    sessions.keepConfigFor(session, /** @type {any} */ (FRESH));
    assert.deepEqual(sessions.config, expected, label);
    assert.equal(
      storage.getItem('kiv.config'),
      sessions.config === null ? null : JSON.stringify(sessions.config),
      label,
    );
  }
});

test('a speed result is kept only for the home session that ran the test, and the demo line seeds only an empty list', () => {
  const OWN = { at: 1_760_000_000_000, down: 9.6, test: 'phone' };
  const SEED = [{ at: 1_750_000_000_000, down: 9.4, up: 9.1, test: 'router' }];
  /** @type {[string, () => void, unknown[]][]} */
  const rows = [
    ['nothing happened meanwhile', () => {}, [OWN]],
    ['home sign-out meanwhile', () => events.signOut('home'), []],
    ['provider switch-over meanwhile', () => events.providerChosen(OTHER), []],
    ['another sign-in meanwhile', () => events.homeSignIn(HOME), []],
  ];
  for (const [label, meanwhile, expected] of rows) {
    signedInEverywhere();
    const session = sessions.homeSession;
    meanwhile();
    speed.keepSpeedResultFor(session, /** @type {any} */ (OWN));
    assert.deepEqual(speed.speedResults, expected, label);
    assert.equal(storage.getItem('kiv.speeds'), expected.length ? JSON.stringify(expected) : null, label);
  }

  signedInEverywhere();
  speed.seedSpeedResultsFor(sessions.homeSession, SEED);
  assert.deepEqual(speed.speedResults, SEED);
  speed.keepSpeedResultFor(sessions.homeSession, /** @type {any} */ (OWN));
  speed.seedSpeedResultsFor(sessions.homeSession, [{ at: 1, down: 1, test: 'phone' }]);
  assert.deepEqual(speed.speedResults, [OWN, ...SEED], 'a list with results is never seeded again');
  signedInEverywhere();
  speed.seedSpeedResultsFor(null, SEED);
  speed.seedSpeedResultsFor(sessions.homeSession, 'not a list');
  assert.deepEqual([speed.speedResults, storage.getItem('kiv.speeds')], [[], null]);
});
