// One Kivaro at a time under wine, with the stand-in web view runtime: a second start of
// kivaro.exe hands the screen it was asked for to the running window and ends without a
// web view of its own, and `--open` takes the running page there through its own router;
// only the listed names lead anywhere but home. A first start with `--open` opens there.
// At its start the program registers its reminders' task, which wine stores (and never
// runs). Needs an X display (the Windows tests run under Xvfb).
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';
import { handOverCases } from '../support/open-screen-cases.js';
import { waitFor } from '../support/wait.js';
import { startStandIn } from './stand-in/driver.js';
import { startKivaro } from './support/kivaro-with-stand-in.js';
import { unixPath, windowsVariable, wine } from './support/wine.js';

describe('one kivaro.exe at a time', () => {
  let standIn;
  before(async () => {
    standIn = await startStandIn();
  });
  after(async () => {
    await standIn?.stop();
  });

  test('a second start brings the running window to the screen asked for, and ends', { timeout: 300_000 }, async () => {
    const kivaro = await startKivaro(standIn);
    try {
      const page = await kivaro.firstScreen();
      const hellos = () => standIn.records.filter(({ message }) => message.type === 'hello').length;
      const connections = hellos();
      // A name longer than any on the list leads home too.
      /** @type {[string[], string][]} */
      const rows = [...handOverCases, [['--open', 'a'.repeat(5000)], '#/']];
      for (const [args, expected] of rows) {
        const second = await wine([`${kivaro.folder}/kivaro.exe`, ...args], { timeout: 60_000 });
        assert.deepEqual(second, { status: 0, stdout: '', stderr: '' }, args.join(' '));
        assert.ok(
          await waitFor(async () => (await page.evaluate(() => location.hash)) === expected, { timeoutMs: 10_000 }),
          `${args.join(' ').slice(0, 60)}: ${await page.evaluate(() => location.hash)}`,
        );
      }
      assert.equal(hellos(), connections, 'a second start made a web view');
      assert.equal(kivaro.ours((message) => message.type === 'navigate').length, 1, 'the page was loaded again');
      await kivaro.close();
      assert.deepEqual(await kivaro.exited, { status: 0, stderr: '' });
    } finally {
      await kivaro.remove();
    }
  });

  test('a first start with --open opens its window on that screen', { timeout: 300_000 }, async () => {
    const kivaro = await startKivaro(standIn, { args: ['--open', 'bundles'] });
    try {
      const page = await kivaro.firstScreen();
      assert.match(kivaro.ours((message) => message.type === 'navigate')[0].uri, /#\/hotspot$/);
      assert.equal(await page.evaluate(() => location.hash), '#/hotspot');
      await kivaro.close();
      assert.deepEqual(await kivaro.exited, { status: 0, stderr: '' });
    } finally {
      await kivaro.remove();
    }
  });

  test('the program registers its reminders task for its user', { timeout: 300_000 }, async () => {
    const kivaro = await startKivaro(standIn);
    try {
      await kivaro.firstScreen();
      const user = await windowsVariable('USERNAME');
      // Wine's scheduler keeps each task's definition in the system's tasks folder, with
      // only what it knows of it: the description and the settings, not the triggers nor
      // the action (reminder_task_test.cpp holds the whole definition to its checked-in
      // copy). It never runs a task.
      const stored = await unixPath(`C:\\windows\\system32\\tasks\\Kivaro reminders for ${user}`);
      /** @type {string} */
      let definition = '';
      assert.ok(
        await waitFor(
          async () => {
            const bytes = await readFile(stored).catch(() => Buffer.alloc(0));
            definition = bytes.includes(0) ? bytes.toString('utf16le') : bytes.toString('utf8');
            return definition.includes('</Task>');
          },
          { timeoutMs: 30_000 },
        ),
        `no task at ${stored}`,
      );
      assert.match(definition, /Kivaro tells you, with its window closed, when your internet ends\./);
      assert.match(definition, /<StartWhenAvailable>true<\/StartWhenAvailable>/);
      await kivaro.close();
      assert.deepEqual(await kivaro.exited, { status: 0, stderr: '' });
    } finally {
      await kivaro.remove();
    }
  });
});
