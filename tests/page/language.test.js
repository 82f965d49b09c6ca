// The page's languages: the starting language (ui/app/language/starting-language.js),
// the message formatter (message-format.js), the two catalogues against each other
// and the formats in Kiswahili.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startingLanguage } from '../../ui/app/language/starting-language.js';
import { formatParts, messageShape, parseMessage } from '../../ui/app/language/message-format.js';
import { english } from '../../ui/app/language/english.js';
import { GLOSSARY } from '../../ui/app/language/glossary.js';
import { kiswahili } from '../../ui/kiswahili/main.js';
import { useLanguage } from '../../ui/app/language/messages.js';
import { fmtDate, fmtDateTime, hoursLeft, money, period } from '../../ui/app/lib/formats.js';
import { timeLeftText } from '../../ui/app/lib/time-left.js';
import { updatedText } from '../../ui/app/lib/seen-at.js';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

test('the starting language: the kept choice, else the first preferred language the page speaks, else English', () => {
  /** @type {[string, unknown, unknown, string][]} */
  const rows = [
    ['nothing known', null, [], 'en'],
    ['no list at all', null, undefined, 'en'],
    ['Kiswahili of Kenya', null, ['sw-KE', 'en-US'], 'sw'],
    ['Kiswahili alone', null, ['sw'], 'sw'],
    ['English first', null, ['en-KE', 'sw-KE'], 'en'],
    ['an unspoken language first', null, ['fr-FR', 'sw-TZ', 'en'], 'sw'],
    ['only unspoken languages', null, ['fr-FR', 'de'], 'en'],
    ['upper case and an underscore', null, ['SW_ke'], 'sw'],
    ['a longer code that only starts alike', null, ['swc-CD', 'en'], 'en'],
    ['junk in the list', null, [42, null, '', '-sw', 'sw'], 'sw'],
    ['the choice wins over the system', 'en', ['sw-KE'], 'en'],
    ['the choice of Kiswahili', 'sw', ['en-GB'], 'sw'],
    ['a kept value that is no language', 'fr', ['sw-KE'], 'sw'],
    ['a kept value of another type', { language: 'sw' }, [], 'en'],
  ];
  for (const [label, stored, preferred, expected] of rows) {
    assert.equal(startingLanguage(stored, /** @type {any} */ (preferred)), expected, label);
  }
});

test('messages: placeholders, one/other plurals by the language, and ICU quoting', () => {
  /** @type {[string, Record<string, unknown>, string, string][]} */
  const rows = [
    ['Hi {name}', { name: 'Jane' }, 'en-KE', 'Hi Jane'],
    ['Hi {name}', {}, 'en-KE', 'Hi '],
    ['{a}{b} {a}', { a: 1, b: 'x' }, 'en-KE', '1x 1'],
    ['markup stays text: {name}', { name: '<b>x</b>' }, 'en-KE', 'markup stays text: <b>x</b>'],
    ["It's {what}", { what: 'fine' }, 'en-KE', "It's fine"],
    ["Quoted '{braces}' and '' one", {}, 'en-KE', "Quoted {braces} and ' one"],
    ['{n, plural, one {# day} other {# days}}', { n: 1 }, 'en-KE', '1 day'],
    ['{n, plural, one {# day} other {# days}}', { n: 2 }, 'en-KE', '2 days'],
    ['{n, plural, one {# day} other {# days}}', { n: 0 }, 'en-KE', '0 days'],
    ['{n, plural, one {# day} other {# days}}', { n: 1500 }, 'en-KE', '1,500 days'],
    ['{n, plural, =0 {none} one {one} other {{n} of {max}}}', { n: 0 }, 'en-KE', 'none'],
    ['{n, plural, =0 {none} one {one} other {{n} of {max}}}', { n: 3, max: 5 }, 'en-KE', '3 of 5'],
    ['{n, plural, one {kifaa {n}} other {vifaa {n}}}', { n: 1 }, 'sw-KE', 'kifaa 1'],
    ['{n, plural, one {kifaa {n}} other {vifaa {n}}}', { n: 4 }, 'sw-KE', 'vifaa 4'],
    ["{n, plural, one {'#' {n}} other {# '#'}}", { n: 2 }, 'en-KE', '2 #'],
  ];
  for (const [message, values, locale, expected] of rows) {
    assert.equal(formatParts(parseMessage(message), values, locale), expected, message);
  }
});

