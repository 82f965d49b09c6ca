// Speed results kept and shown (ui/app/lib/speed-history.js, speed-results.js,
// plan-speed.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { SPEED_RESULTS_KEPT, readSpeedResults, withSpeedResult } from '../../ui/app/lib/speed-history.js';
import { planComparison, planSpeedFromName } from '../../ui/app/lib/plan-speed.js';
import { speedResults } from '../../ui/app/lib/speed-results.js';
import { HOSTILE } from '../support/fixtures.js';

const AT = 1_760_000_000_000;
const HOUR = 3_600_000;

test('stored results: what does not read as a result is dropped, the rest put newest first', () => {
  const good = { at: AT, down: 9.6, test: 'router' };
  /** @type {[string, unknown, unknown[]][]} */
  const rows = [
    ['nothing stored', null, []],
    ['not a list', { 0: good, length: 1 }, []],
    ['a text', 'kiv', []],
    ['a number', 42, []],
    ['a good result', [good], [good]],
    ['with an upload', [{ ...good, up: 4.2 }], [{ ...good, up: 4.2 }]],
    ['an upload of null is none', [{ ...good, up: null }], [good]],
    ['fields it does not know are left behind', [{ ...good, note: HOSTILE }], [good]],
    ['entries that are no records', [null, 3, 'x', [good], good], [good]],
    ['speed as text', [{ ...good, down: '9.6' }], []],
    ['speed NaN, infinite, 0 or below', [NaN, Infinity, 0, -1].map((down) => ({ ...good, down })), []],
    ['a speed no line reaches', [{ ...good, down: 1e9 }], []],
    [
      'an upload that is not a speed',
      [
        { ...good, up: 'fast' },
        { ...good, up: -2 },
        { ...good, up: 1e300 },
      ],
      [],
    ],
    ['time as text', [{ ...good, at: '2026-01-01' }], []],
    ['time that is no instant', [NaN, -5, 0, 1e300, Infinity].map((at) => ({ ...good, at })), []],
    [
      'an unknown test',
      [
        { ...good, test: 'modem' },
        { ...good, test: HOSTILE },
        { at: AT, down: 9.6 },
      ],
      [],
    ],
    [
      'out of order',
      [good, { ...good, at: AT + HOUR }, { ...good, at: AT - HOUR }],
      [{ ...good, at: AT + HOUR }, good, { ...good, at: AT - HOUR }],
    ],
  ];
  for (const [label, stored, expected] of rows) assert.deepEqual(readSpeedResults(stored), expected, label);
});

test('at most the newest 20 results are kept, a new one first', () => {
  const stored = Array.from({ length: 30 }, (_, index) => ({ at: AT - index * HOUR, down: 5 + index, test: 'phone' }));
  const read = readSpeedResults(stored);
  assert.equal(read.length, SPEED_RESULTS_KEPT);
  assert.deepEqual(read.at(-1), stored[19]);
  const newest = { at: AT + HOUR, down: 9.6, test: /** @type {const} */ ('router') };
  const added = withSpeedResult(read, newest);
  assert.equal(added.length, SPEED_RESULTS_KEPT);
  assert.deepEqual([added[0], added.at(-1)], [newest, stored[18]]);
  assert.deepEqual(withSpeedResult([], { ...newest, down: Infinity }), [], 'a result that is no speed is not kept');
});

test('the plan speed is read from the plan name when it names one', () => {
  /** @type {[unknown, number | null][]} */
  const rows = [
    ['Home 20 Mbps', 20],
    ['10Mbps', 10],
    ['Home 10 mbps', 10],
    ['HOME 50 MBPS', 50],
    ['Fibre 7.5 Mbps', 7.5],
    ['Home 20\u00a0Mbps', 20],
    ['Fibre 1 Gbps', 1000],
    ['Up to 100 Mbps, 30 days', 100],
    ['Home 20 Mbps night 40 Mbps', 20],
    ['Home', null],
    ['Home 20', null],
    ['Home 20 MB', null],
    ['Home 20 Mbpsx', null],
    ['Home 0 Mbps', null],
    ['Home 99999999999 Mbps', null],
    ['', null],
    [null, null],
    [undefined, null],
    [20, null],
    [{ planName: 'Home 20 Mbps' }, null],
  ];
  for (const [name, speed] of rows) assert.equal(planSpeedFromName(name), speed, JSON.stringify(name));
});

test('the newest result against the plan, in words, judged on the speed as shown to one decimal', () => {
  /** @type {[number, number, string][]} */
  const rows = [
    [24, 20, "Latest result: faster than your plan's 20 Mbps."],
    [23.96, 20, "Latest result: faster than your plan's 20 Mbps."],
    [23.9, 20, 'Latest result: about what your plan gives.'],
    [20, 20, 'Latest result: about what your plan gives.'],
    [7.96, 10, 'Latest result: about what your plan gives.'],
    [7.9, 10, "Latest result: a bit below your plan's 10 Mbps."],
    [5, 10, "Latest result: a bit below your plan's 10 Mbps."],
    [4.9, 10, "Latest result: well below your plan's 10 Mbps."],
    [0.75, 1.5, "Latest result: a bit below your plan's 1.5 Mbps."],
  ];
  for (const [speed, plan, words] of rows) assert.equal(planComparison(speed, plan), words, `${speed} of ${plan}`);
});

test('the results block: the comparison only with a plan speed, a bar per result, a row per result', () => {
  const results = [
    { at: AT, down: 4.3, up: 6.2, test: /** @type {const} */ ('router') },
    { at: AT - HOUR, down: 9.6, test: /** @type {const} */ ('phone') },
  ];
  const withPlan = String(speedResults(results, 10));
  assert.match(withPlan, /<p class="note">Latest result: well below your plan&#39;s 10 Mbps\.<\/p>/);
  assert.equal(withPlan.match(/<rect /g)?.length, 2);
  assert.match(withPlan, /class="plan-line"/);
  assert.match(
    withPlan,
    /aria-label="Download speeds of the last 2 tests, oldest first, against your plan&#39;s 10 Mbps\./,
  );
  assert.deepEqual(
    [...withPlan.matchAll(/<b>([^<]*)<\/b><small>[^<]*?( · [^<]*)?<\/small><\/span><span class="price">([^<]*)</g)].map(
      (match) => [match[1], match[2] ?? '', match[3]],
    ),
    [
      ['Router test', ' · 6.2 Mbps up', '4.3 Mbps'],
      ['Phone test', '', '9.6 Mbps'],
    ],
  );
  const withoutPlan = String(speedResults(results, null));
  assert.doesNotMatch(withoutPlan, /class="note"|plan-line/);
  assert.match(String(speedResults([], 10)), /No results yet\. Tests you run are kept on this computer\./);
});
