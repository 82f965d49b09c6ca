import { test } from 'node:test';
import assert from 'node:assert/strict';
import { timeLeftText } from '../../ui/app/lib/time-left.js';

// 21:30 in Nairobi on 10 March: late enough that a few hours reach the next day.
const NOW = Date.parse('2025-03-10T21:30:00+03:00');

test('the time left reads by the calendar and the clock in Nairobi', () => {
  const cases = [
    ['later this evening', '2025-03-10T23:00:00', 'Ends today at 23:00'],
    ['after midnight, three hours away', '2025-03-11T00:30:00', 'Ends tomorrow at 00:30'],
    ['a zoned end read in Nairobi time', '2025-03-11T06:15:00Z', 'Ends tomorrow at 09:15'],
    ['the day after tomorrow', '2025-03-12T08:00:00', 'Ends Wed 12 Mar at 08:00'],
    ['three days on', '2025-03-13T23:59:00', 'Ends Thu 13 Mar at 23:59'],
    ['in September, named as the locale names it', '2025-09-04T12:00:00', 'Ends Thu 4 Sept at 12:00'],
    ['next year', '2026-01-02T10:00:00', 'Ends Fri 2 Jan 2026 at 10:00'],
    ['this morning', '2025-03-10T08:00:00', 'Ended today at 08:00'],
    ['just now', '2025-03-10T21:30:00', 'Ended today at 21:30'],
    ['yesterday late', '2025-03-09T23:59:00', 'Ended yesterday'],
    ['two days ago', '2025-03-08T10:00:00', 'Ended 2 days ago'],
    ['no end', undefined, ''],
    ['an end that is no date', 'soon', ''],
  ];
  for (const [label, end, expected] of cases) assert.equal(timeLeftText(end, NOW), expected, label);
});

test('just after midnight in Nairobi, an end late the evening before ended yesterday', () => {
  const night = Date.parse('2025-03-11T00:05:00+03:00');
  assert.equal(timeLeftText('2025-03-10T23:50:00', night), 'Ended yesterday');
  assert.equal(timeLeftText('2025-03-11T23:50:00', night), 'Ends today at 23:50');
});
