// Display formats (ui/app/lib/formats.js) with the markup, icon, signal and sleep
// helpers beside them in ui/app/lib/.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { h, html, Markup } from '../../ui/app/lib/markup.js';
import {
  money,
  parseDate,
  fmtDate,
  fmtDateTime,
  daysLeft,
  gb,
  hoursLeft,
  localPhone,
  intlPhone,
  period,
} from '../../ui/app/lib/formats.js';
import { sleep } from '../../ui/app/lib/polling.js';
import { icon, ICONS } from '../../ui/app/lib/icons.js';
import { signalText } from '../../ui/app/lib/signal.js';

const NOW = Date.parse('2025-03-10T12:00:00Z');
const HOUR = 3_600_000;
const MINUTE = 60_000;
/** A zoned text for a moment relative to NOW. */
const at = (offset) => new Date(NOW + offset).toISOString();

/** Walks a table of [label, actual, expected] rows. */
function table(rows) {
  for (const [label, actual, expected] of rows) assert.deepEqual(actual(), expected, label);
}

test('money rounds halves away from zero and groups in thousands', () => {
  table([
    ['2000', () => money(2000), 'KES 2,000'],
    ['2000.5', () => money(2000.5), 'KES 2,001'],
    ['30 KES', () => money(30, 'KES'), 'KES 30'],
    ['null', () => money(null), ''],
    ['absent', () => money(undefined), ''],
    ['millions', () => money(1234567), 'KES 1,234,567'],
    ['negative half', () => money(-2.5), 'KES -3'],
    ['negative below a half', () => money(-0.4), 'KES 0'],
    ['numeric text, empty currency', () => money('2000', ''), 'KES 2,000'],
    ['null currency', () => money(5, null), 'KES 5'],
    ['other currency', () => money(5, 'USD'), 'USD 5'],
    ['zero', () => money(0), 'KES 0'],
  ]);
});

test('gb uses decimal units with one decimal below 100 GB', () => {
  table([
    ['61.4 GB', () => gb(61.4e9), '61.4 GB'],
    ['150 GB', () => gb(1.5e11), '150 GB'],
    ['just under a GB', () => gb(999_999_999), '1000 MB'],
    ['absent', () => gb(undefined), '0 MB'],
    ['null', () => gb(null), '0 MB'],
    ['one GB', () => gb(1e9), '1.0 GB'],
    ['100 GB', () => gb(1e11), '100 GB'],
    ['half a MB', () => gb(500_000), '1 MB'],
  ]);
});

test('hoursLeft counts down in days, hours and minutes, never below zero', () => {
  table([
    ['14 hours ahead', () => hoursLeft(at(14 * HOUR), NOW), '14 h 0 min left'],
    ['1 d 2 h 30 min ahead', () => hoursLeft(at(26.5 * HOUR), NOW), '1 d 2 h left'],
    ['past', () => hoursLeft(at(-5 * HOUR), NOW), '0 min left'],
    ['rounds to the minute', () => hoursLeft(at(59.6 * MINUTE), NOW), '1 h 0 min left'],
    ['under an hour', () => hoursLeft(at(45 * MINUTE), NOW), '45 min left'],
    ['exactly a day', () => hoursLeft(at(24 * HOUR), NOW), '1 d 0 h left'],
    ['no date', () => hoursLeft(null, NOW), ''],
    ['not a date', () => hoursLeft('soon', NOW), ''],
    ['a zone-less platform time is East Africa Time', () => hoursLeft('2025-03-10T18:00:00', NOW), '3 h 0 min left'],
  ]);
});

