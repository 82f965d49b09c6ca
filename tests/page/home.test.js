// The home screens' pure parts (ui/app/screens/home.js, pay.js, plans.js, usage.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { firstName, lineStatus } from '../../ui/app/screens/home.js';
import { readAmount, prefillAmount } from '../../ui/app/screens/pay.js';
import { planTerms } from '../../ui/app/screens/plans.js';
import { dayBuckets, barHeights, usedPercent, durationText } from '../../ui/app/screens/usage.js';

const HOUR = 3_600_000;
const DAY = 24 * HOUR;
const NOW = Date.parse('2025-03-10T12:00:00Z');
/** A zoned text for a moment relative to NOW. */
const at = (offset) => new Date(NOW + offset).toISOString();

test('the first name comes from the session, else the subscriber record', () => {
  /** @type {any[]} */
  const rows = [
    ['Jane Mwikali', 'Someone Else', 'Jane'],
    ['', 'Otieno Odhiambo', 'Otieno'],
    [null, undefined, ''],
    ['Cher', null, 'Cher'],
  ];
  for (const [session, record, expected] of rows) assert.equal(firstName(session, record), expected);
});

test('the status panel: online, days left, expiry and the renewal note', () => {
  const arrived = (currentlyOnline) => ({ arrived: true, currentlyOnline });
  const missing = { arrived: false };
  const me = (offset, status = 'ACTIVE') => ({
    subscriptionEnd: offset === null ? undefined : at(offset),
    subscriptionStatus: status,
  });
  /** @type {any[]} */
  const rows = [
    // label, subscriber, usage, online, pill, due starts with, note starts with
    ['usage failed, ACTIVE', me(4 * DAY), missing, true, 'Online', 'Paid to', ''],
    ['usage failed, other status', me(4 * DAY, 'SUSPENDED'), missing, false, 'Offline', 'Paid to', ''],
    ['usage says offline while ACTIVE', me(4 * DAY), arrived(false), false, 'Offline', 'Paid to', ''],
    ['usage without the flag', me(4 * DAY), arrived(undefined), false, 'Offline', 'Paid to', ''],
    [
      'online two days past',
      me(-48 * HOUR),
      arrived(true),
      true,
      'Online',
      'Ended',
      'Your internet is off until you renew.',
    ],
    [
      'offline two days past',
      me(-48 * HOUR),
      arrived(false),
      false,
      'Expired',
      'Ended',
      'Your internet is off until you renew.',
    ],
    [
      'ten hours ago has ended',
      me(-10 * HOUR),
      arrived(false),
      false,
      'Expired',
      'Ended',
      'Your internet is off until you renew.',
    ],
    ['later today is not expired', me(8 * HOUR), arrived(false), false, 'Offline', 'Paid to', 'Renew before'],
    ['no paid-to date', me(null), arrived(false), false, 'Offline', '', ''],
  ];
  for (const [label, subscriber, usage, online, pill, due, note] of rows) {
    const status = lineStatus(subscriber, usage, NOW);
    assert.equal(status.online, online, label);
    assert.equal(status.pill, pill, label);
    assert.ok(status.due.startsWith(due) && (due !== '' || status.due === ''), `${label}: ${status.due}`);
    assert.ok(status.note.startsWith(note) && (note !== '' || status.note === ''), `${label}: ${status.note}`);
  }
});

test('days-left wording on the due line, and when the note shows', () => {
  // NOW is 15:00 on 10 March in Nairobi; the paid-to texts are Nairobi's own time.
  /** @type {[string, string, boolean][]} */
  const rows = [
    ['2025-03-10T23:00:00', '1 day left', true],
    ['2025-03-11T09:00:00', '1 day left', true],
    ['2025-03-11T15:00:00', '1 day left', true],
    [at(30 * HOUR), '2 days left', true],
    ['2025-03-12T23:59:00', '3 days left', true],
    ['2025-03-13T14:00:00', '3 days left', true],
    [at(80 * HOUR), '4 days left', false],
    ['2025-03-13T23:59:00', '4 days left', false],
  ];
  for (const [paidTo, words, noted] of rows) {
    const status = lineStatus({ subscriptionEnd: paidTo }, { arrived: true, currentlyOnline: true }, NOW);
    assert.match(status.due, new RegExp(`^Paid to \\d{1,2} \\w+ · ${words}$`), paidTo);
    assert.equal(status.note !== '', noted, paidTo);
    if (noted) assert.match(status.note, /^Renew before \d{1,2} \w+ to stay connected\.$/);
  }
  const ended = lineStatus({ subscriptionEnd: '2025-03-08T09:00:00' }, { arrived: false }, NOW);
  assert.match(ended.due, /^Ended 8 Mar$/);
});

