import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { MemoryStorage, installLocalStorage, installStorageWith } from './support/memory-storage.js';
import * as state from '../../ui/app/state.js';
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
  state.loadState();
}

const signedInEverywhere = () => startWith({ provider: ACME, home: HOME, wifi: WIFI, config: CONFIG });
const current = () => ({
  provider: state.provider,
  homeSession: state.homeSession,
  wifiSession: state.wifiSession,
  config: state.config,
});

beforeEach(() => startWith({}));

test('store keeps JSON under the kiv. prefix', () => {
  const store = state.createStore(() => storage);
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
    'readable storage': state.createStore(() => storage),
    'storage refusing every call': state.createStore(() => new MemoryStorage({ refuse: true })),
    'storage that cannot even be reached': state.createStore(() => {
      throw new DOMException('denied', 'SecurityError');
    }),
    'no storage at all': state.createStore(() => undefined),
  };
  for (const [label, store] of Object.entries(stores)) {
    for (const key of ['home', 'wifi', 'config', 'missing']) assert.equal(store.get(key), null, `${label}: ${key}`);
    assert.doesNotThrow(() => store.set('provider', ACME), label);
    assert.doesNotThrow(() => store.del('provider'), label);
  }
  const circular = {};
  circular.self = circular;
  assert.doesNotThrow(() => state.createStore(() => storage).set('config', circular));
});

test('a first start has no provider, no sessions and no config', () => {
  assert.deepEqual(current(), { provider: null, homeSession: null, wifiSession: null, config: null });
});

test('start-up loads the stored state and treats non-JSON items as absent', () => {
  signedInEverywhere();
  assert.deepEqual(current(), { provider: ACME, homeSession: HOME, wifiSession: WIFI, config: CONFIG });
  storage.setItem('kiv.home', 'Jane');
  state.loadState();
  assert.equal(state.homeSession, null);
  assert.deepEqual(state.provider, ACME);
});

test('a page without usable storage keeps working in memory', () => {
  installLocalStorage(new MemoryStorage({ refuse: true }));
  state.loadState();
  state.providerSwitchOver(ACME);
  state.startHomeSession(HOME);
  assert.deepEqual(state.provider, ACME);
  assert.deepEqual(state.hs(), { token: 'home-token', tenant: 'ACME' });
});

test('sign-ins keep only the session fields and store them', () => {
  startWith({ provider: ACME });
  // Whole answers, with the fields the page must not keep.
  state.startHomeSession(
    /** @type {any} */ ({ ...HOME, tenantCode: 'ACME', companyName: 'Acme Fibre', expiresInDays: 30 }),
  );
  state.startWifiSession(/** @type {any} */ ({ ...WIFI, scope: 'hotspot', expiresInDays: 30 }));
  state.keepConfig(/** @type {any} */ (CONFIG));
  assert.deepEqual(current(), { provider: ACME, homeSession: HOME, wifiSession: WIFI, config: CONFIG });
  assert.equal(storage.getItem('kiv.home'), JSON.stringify(HOME));
  assert.equal(storage.getItem('kiv.wifi'), JSON.stringify(WIFI));
  assert.equal(storage.getItem('kiv.config'), JSON.stringify(CONFIG));
});

test('clearing rules end exactly the state they name, in memory and in storage', () => {
  /** @type {any[]} */
  const rows = [
    [
      'home sign-out',
      () => state.homeSignOut(),
      { provider: ACME, homeSession: null, wifiSession: WIFI, config: null },
    ],
    [
      'hotspot sign-out',
      () => state.hotspotSignOut(),
      { provider: ACME, homeSession: HOME, wifiSession: null, config: CONFIG },
    ],
    [
      'switch-over to another provider',
      () => state.providerSwitchOver(OTHER),
      { provider: OTHER, homeSession: null, wifiSession: null, config: null },
    ],
    [
      'switch-over to the same provider',
      () => state.providerSwitchOver(ACME),
      { provider: ACME, homeSession: null, wifiSession: null, config: null },
    ],
    [
      'provider reset',
      () => state.providerReset(),
      { provider: null, homeSession: null, wifiSession: null, config: null },
    ],
  ];
  const keyOf = { provider: 'kiv.provider', homeSession: 'kiv.home', wifiSession: 'kiv.wifi', config: 'kiv.config' };
  for (const [label, rule, expected] of rows) {
    signedInEverywhere();
    rule();
    assert.deepEqual(current(), expected, label);
    const stored = Object.entries(expected)
      .filter(([, value]) => value !== null)
      .map(([name]) => keyOf[name]);
    assert.deepEqual(storage.keys(), stored.sort(), label);
    state.loadState();
    assert.deepEqual(current(), expected, `${label}, after a restart`);
  }
});

