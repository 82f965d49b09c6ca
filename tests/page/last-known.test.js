// What the overviews last showed (ui/app/state/last-known.js), how it is marked
// (lib/seen-at.js) and when it is read again (frame/reconnect.js).
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { MemoryStorage, installStorageWith } from './support/memory-storage.js';
import * as sessions from '../../ui/app/state/sessions.js';
import * as events from '../../ui/app/state/events.js';
import {
  forgetLastKnown,
  homeOwner,
  hotspotOwner,
  keepLastKnown,
  lastKnown,
  sameOwner,
} from '../../ui/app/state/last-known.js';
import { offlineText, updatedText } from '../../ui/app/lib/seen-at.js';
import { reconnectRules, FOCUS_RETRY_MS } from '../../ui/app/frame/reconnect.js';

// The computer's own zone plays no part: every time is Nairobi's.
process.env.TZ = 'America/Los_Angeles';

const ACME = { code: 'ACME', name: 'Acme Fibre', logoUrl: null, phone: null, email: null, tagline: null };
const OTHER = { ...ACME, code: 'OTHER' };
const HOME = { token: 'home-token', username: '0002', fullName: 'Jane Mwikali' };
const WIFI = { token: 'wifi-token', phone: '0712345789' };
const ANSWERS = { me: { planName: 'Home 10' }, payments: [] };
const AT = Date.parse('2025-03-10T11:05:00Z');

/** @type {MemoryStorage} */
let storage;

/** Fills storage with the given items and loads them, as at start-up. */
function startWith(items) {
  storage = installStorageWith(items);
  events.loadState();
}

/** Storage of a customer signed in to both services at Acme, with both overviews known. */
function knownEverywhere() {
  startWith({
    provider: ACME,
    home: HOME,
    wifi: WIFI,
    lastKnown: {
      home: { owner: homeOwner(ACME, HOME), at: AT, answers: ANSWERS },
      hotspot: { owner: hotspotOwner(ACME, WIFI), at: AT, answers: { offers: [] } },
    },
  });
}

const known = () => ({
  home: lastKnown('home', homeOwner(sessions.provider, sessions.homeSession)),
  hotspot: lastKnown('hotspot', hotspotOwner(sessions.provider, sessions.wifiSession)),
});

beforeEach(() => startWith({}));

test('the marking says when in Nairobi: today, yesterday, or the date, across midnight', () => {
  /** @type {[string, string, string, string, string][]} */
  const rows = [
    // label, when the answers came, now, marking, offline banner
    [
      'earlier today',
      '2025-03-10T11:05:00Z',
      '2025-03-10T12:00:00Z',
      'Updated 14:05',
      "You're offline. Showing what we saw at 14:05.",
    ],
    [
      'just after midnight in Nairobi, still the day before in UTC',
      '2025-03-10T21:05:00Z',
      '2025-03-10T21:30:00Z',
      'Updated 00:05',
      "You're offline. Showing what we saw at 00:05.",
    ],
    [
      'just before midnight in Nairobi, the same UTC day as now',
      '2025-03-10T20:50:00Z',
      '2025-03-10T21:30:00Z',
      'Updated yesterday 23:50',
      "You're offline. Showing what we saw yesterday at 23:50.",
    ],
    [
      'the same Nairobi day that began on the UTC day before',
      '2025-03-09T21:10:00Z',
      '2025-03-10T20:30:00Z',
      'Updated 00:10',
      "You're offline. Showing what we saw at 00:10.",
    ],
    [
      'yesterday evening',
      '2025-03-09T18:40:00Z',
      '2025-03-10T06:00:00Z',
      'Updated yesterday 21:40',
      "You're offline. Showing what we saw yesterday at 21:40.",
    ],
    [
      'the day before yesterday',
      '2025-03-08T20:59:00Z',
      '2025-03-10T06:00:00Z',
      'Updated 8 Mar, 23:59',
      "You're offline. Showing what we saw on 8 Mar at 23:59.",
    ],
    [
      'last year',
      '2024-12-30T19:00:00Z',
      '2025-01-01T06:00:00Z',
      'Updated 30 Dec 2024, 22:00',
      "You're offline. Showing what we saw on 30 Dec 2024 at 22:00.",
    ],
    [
      'a later day, from a clock set back since',
      '2025-03-12T09:00:00Z',
      '2025-03-10T06:00:00Z',
      'Updated 12 Mar, 12:00',
      "You're offline. Showing what we saw on 12 Mar at 12:00.",
    ],
  ];
  for (const [label, at, now, marking, banner] of rows) {
    assert.equal(updatedText(Date.parse(at), Date.parse(now)), marking, label);
    assert.equal(offlineText(Date.parse(at), Date.parse(now)), banner, label);
  }
  assert.equal(offlineText(null, AT), "You're offline.", 'nothing shown, no time');
});