test('the end in words stands beside the days left once it has come or comes by tomorrow', () => {
  // NOW is 15:00 on 10 March in Nairobi.
  /** @type {[string, string, string][]} */
  const rows = [
    ['2025-03-10T23:00:00', 'Paid to 10 Mar · 1 day left', 'Ends today at 23:00'],
    [at(30 * HOUR), 'Paid to 11 Mar · 2 days left', 'Ends tomorrow at 21:00'],
    ['2025-03-11T23:59:00', 'Paid to 11 Mar · 2 days left', 'Ends tomorrow at 23:59'],
    ['2025-03-12T10:00:00', 'Paid to 12 Mar · 2 days left', ''],
    [at(80 * HOUR), 'Paid to 13 Mar · 4 days left', ''],
    ['2025-03-10T09:00:00', 'Ended 10 Mar', 'Ended today at 09:00'],
    ['2025-03-07T09:00:00', 'Ended 7 Mar', 'Ended 3 days ago'],
  ];
  for (const [paidTo, due, left] of rows) {
    const status = lineStatus({ subscriptionEnd: paidTo }, { arrived: true, currentlyOnline: true }, NOW);
    assert.deepEqual([status.due, status.left], [due, left], paidTo);
  }
  assert.equal(lineStatus({}, { arrived: false }, NOW).left, '');
});

test('a paid-to moment gone by reads as ended, never as today, and no note asks to renew before it', () => {
  const lateYesterday = lineStatus(
    { subscriptionEnd: '2025-03-09T23:00:00' },
    { arrived: false },
    Date.parse('2025-03-10T09:00:00+03:00'),
  );
  assert.equal(lateYesterday.pill, 'Expired');
  assert.match(lateYesterday.due, /^Ended /);
  assert.equal(lateYesterday.note, 'Your internet is off until you renew.');
  // Paid-to moments every half hour from two days back to four days ahead.
  for (let offset = -48 * HOUR; offset <= 96 * HOUR; offset += HOUR / 2) {
    const status = lineStatus({ subscriptionEnd: at(offset) }, { arrived: true, currentlyOnline: true }, NOW);
    const gone = offset <= 0;
    assert.equal(status.due.startsWith('Ended '), gone, `${offset / HOUR} h: ${status.due}`);
    if (gone) assert.equal(status.note, 'Your internet is off until you renew.', `${offset / HOUR} h`);
    else assert.ok(!status.note.startsWith('Your internet is off'), `${offset / HOUR} h: ${status.note}`);
  }
});

test('the amount field is read as whole shillings', () => {
  /** @type {any[]} */
  const rows = [
    ['2000', 2000],
    ['2,000', 2000],
    ['KES 1,500', 1500],
    ['kes1500', 1500],
    ['Ksh 1,500', 1500],
    [' 1 500 ', 1500],
    ['1500.50', 1501],
    ['1500.5', 1501],
    ['1500.4', 1500],
    ['1500.', 1500],
    ['0.5', 1],
    ['', null],
    ['0', null],
    ['0.4', null],
    ['abc', null],
    ['-200', null],
    ['12abc', null],
    ['1.2.3', null],
    ['KES', null],
    ['1e3', null],
  ];
  for (const [text, expected] of rows) assert.equal(readAmount(text), expected, JSON.stringify(text));
});

test('amounts written the common Kenyan ways read as whole shillings', () => {
  /** @type {[string, number | null][]} */
  const rows = [
    ['1,500/-', 1500],
    ['1500/=', 1500],
    ['1500 KES', 1500],
    ['1500KES', 1500],
    ['1,500 Ksh.', 1500],
    ['Ksh. 1,500', 1500],
    ['KSHS 1,500/-', 1500],
    ['Kes. 1500/=', 1500],
    ['1,500/- KES', 1500],
    ['1500.50/-', 1501],
    ['/-', null],
    ['0/-', null],
    ['KES KES', null],
    ['1500/-/-', null],
    ['1500-', null],
    ['1500/', null],
    ['KES 1500 USD', null],
    ['Sh 1,500', 1500],
    ['Shs. 1,500', 1500],
    ['1,500 shillings', 1500],
    ['1 shilling', 1],
    ['sh.1500', 1500],
    ['1500 Shs', 1500],
    ['Shillings 1,500/=', 1500],
    ['Sh 1,500 shillings', 1500],
    ['shillings', null],
    ['Sh Sh 1,500', null],
    ['1,500 shillingss', null],
  ];
  for (const [text, expected] of rows) assert.equal(readAmount(text), expected, JSON.stringify(text));
});

test('the amount field starts at the price rounded to whole shillings', () => {
  /** @type {any[]} */
  const rows = [
    [1999.6, 2000],
    [2000, 2000],
    [1500.5, 1501],
    [undefined, 0],
    [null, 0],
  ];
  for (const [price, expected] of rows) assert.equal(prefillAmount(price), expected, String(price));
});

test('a plan reads as price per validity', () => {
  /** @type {any[]} */
  const rows = [
    [{ price: 3000, currency: 'KES', validityValue: 30, validityUnit: 'DAYS' }, 'KES 3,000 / 30 days'],
    [{ price: 3000, currency: 'KES' }, 'KES 3,000 / 30 days'],
    [{ price: 3000, validityValue: 0, validityUnit: 'DAYS' }, 'KES 3,000 / 30 days'],
    [{ price: 50, currency: '', validityValue: 1, validityUnit: 'DAYS' }, 'KES 50 / 1 day'],
    [{ price: 99.5, currency: 'USD', validityValue: 24, validityUnit: 'HOURS' }, 'USD 100 / 24 hours'],
    [{ price: 700, validityValue: 7 }, 'KES 700 / 7 days'],
  ];
  for (const [plan, expected] of rows) assert.equal(planTerms(plan), expected);
});

