// Route resolution (ui/app/frame/navigation.js) over the view table of ui/app/main.js.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { resolveRoute } from '../../ui/app/frame/navigation.js';
import { views } from '../../ui/app/main.js';

const PROVIDER = { code: 'ACME' };
const HOME = { token: 'h' };
const WIFI = { token: 'w' };
const state = (parts) => ({ provider: null, homeSession: null, wifiSession: null, ...parts });

test('every screen has a view', () => {
  assert.deepEqual(Object.keys(views).sort(), [
    'buy',
    'clients',
    'dns',
    'help',
    'home',
    'hotspot',
    'pay',
    'plans',
    'provider',
    'router',
    'router-wifi',
    'signin',
    'speed',
    'ticket',
    'usage',
  ]);
});

test('addresses resolve to views by the chosen provider and the sessions', () => {
  const chosen = state({ provider: PROVIDER });
  /** @type {any[]} */
  const rows = [
    // hash, state, route, view
    ['', chosen, 'signin', 'signin'],
    ['#', chosen, 'signin', 'signin'],
    ['#/', chosen, 'signin', 'signin'],
    ['#/start', chosen, 'signin', 'signin'],
    ['#/', state({ provider: PROVIDER, homeSession: HOME }), 'home', 'home'],
    ['#/', state({ provider: PROVIDER, wifiSession: WIFI }), 'hotspot', 'hotspot'],
    ['#/', state({ provider: PROVIDER, homeSession: HOME, wifiSession: WIFI }), 'home', 'home'],
    ['#/?mode=x', state({ provider: PROVIDER, wifiSession: WIFI }), 'hotspot', 'hotspot'],
    // Without a provider every address shows the provider screen.
    ['', state({}), 'provider', 'provider'],
    ['#/help', state({ homeSession: HOME, wifiSession: WIFI }), 'provider', 'provider'],
    ['#/provider', state({}), 'provider', 'provider'],
    ['#/nope', state({}), 'provider', 'provider'],
    ['#/provider', chosen, 'provider', 'provider'],
    ['#/help', chosen, 'help', 'help'],
    ['#/router-wifi', chosen, 'router-wifi', 'router-wifi'],
    ['#/buy?plan=7', chosen, 'buy', 'buy'],
    // Names that are not in the table draw the home overview.
    ['#/nope', chosen, 'nope', 'home'],
    ['#/HELP', chosen, 'HELP', 'home'],
    ['#/help/', chosen, 'help/', 'home'],
    ['#//help', chosen, '/help', 'home'],
    ['#/../help', chosen, '../help', 'home'],
    ['#/%68elp', chosen, '%68elp', 'home'],
    ['#/@evil.example', chosen, '@evil.example', 'home'],
    ['#/help\u0000', chosen, 'help\u0000', 'home'],
    ['#/__proto__', chosen, '__proto__', 'home'],
    ['#/constructor', chosen, 'constructor', 'home'],
    ['#/toString', chosen, 'toString', 'home'],
    ['#help', chosen, 'elp', 'home'],
  ];
  for (const [hash, given, route, view] of rows) {
    const resolved = resolveRoute(hash, given);
    assert.deepEqual([resolved.route, resolved.view], [route, view], JSON.stringify(hash));
  }
});

test('query parameters are decoded and kept exactly as written', () => {
  const chosen = state({ provider: PROVIDER });
  /** @type {any[]} */
  const rows = [
    ['#/signin?mode=hotspot', 'mode', 'hotspot'],
    ['#/signin?mode=HOTSPOT', 'mode', 'HOTSPOT'],
    ['#/signin?mode=hotspot%20', 'mode', 'hotspot '],
    ['#/signin', 'mode', null],
    ['#/buy?plan=a%2Fb%26c', 'plan', 'a/b&c'],
    ['#/buy?plan=1+2', 'plan', '1 2'],
    ['#/buy?plan=7?plan=8', 'plan', '7'],
    ['#/buy?plan=%', 'plan', '%'],
    ['#/buy?plan=<script>', 'plan', '<script>'],
  ];
  for (const [hash, name, value] of rows) {
    assert.equal(resolveRoute(hash, chosen).params.get(name), value, hash);
  }
});