test('an entry is handed out only to the provider and account or session it was loaded for', () => {
  keepLastKnown('home', homeOwner(ACME, HOME), ANSWERS, AT);
  keepLastKnown('hotspot', hotspotOwner(ACME, WIFI), { offers: [] }, AT);
  keepLastKnown('hotspot', hotspotOwner(ACME, WIFI), { offers: [1] }, AT + 1);
  assert.deepEqual(lastKnown('home', homeOwner(ACME, HOME)), { at: AT, answers: ANSWERS });
  assert.deepEqual(lastKnown('hotspot', hotspotOwner(ACME, WIFI)), { at: AT + 1, answers: { offers: [1] } });

  /** @type {[string, 'home' | 'hotspot', any][]} */
  const strangers = [
    ['another provider, the same account name', 'home', homeOwner(OTHER, HOME)],
    ['another account at the same provider', 'home', homeOwner(ACME, { ...HOME, username: '0003' })],
    ['nobody signed in', 'home', homeOwner(ACME, null)],
    ['no provider', 'home', homeOwner(null, HOME)],
    ['another Wi-Fi session of the same phone', 'hotspot', hotspotOwner(ACME, { ...WIFI, token: 'claim-token' })],
    ['signed out of the hotspot', 'hotspot', hotspotOwner(ACME, null)],
    ['the hotspot at another provider', 'hotspot', hotspotOwner(OTHER, WIFI)],
    ['the other mode', 'hotspot', homeOwner(ACME, HOME)],
  ];
  for (const [label, mode, owner] of strangers) assert.equal(lastKnown(mode, owner), null, label);
});

test('an entry storage holds in any other shape is never handed out', () => {
  const owner = homeOwner(ACME, HOME);
  /** @type {[string, string][]} */
  const rows = [
    ['not JSON', '{home:'],
    ['a list', JSON.stringify([{ owner, at: AT, answers: ANSWERS }])],
    ['no time', JSON.stringify({ home: { owner, answers: ANSWERS } })],
    ['a time as text', JSON.stringify({ home: { owner, at: String(AT), answers: ANSWERS } })],
    ['no answers', JSON.stringify({ home: { owner, at: AT } })],
    [
      'an owner with more to it',
      JSON.stringify({ home: { owner: { ...owner, extra: 'x' }, at: AT, answers: ANSWERS } }),
    ],
    ['an owner as text', JSON.stringify({ home: { owner: 'ACME 0002', at: AT, answers: ANSWERS } })],
    [
      'an owner whose account is no text',
      JSON.stringify({ home: { owner: { provider: 'ACME', account: ['0002'] }, at: AT, answers: ANSWERS } }),
    ],
  ];
  for (const [label, text] of rows) {
    storage.setItem('kiv.lastKnown', text);
    assert.equal(lastKnown('home', owner), null, label);
  }
  assert.equal(sameOwner(owner, null), false, 'nobody owns nothing');
});

test('sign-outs, new sessions and provider changes forget what their overviews saw', () => {
  /** @type {[string, () => void, string[]][]} */
  const rows = [
    // label, the change, the modes still known
    ['home sign-out', () => events.signOut('home'), ['hotspot']],
    ['hotspot sign-out', () => events.signOut('hotspot'), ['home']],
    ['a new home session', () => events.homeSignIn({ ...HOME, token: 'new-home-token' }), ['hotspot']],
    ['a new Wi-Fi session', () => events.hotspotSignIn({ ...WIFI, token: 'new-wifi-token' }), ['home']],
    ['choosing a provider, even the same one', () => events.providerChosen(ACME), []],
    ['provider reset', () => events.providerReset(), []],
  ];
  for (const [label, change, still] of rows) {
    knownEverywhere();
    change();
    const entries = JSON.parse(storage.getItem('kiv.lastKnown') ?? '{}');
    assert.deepEqual(Object.keys(entries).sort(), still, label);
    if (still.length === 0) assert.equal(storage.getItem('kiv.lastKnown'), null, `${label}: no empty record left`);
  }

  knownEverywhere();
  events.signOut('home');
  events.signOut('hotspot');
  assert.equal(storage.getItem('kiv.lastKnown'), null, 'the last entry forgotten takes the key with it');
  forgetLastKnown('home');
  assert.equal(storage.getItem('kiv.lastKnown'), null, 'forgetting what is not there writes nothing');
});

test('an entry left behind by another account is not drawn, even before anything forgets it', () => {
  knownEverywhere();
  // Another build or a crash between two writes could leave this behind.
  storage.setItem('kiv.home', JSON.stringify({ ...HOME, username: '0003' }));
  events.loadState();
  assert.deepEqual(known(), { home: null, hotspot: { at: AT, answers: { offers: [] } } });
});

test('an offline screen is read again when the connection is back, on focus at most once a minute, and on request', () => {
  let now = 1_000_000;
  let offline = true;
  /** @type {string[]} */
  const retries = [];
  let cause = '';
  const rules = reconnectRules({
    now: () => now,
    offline: () => offline,
    retry: async () => {
      retries.push(`${cause} at ${now}`);
    },
  });
  /** @type {[string, () => void][]} */
  const steps = [
    ['focus', () => rules.focus()],
    ['focus 59 s later', () => ((now += FOCUS_RETRY_MS - 1000), rules.focus())],
    ['focus a minute after the first', () => ((now += 1000), rules.focus())],
    ['online', () => rules.online()],
    ['focus 30 s after the online retry', () => ((now += 30_000), rules.focus())],
    ['pressed', () => rules.pressed()],
    ['focus 59 s after the press', () => ((now += 59_000), rules.focus())],
    ['back online: focus', () => ((offline = false), (now += 120_000), rules.focus())],
    ['back online: online', () => rules.online()],
    ['back online: pressed', () => rules.pressed()],
  ];
  for (const [name, step] of steps) {
    cause = name;
    step();
  }
  assert.deepEqual(retries, [
    'focus at 1000000',
    'focus a minute after the first at 1060000',
    'online at 1060000',
    'pressed at 1090000',
    'back online: pressed at 1269000',
  ]);
});