test('a malformed message is refused when it is read, not shown half-filled', () => {
  for (const message of [
    'Hi {name',
    'Hi name}',
    '{1st}',
    '{n, select, a {x} other {y}}',
    '{n, plural, one {x}}',
    '{n, plural, few {x} other {y}',
    '{n, plural, some {x} other {y}}',
    "'{unclosed",
  ]) {
    assert.throws(() => parseMessage(message), SyntaxError, message);
  }
});

test('every English message has a Kiswahili one with the same placeholders and plural branches', () => {
  assert.deepEqual(Object.keys(kiswahili).sort(), Object.keys(english).sort());
  for (const [key, message] of Object.entries(english)) {
    const translated = kiswahili[/** @type {keyof typeof english} */ (key)];
    assert.ok(translated.trim() !== '', key);
    assert.deepEqual(messageShape(parseMessage(translated)), messageShape(parseMessage(message)), key);
  }
});

test('the names the glossary keeps stay in the Kiswahili messages', () => {
  // The two that Kiswahili writes its own way: its abbreviation and the M-Pesa messages' shillings.
  const ownForm = { 'e.g.': 'k.m.', KES: 'Ksh' };
  const named = (text, word) =>
    new RegExp(`(^|[^\\w-])${word.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}($|[^\\w-])`).test(text);
  for (const [key, message] of Object.entries(english)) {
    const translated = kiswahili[/** @type {keyof typeof english} */ (key)];
    for (const word of GLOSSARY) {
      if (!named(message, word)) continue;
      const kept = ownForm[/** @type {keyof typeof ownForm} */ (word)] ?? word;
      assert.ok(named(translated, kept), `${key}: ${kept}`);
    }
  }
});

/** @param {string} folder */
function sourcesUnder(folder) {
  return readdirSync(folder).flatMap((name) => {
    const full = path.join(folder, name);
    if (statSync(full).isDirectory()) return sourcesUnder(full);
    return full.endsWith('.js') ? [full] : [];
  });
}

test('every message is used: its key is written somewhere in the page outside the catalogues', () => {
  const catalogues = [path.join(root, 'ui/app/language/english.js'), path.join(root, 'ui/kiswahili/main.js')];
  const code = sourcesUnder(path.join(root, 'ui'))
    .filter((file) => !catalogues.includes(file))
    .map((file) => readFileSync(file, 'utf8'))
    .join('\n');
  const unused = Object.keys(english).filter((key) => !code.includes(`'${key}'`));
  assert.deepEqual(unused, []);
});

test('in Kiswahili: amounts as M-Pesa writes them, full month names, the 24-hour clock and its own plurals', () => {
  useLanguage('sw', kiswahili);
  after(() => useLanguage('en', english));
  const now = Date.parse('2025-12-18T15:00:00+03:00');
  assert.equal(money(2000), 'Ksh 2,000');
  assert.equal(money(1234567.5, 'KES'), 'Ksh 1,234,568');
  assert.equal(money(30, 'UGX'), 'UGX 30');
  assert.equal(fmtDate('2025-12-19T10:00:00'), '19 Desemba');
  assert.match(fmtDateTime('2025-12-19T18:30:00'), /^19 Desemba, saa \d\d:30$/);
  assert.equal(timeLeftText('2025-12-19T15:00:00', now), 'Inaisha kesho saa 15:00');
  assert.equal(timeLeftText('2025-12-18T23:00:00', now), 'Inaisha leo saa 23:00');
  assert.equal(timeLeftText('2025-12-22T12:00:00', now), 'Inaisha Jumatatu 22 Desemba saa 12:00');
  assert.equal(timeLeftText('2025-12-17T12:00:00', now), 'Iliisha jana');
  assert.equal(timeLeftText('2025-12-16T12:00:00', now), 'Iliisha siku 2 zilizopita');
  assert.equal(hoursLeft('2025-12-20T18:00:00', now), 'Zimebaki siku 2 saa 3');
  assert.equal(hoursLeft('2025-12-18T16:30:00', now), 'Zimebaki saa 1 dakika 30');
  assert.equal(updatedText(now - 3_600_000, now), 'Imesasishwa saa 14:00');
  assert.equal(period(1, 'MONTHS'), 'mwezi 1');
  assert.equal(period(3, 'MONTHS'), 'miezi 3');
  assert.equal(period(7, null), 'siku 7');
  assert.equal(period(2, 'FORTNIGHTS'), '2 fortnights', 'a unit the page has no words for is shown as named');
});
