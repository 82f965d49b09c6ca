import { test } from 'node:test';
import assert from 'node:assert/strict';
import { poll } from '../../ui/app/lib/polling.js';

/**
 * Runs a poll with instant waits. `answers` lists what each check answers; `shownFor`
 * is how many waits the screen stays on screen for, and `leaveDuringCheck` makes the
 * customer leave while that check (counted from 1) is still waiting for its answer.
 */
async function run(answers, { times = 5, shownFor = Infinity, leaveDuringCheck = 0 } = {}) {
  const waits = [];
  let checks = 0;
  let left = false;
  const outcome = await poll({
    interval: 1000,
    times,
    shown: () => !left && waits.length <= shownFor,
    wait: async (milliseconds) => waits.push(milliseconds),
    check: async () => {
      checks += 1;
      if (checks === leaveDuringCheck) left = true;
      return answers[checks - 1] ?? false;
    },
  });
  return { outcome, waits, checks };
}

test('the poll waits before every check and stops at the first one that sees', async () => {
  assert.deepEqual(await run([false, false, true]), { outcome: 'seen', waits: [1000, 1000, 1000], checks: 3 });
});

test('the poll stops at its limit', async () => {
  assert.deepEqual(await run([], { times: 4 }), { outcome: 'limit', waits: [1000, 1000, 1000, 1000], checks: 4 });
});

test('the poll stops when the customer leaves: no check runs after a wait off screen', async () => {
  assert.deepEqual(await run([false, false, true], { shownFor: 2 }), {
    outcome: 'left',
    waits: [1000, 1000, 1000],
    checks: 2,
  });
});

test('an answer that arrives after the customer left counts for nothing', async () => {
  const late = await run([false, true], { leaveDuringCheck: 2 });
  assert.equal(late.outcome, 'left');
  assert.equal(late.checks, 2);
});

test('a check that fails ends the poll with its failure', async () => {
  const failure = new Error('refused');
  await assert.rejects(
    poll({
      interval: 1,
      times: 3,
      shown: () => true,
      wait: async () => {},
      check: async () => Promise.reject(failure),
    }),
    failure,
  );
});