test('connections fall on the local day they started', () => {
  // Local times, whatever the machine's zone: buckets are local midnights.
  const now = new Date(2025, 2, 10, 15, 0).getTime();
  const local = (day, hour, minute = 0) => new Date(2025, 2, day, hour, minute).toISOString();
  const GB = 1e9;
  const buckets = dayBuckets(
    [
      { start: local(9, 23, 30), stop: null, bytesIn: 2 * GB, bytesOut: 0.5 * GB }, // yesterday, still running
      { start: local(10, 0, 0), bytesIn: 1 * GB }, // today's first moment
      { start: local(10, 8), bytesIn: 1 * GB, bytesOut: 1 * GB }, // today again
      { start: local(4, 0, 0), bytesIn: 3 * GB }, // six days ago, its first moment
      { start: local(3, 23, 59), bytesIn: 9 * GB }, // seven days ago: no bar
      { start: local(11, 0, 0), bytesIn: 9 * GB }, // tomorrow: no bar
      { start: 'not a date', bytesIn: 9 * GB },
      { bytesIn: 9 * GB },
      { start: local(7, 12) }, // no byte counts
    ],
    now,
  );
  assert.deepEqual(
    buckets.map((bucket) => bucket.start),
    [4, 5, 6, 7, 8, 9, 10].map((day) => new Date(2025, 2, day).getTime()),
  );
  assert.deepEqual(
    buckets.map((bucket) => bucket.bytes),
    [3 * GB, 0, 0, 0, 0, 2.5 * GB, 3 * GB],
  );
  // A zone-less platform time is East Africa Time.
  const eastAfrica = dayBuckets(
    [{ start: '2025-03-10T02:00:00', bytesIn: 5 }],
    Date.parse('2025-03-10T12:00:00+03:00'),
  );
  const startedAt = Date.parse('2025-03-09T23:00:00Z');
  assert.equal(
    eastAfrica.find((bucket) => bucket.bytes === 5)?.start,
    new Date(new Date(startedAt).setHours(0, 0, 0, 0)).getTime(),
  );
});

test('a day on which the clock changes keeps all its hours', () => {
  const saved = process.env.TZ;
  process.env.TZ = 'America/New_York';
  try {
    /** @type {any[]} */
    const rows = [
      // label, now, connection start, index of the bar it lands on
      ['after a 23-hour day, today begins at midnight', new Date(2025, 2, 10, 15), new Date(2025, 2, 10, 0, 30), 6],
      ['the last hour of a 25-hour day', new Date(2025, 10, 3, 10), new Date(2025, 10, 2, 23, 30), 5],
    ];
    for (const [label, now, start, index] of rows) {
      const bytes = dayBuckets([{ start: start.toISOString(), bytesIn: 7 }], now.getTime()).map(
        (bucket) => bucket.bytes,
      );
      assert.deepEqual(
        bytes,
        bytes.map((_, at) => (at === index ? 7 : 0)),
        label,
      );
    }
  } finally {
    if (saved === undefined) delete process.env.TZ;
    else process.env.TZ = saved;
  }
});

test('bar heights: the busiest day is full, no bar below two percent', () => {
  /** @type {any[]} */
  const rows = [
    [
      [0, 0, 0, 0, 0, 0, 0],
      [2, 2, 2, 2, 2, 2, 2],
    ],
    [
      [10, 5, 0, 1, 20, 0.2, 20],
      [50, 25, 2, 5, 100, 2, 100],
    ],
    [
      [3, 0, 0, 0, 0, 0, 1],
      [100, 2, 2, 2, 2, 2, 33],
    ],
    [
      [200, 1, 0, 0, 0, 0, 0],
      [100, 2, 2, 2, 2, 2, 2],
    ],
  ];
  for (const [totals, expected] of rows) assert.deepEqual(barHeights(totals), expected, String(totals));
});

test('percentage of the cap used', () => {
  const GB = 1e9;
  /** @type {any[]} */
  const rows = [
    [61.4 * GB, 100 * GB, 61],
    [120 * GB, 100 * GB, 100],
    [0.5 * GB, 100 * GB, 1],
    [undefined, 100 * GB, 0],
    [61.4 * GB, null, null],
    [61.4 * GB, 0, null],
    [61.4 * GB, undefined, null],
  ];
  for (const [used, allowed, expected] of rows)
    assert.equal(usedPercent(used, allowed), expected, `${used} of ${allowed}`);
});

test('connection durations in whole hours', () => {
  /** @type {any[]} */
  const rows = [
    [72_000, '20 h'],
    [5_400, '2 h'],
    [1_000, '0 h'],
    [undefined, '0 h'],
  ];
  for (const [seconds, expected] of rows) assert.equal(durationText(seconds), expected);
});