test('credentials carry the session token and the provider code when they exist', () => {
  assert.deepEqual([state.hs(), state.ws()], [{}, {}]);
  startWith({ provider: ACME });
  assert.deepEqual([state.hs(), state.ws()], [{ tenant: 'ACME' }, { tenant: 'ACME' }]);
  signedInEverywhere();
  assert.deepEqual(state.hs(), { token: 'home-token', tenant: 'ACME' });
  assert.deepEqual(state.ws(), { token: 'wifi-token', tenant: 'ACME' });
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
    assert.equal(state.feature(name), expected, label);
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
  state.homeSignOut();
  assert.deepEqual(ids(), ['hotspot', 'help']);
  assert.deepEqual(tabs()[0], { id: 'hotspot', label: 'Hotspot', icon: 'wifi' });
});

test('a config loaded for a session is kept only while that session is signed in', () => {
  const FRESH = { features: { usage: false, router: true } };
  /** @type {[string, () => void, unknown][]} */
  const rows = [
    ['nothing happened meanwhile', () => {}, FRESH],
    ['home sign-out meanwhile', () => state.homeSignOut(), null],
    ['provider switch-over meanwhile', () => state.providerSwitchOver(OTHER), null],
    ['provider reset meanwhile', () => state.providerReset(), null],
    ['another sign-in meanwhile', () => state.startHomeSession(HOME), CONFIG],
  ];
  for (const [label, meanwhile, expected] of rows) {
    signedInEverywhere();
    const session = state.homeSession;
    meanwhile();
    state.keepConfigFor(session, /** @type {any} */ (FRESH));
    assert.deepEqual(state.config, expected, label);
    assert.equal(storage.getItem('kiv.config'), state.config === null ? null : JSON.stringify(state.config), label);
  }
});

test('speed results go with the home session: every rule that ends it forgets them, the hotspot sign-out does not', () => {
  const RESULT = { at: 1_760_000_000_000, down: 9.6, test: 'router' };
  /** @type {[string, () => void, boolean][]} */
  const rows = [
    ['home sign-out', () => state.homeSignOut(), false],
    ['hotspot sign-out', () => state.hotspotSignOut(), true],
    ['switch-over to another provider', () => state.providerSwitchOver(OTHER), false],
    ['switch-over to the same provider', () => state.providerSwitchOver(ACME), false],
    ['provider reset', () => state.providerReset(), false],
  ];
  for (const [label, rule, kept] of rows) {
    startWith({ provider: ACME, home: HOME, wifi: WIFI, config: CONFIG, speeds: [RESULT] });
    assert.deepEqual(state.speedResults, [RESULT], label);
    rule();
    assert.deepEqual(state.speedResults, kept ? [RESULT] : [], label);
    assert.equal(storage.keys().includes('kiv.speeds'), kept, label);
    state.loadState();
    assert.deepEqual(state.speedResults, kept ? [RESULT] : [], `${label}, after a restart`);
  }
});

test('a speed result is kept only for the home session that ran the test, and the demo line seeds only an empty list', () => {
  const OWN = { at: 1_760_000_000_000, down: 9.6, test: 'phone' };
  const SEED = [{ at: 1_750_000_000_000, down: 9.4, up: 9.1, test: 'router' }];
  /** @type {[string, () => void, unknown[]][]} */
  const rows = [
    ['nothing happened meanwhile', () => {}, [OWN]],
    ['home sign-out meanwhile', () => state.homeSignOut(), []],
    ['provider switch-over meanwhile', () => state.providerSwitchOver(OTHER), []],
    ['another sign-in meanwhile', () => state.startHomeSession(HOME), []],
  ];
  for (const [label, meanwhile, expected] of rows) {
    signedInEverywhere();
    const session = state.homeSession;
    meanwhile();
    state.keepSpeedResultFor(session, /** @type {any} */ (OWN));
    assert.deepEqual(state.speedResults, expected, label);
    assert.equal(storage.getItem('kiv.speeds'), expected.length ? JSON.stringify(expected) : null, label);
  }

  signedInEverywhere();
  state.seedSpeedResultsFor(state.homeSession, SEED);
  assert.deepEqual(state.speedResults, SEED);
  state.keepSpeedResultFor(state.homeSession, /** @type {any} */ (OWN));
  state.seedSpeedResultsFor(state.homeSession, [{ at: 1, down: 1, test: 'phone' }]);
  assert.deepEqual(state.speedResults, [OWN, ...SEED], 'a list with results is never seeded again');
  signedInEverywhere();
  state.seedSpeedResultsFor(null, SEED);
  state.seedSpeedResultsFor(state.homeSession, 'not a list');
  assert.deepEqual([state.speedResults, storage.getItem('kiv.speeds')], [[], null]);
});
