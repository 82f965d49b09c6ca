// The screen's frame (ui/app/frame/page.js): page, tabs, brand row, empty lists.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installStorageWith } from './support/memory-storage.js';
import * as events from '../../ui/app/state/events.js';
import { html } from '../../ui/app/lib/markup.js';
import { icon } from '../../ui/app/lib/icons.js';
import { brandRow, empty, page } from '../../ui/app/frame/page.js';

const BACK_ICON = String(icon('back'));

/** @param {Record<string, unknown>} items */
function startWith(items) {
  installStorageWith(items);
  events.loadState();
}

const PROVIDER = { code: 'ACME', name: 'Acme <b>Fibre</b>', logoUrl: null, phone: null, email: null, tagline: null };

test('page builds the screen from its parts, escaping the title', () => {
  startWith({ provider: PROVIDER });
  const body = html`<p>Body</p>`;
  /** @type {any[]} */
  const rows = [
    [
      'title only',
      { title: 'Usage & more', body },
      '<div class="screen"><header class="bar"><h1>Usage &amp; more</h1></header><main class="content"><p>Body</p></main></div>',
    ],
    [
      'title and back',
      { title: 'Renew', back: '#/home', body },
      `<div class="screen"><header class="bar"><a class="iconbtn" href="#/home" aria-label="Back">${BACK_ICON}</a><h1>Renew</h1></header><main class="content"><p>Body</p></main></div>`,
    ],
    ['no top', { body }, '<div class="screen"><main class="content"><p>Body</p></main></div>'],
    [
      'own header wins',
      { title: 'Ignored', header: html`<header class="bar">Mine</header>` },
      '<div class="screen"><header class="bar">Mine</header><main class="content"></main></div>',
    ],
    [
      'a body of plain text is text',
      { body: '<script>x</script>' },
      '<div class="screen"><main class="content">&lt;script&gt;x&lt;/script&gt;</main></div>',
    ],
  ];
  for (const [label, parts, expected] of rows) assert.equal(String(page(parts)), expected, label);
});

test('the tab bar marks the current tab, or none when the table lacks it', () => {
  startWith({ provider: PROVIDER });
  const withTab = String(page({ title: 'Help', tab: 'help' }));
  assert.match(withTab, /^<div class="screen has-tabs">/);
  assert.match(
    withTab,
    /<nav class="tabs" aria-label="Main"><a href="#\/hotspot"><svg[^]*?<span>Hotspot<\/span><\/a><a href="#\/help" class="on" aria-current="page"><svg[^]*?<span>Help<\/span><\/a><\/nav><\/div>$/,
  );
  const missingTab = String(page({ title: 'Usage', tab: 'usage' }));
  assert.doesNotMatch(missingTab, /class="on"|aria-current/);
  assert.match(missingTab, /<nav class="tabs"/);
});

test('the brand row shows the logo or the first letter, and nothing without a provider', () => {
  startWith({ provider: PROVIDER });
  assert.equal(
    String(brandRow()),
    '<div class="brand"><span class="logo mono" aria-hidden="true">A</span><span>Acme &lt;b&gt;Fibre&lt;/b&gt;</span></div>',
  );
  startWith({ provider: { ...PROVIDER, name: '🦒 Net', logoUrl: 'https://cdn.example/l.png?a=1&b="2"' } });
  assert.equal(
    String(brandRow()),
    '<div class="brand"><img class="logo" src="https://cdn.example/l.png?a=1&amp;b=&quot;2&quot;" alt=""><span>🦒 Net</span></div>',
  );
  startWith({ provider: { ...PROVIDER, name: '🦒 Net' } });
  assert.match(String(brandRow()), /aria-hidden="true">🦒<\/span>/);
  startWith({});
  assert.equal(String(brandRow()), '');
});

test('empty is an escaped muted line', () => {
  assert.equal(String(empty('No <payments> yet.')), '<p class="muted center pad">No &lt;payments&gt; yet.</p>');
});
