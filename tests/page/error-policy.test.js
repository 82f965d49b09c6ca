// The page's error policy (ui/app/frame/errors.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installStorageWith } from './support/memory-storage.js';
import { ApiError } from '../../ui/api/api-error.js';
import * as pageState from '../../ui/app/state/sessions.js';
import * as events from '../../ui/app/state/events.js';
import { applyErrorPolicy } from '../../ui/app/frame/errors.js';

const ACME = { code: 'ACME', name: 'Acme Fibre', logoUrl: null, phone: null, email: null, tagline: null };
const CONFIG = { features: { usage: true } };

/**
 * @param {{home?: object, wifi?: object}} sessions
 * @returns {import('./support/memory-storage.js').MemoryStorage}
 */
function startWith({ home, wifi }) {
  const items = { provider: ACME, home, wifi, config: home && CONFIG };
  const storage = installStorageWith(Object.fromEntries(Object.entries(items).filter(([, value]) => value)));
  events.loadState();
  return storage;
}

const SIGN_IN_AGAIN = 'Please sign in again.';

test('a refused token signs out only the session that carried it', () => {
  const home = { token: 'home-token', username: '0002', fullName: 'Jane' };
  const wifi = { token: 'wifi-token', phone: '0712345789' };
  /** @type {any[]} */
  const rows = [
    // label, sessions, refused token, keys left, target
    [
      'hotspot call while both exist',
      { home, wifi },
      'wifi-token',
      ['kiv.config', 'kiv.home', 'kiv.provider'],
      '#/signin?mode=hotspot',
    ],
    ['home call while both exist', { home, wifi }, 'home-token', ['kiv.provider', 'kiv.wifi'], '#/signin?mode=home'],
    [
      'a call made while signed out',
      { home, wifi },
      undefined,
      ['kiv.config', 'kiv.home', 'kiv.provider', 'kiv.wifi'],
      '#/signin?mode=home',
    ],
    [
      'a token of a session already replaced',
      { home, wifi },
      'older-token',
      ['kiv.config', 'kiv.home', 'kiv.provider', 'kiv.wifi'],
      '#/signin?mode=home',
    ],
    [
      'both sessions holding the same token: Wi-Fi first',
      { home, wifi: { ...wifi, token: 'home-token' } },
      'home-token',
      ['kiv.config', 'kiv.home', 'kiv.provider'],
      '#/signin?mode=hotspot',
    ],
    [
      'no token against sessions stored without one',
      { home: { username: 'x' }, wifi: { phone: 'y' } },
      undefined,
      ['kiv.config', 'kiv.home', 'kiv.provider', 'kiv.wifi'],
      '#/signin?mode=home',
    ],
    ['home token with no sessions at all', {}, 'home-token', ['kiv.provider'], '#/signin?mode=home'],
  ];
  for (const [label, sessions, token, keysLeft, target] of rows) {
    const storage = startWith(sessions);
    const outcome = applyErrorPolicy(new ApiError(401, 'Token expired', token));
    assert.deepEqual(outcome, { message: SIGN_IN_AGAIN, kind: '', target }, label);
    assert.deepEqual(storage.keys(), keysLeft, label);
    assert.equal(pageState.homeSession !== null, keysLeft.includes('kiv.home'), `${label}: home variable`);
    assert.equal(pageState.config !== null, keysLeft.includes('kiv.config'), `${label}: config variable`);
    assert.equal(pageState.wifiSession !== null, keysLeft.includes('kiv.wifi'), `${label}: Wi-Fi variable`);
    assert.deepEqual(pageState.provider, ACME, `${label}: provider stays`);
  }
});

test('any other failure becomes an error toast and clears nothing', () => {
  const home = { token: 'home-token', username: '0002', fullName: 'Jane' };
  /** @type {any[]} */
  const rows = [
    ['service message', new ApiError(500, 'The platform is down.', 'home-token'), 'The platform is down.'],
    ['403 with the home token', new ApiError(403, 'Not allowed.', 'home-token'), 'Not allowed.'],
    [
      'transport failure',
      new ApiError(0, "We couldn't reach your provider. Check your connection and try again."),
      "We couldn't reach your provider. Check your connection and try again.",
    ],
    ['plain error', new Error('Enter the amount.'), 'Enter the amount.'],
    ['error without a message', new Error(''), 'Something went wrong. Please try again.'],
    ['a thrown text', 'oops', 'Something went wrong. Please try again.'],
    ['nothing', undefined, 'Something went wrong. Please try again.'],
    ['a message that is not text', { message: 42 }, 'Something went wrong. Please try again.'],
    [
      'a 401 that is not a service error',
      Object.assign(new Error('Unauthorised'), { status: 401, token: 'home-token' }),
      'Unauthorised',
    ],
  ];
  for (const [label, failure, message] of rows) {
    const storage = startWith({ home });
    assert.deepEqual(applyErrorPolicy(failure), { message, kind: 'bad' }, label);
    assert.deepEqual(storage.keys(), ['kiv.config', 'kiv.home', 'kiv.provider'], label);
  }
});

test("the engine's own failures reach the customer as the page's failure text, never in its words", () => {
  /** @type {[string, () => unknown][]} */
  const rows = [
    ['a field of null', () => /** @type {any} */ (null).subscriptionEnd],
    ['a list that is not one', () => /** @type {any} */ ({}).map(String)],
    ['a number out of range', () => (1).toFixed(200)],
    ['a name never declared', () => /** @type {any} */ (globalThis).eval('undeclaredName')],
    ['text that is not JSON', () => JSON.parse('<html>')],
    ['a refused operation', () => structuredClone(() => 0)],
  ];
  for (const [label, fault] of rows) {
    let failure;
    try {
      fault();
    } catch (caught) {
      failure = caught;
    }
    assert.ok(failure instanceof Error, label);
    assert.deepEqual(
      applyErrorPolicy(failure),
      { message: 'Something went wrong. Please try again.', kind: 'bad' },
      label,
    );
  }
});
