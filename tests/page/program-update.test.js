// ui/app/program-update.js: what the page makes of the host's update command.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readyProgramUpdate, restartToUpdate } from '../../ui/app/program-update.js';

/** A host whose update command answers with `answer`, or rejects when it is an Error. */
function host(/** @type {unknown} */ answer) {
  /** @type {unknown[][]} */
  const calls = [];
  return {
    calls,
    commands: {
      call: async (/** @type {string} */ command, /** @type {unknown} */ args) => {
        calls.push([command, args]);
        if (answer instanceof Error) throw answer;
        return answer;
      },
    },
  };
}

test('a ready update is offered only as the host names it; anything else is no update', async () => {
  /** @type {[string, unknown, unknown][]} */
  const rows = [
    ['ready', { version: '0.2.0', notes: 'Receipts.' }, { version: '0.2.0', notes: 'Receipts.' }],
    ['ready without notes', { version: '0.2.0' }, { version: '0.2.0', notes: '' }],
    ['notes that are no text', { version: '0.2.0', notes: 7 }, { version: '0.2.0', notes: '' }],
    ['nothing ready', null, null],
    ['no version', { notes: 'x' }, null],
    ['an empty version', { version: '' }, null],
    ['a version that is no text', { version: 2 }, null],
    ['a text', '0.2.0', null],
    ['a host without the command', new Error('unknown command'), null],
  ];
  for (const [name, answer, expected] of rows) {
    const { calls, commands } = host(answer);
    assert.deepEqual(await readyProgramUpdate(commands), expected, name);
    assert.deepEqual(calls, [['update', {}]], name);
  }
  assert.equal(await readyProgramUpdate(undefined), null, 'outside the host');
});

test('a restart counts only when the host says yes', async () => {
  /** @type {[unknown, boolean][]} */
  const rows = [
    [true, true],
    [false, false],
    ['true', false],
    [null, false],
    [new Error('no update'), false],
  ];
  for (const [answer, expected] of rows) {
    const { calls, commands } = host(answer);
    assert.equal(await restartToUpdate(commands), expected, String(answer));
    assert.deepEqual(calls, [['update', { restart: true }]]);
  }
  assert.equal(await restartToUpdate(undefined), false);
});