test('daysLeft rounds the days ahead up, and counts a moment gone by in Nairobi calendar days, never as today', () => {
  // NOW is 15:00 in Nairobi (UTC+3); the texts without a zone are Nairobi's own time.
  const morning = Date.parse('2025-03-10T09:00:00+03:00');
  const lateEvening = Date.parse('2025-03-10T23:30:00+03:00');
  table([
    ['12 hours ahead', () => daysLeft(at(12 * HOUR), NOW), 1],
    ['a minute ahead', () => daysLeft(at(MINUTE), NOW), 1],
    ['exactly a day ahead', () => daysLeft(at(24 * HOUR), NOW), 1],
    ['just over a day ahead', () => daysLeft(at(24 * HOUR + 1), NOW), 2],
    ['30 hours ahead', () => daysLeft(at(30 * HOUR), NOW), 2],
    ['80 hours ahead', () => daysLeft(at(80 * HOUR), NOW), 4],
    ['later today', () => daysLeft('2025-03-10T23:00:00', NOW), 1],
    ['just after midnight', () => daysLeft('2025-03-11T00:00:00', NOW), 1],
    ['the day after tomorrow, 33 hours on', () => daysLeft('2025-03-12T00:30:00', NOW), 2],
    ['an hour ahead, past midnight', () => daysLeft('2025-03-11T00:30:00', lateEvening), 1],
    ['23:00 yesterday, seen at 09:00', () => daysLeft('2025-03-09T23:00:00', morning), -1],
    ['earlier today', () => daysLeft('2025-03-10T08:00:00', NOW), -1],
    ['12 hours ago', () => daysLeft(at(-12 * HOUR), NOW), -1],
    ['now', () => daysLeft(at(0), NOW), -1],
    ['36 hours ago', () => daysLeft(at(-36 * HOUR), NOW), -1],
    ['two days back', () => daysLeft('2025-03-08T23:59:00', NOW), -2],
    // 22:00 UTC is already the next day in Nairobi.
    ['the next Nairobi day, still today in UTC', () => daysLeft('2025-03-10T22:00:00Z', NOW), 1],
    ['no date', () => daysLeft(undefined, NOW), null],
    ['not a date', () => daysLeft('soon', NOW), null],
  ]);
});

test('phone numbers: local form with 0, international form with 254', () => {
  table([
    ['local of +254 712 345 789', () => localPhone('+254 712 345 789'), '0712345789'],
    ['local of a local number', () => localPhone('0712 345 789'), '0712345789'],
    ['local of a bare number', () => localPhone('712345789'), '712345789'],
    ['local of nothing', () => localPhone(null), ''],
    ['intl of 0712 345 789', () => intlPhone('0712 345 789'), '254712345789'],
    ['intl of 712345789', () => intlPhone('712345789'), '254712345789'],
    ['intl of 254…', () => intlPhone('254712345789'), '254712345789'],
    ['intl of +254 (712) 345-789', () => intlPhone('+254 (712) 345-789'), '254712345789'],
  ]);
});

test('period names its unit in the singular or plural', () => {
  table([
    ['1 HOURS', () => period(1, 'HOURS'), '1 hour'],
    ['30 DAYS', () => period(30, 'DAYS'), '30 days'],
    ['7, no unit', () => period(7), '7 days'],
    ['7, empty unit', () => period(7, ''), '7 days'],
    ['1 day', () => period(1, 'day'), '1 day'],
    ['2 Week', () => period(2, 'Week'), '2 weeks'],
    ['0 days', () => period(0, 'DAYS'), '0 days'],
  ]);
});

test('parseDate reads platform times as East Africa Time and keeps given zones', () => {
  const iso = (text) => parseDate(text)?.toISOString() ?? null;
  table([
    ['no zone', () => iso('2024-05-05T10:00:00'), '2024-05-05T07:00:00.000Z'],
    ['no zone, fractions', () => iso('2024-05-05T10:00:00.250'), '2024-05-05T07:00:00.250Z'],
    ['Z', () => iso('2024-05-05T10:00:00Z'), '2024-05-05T10:00:00.000Z'],
    ['lower-case z', () => iso('2024-05-05t10:00:00z'), '2024-05-05T10:00:00.000Z'],
    ['+01:00', () => iso('2024-05-05T10:00:00+01:00'), '2024-05-05T09:00:00.000Z'],
    ['-0500 without colon', () => iso('2024-05-05T10:00:00-0500'), '2024-05-05T15:00:00.000Z'],
    ['empty', () => iso(''), null],
    ['absent', () => iso(undefined), null],
    ['not a date', () => iso('yesterday'), null],
  ]);
});

test('fmtDate and fmtDateTime: day, short month and 24-hour time in the device zone', () => {
  const local = (/** @type {number[]} */ ...parts) =>
    new Date(.../** @type {[number, number]} */ (parts)).toISOString();
  table([
    ['September is Sept', () => fmtDate(local(2024, 8, 5, 14, 30)), '5 Sept'],
    ['May', () => fmtDate(local(2024, 4, 5, 9, 5)), '5 May'],
    ['date and time', () => fmtDateTime(local(2024, 8, 5, 14, 30)), '5 Sept, 14:30'],
    ['two-digit hour', () => fmtDateTime(local(2024, 4, 5, 9, 5)), '5 May, 09:05'],
    ['midnight', () => fmtDateTime(local(2024, 11, 31, 0, 0)), '31 Dec, 00:00'],
    ['no date', () => fmtDate(null), ''],
    ['no date and time', () => fmtDateTime(''), ''],
    ['not a date', () => fmtDateTime('n/a'), ''],
  ]);
});

test('h escapes the five markup characters with full entities', () => {
  table([
    ['quotes', () => h(`He said "hi" & it's <b>`), 'He said &quot;hi&quot; &amp; it&#39;s &lt;b&gt;'],
    ['null', () => h(null), ''],
    ['absent', () => h(undefined), ''],
    ['zero', () => h(0), '0'],
    ['false', () => h(false), 'false'],
    ['already escaped text is escaped again', () => h('&amp;'), '&amp;amp;'],
    ['attribute breakout', () => h('x" onerror="alert(1)'), 'x&quot; onerror=&quot;alert(1)'],
  ]);
});

test('html escapes every interpolation and lets only built markup through', () => {
  const name = '<img src=x onerror=alert(1)>';
  const row = (text) => html`<li>${text}</li>`;
  table([
    ['text is escaped', () => String(html`<p>${name}</p>`), '<p>&lt;img src=x onerror=alert(1)&gt;</p>'],
    ['attribute values are escaped', () => String(html`<a href="${'"><b>'}">`), '<a href="&quot;&gt;&lt;b&gt;">'],
    ['built markup passes', () => String(html`<ul>${row('a&b')}</ul>`), '<ul><li>a&amp;b</li></ul>'],
    ['arrays join', () => String(html`<ul>${['<1>', '2'].map(row)}</ul>`), '<ul><li>&lt;1&gt;</li><li>2</li></ul>'],
    ['false, null and absent leave nothing', () => String(html`${false}${null}${undefined}|`), '|'],
    ['numbers', () => String(html`${0} ${42}`), '0 42'],
    ['a plain string that looks like markup is not trusted', () => String(html`${'<b>x</b>'}`), '&lt;b&gt;x&lt;/b&gt;'],
  ]);
  assert.ok(html`x` instanceof Markup);
});

test('icon draws the named icon and nothing for an unknown name', () => {
  assert.deepEqual(Object.keys(ICONS).sort(), [
    'back',
    'cable',
    'chat',
    'chevron',
    'copy',
    'devices',
    'eye',
    'gauge',
    'help',
    'home',
    'mail',
    'phone',
    'plus',
    'qr',
    'refresh',
    'restart',
    'router',
    'shield',
    'signal',
    'usage',
    'wifi',
    'x',
  ]);
  assert.equal(
    String(icon('back')),
    '<svg class="i" viewBox="0 0 24 24" aria-hidden="true"><path d="m15 6-6 6 6 6"/></svg>',
  );
  for (const name of ['nope', 'constructor', '__proto__', '']) {
    assert.equal(String(icon(name)), '<svg class="i" viewBox="0 0 24 24" aria-hidden="true"></svg>', name);
  }
});

test('signalText words the router signal', () => {
  table([
    ['good', () => signalText('good'), 'Signal is good'],
    ['weak', () => signalText('weak'), 'Signal is weak'],
    ['bad', () => signalText('bad'), 'Signal problem'],
    ['unknown', () => signalText('unknown'), 'Signal not known'],
    ['excellent', () => signalText('excellent'), 'Router'],
    ['missing', () => signalText(undefined), 'Router'],
    ['inherited name', () => signalText('toString'), 'Router'],
  ]);
});

test('sleep waits at least the given time', async () => {
  const started = performance.now();
  await sleep(20);
  assert.ok(performance.now() - started >= 19);
});
