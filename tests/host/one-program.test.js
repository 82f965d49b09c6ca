// One Kivaro at a time: a second start hands its arguments to the running program and
// ends, and `--open SCREEN` takes the running window to that screen through the page's
// own router; only the listed names lead anywhere but home. A first start with
// `--open` opens the window there.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { kivaroTestBinary, makeHome } from '../support/kivaro.js';
import { handOverCases } from '../support/open-screen-cases.js';
import { patient, waitFor } from '../support/wait.js';
import { startDriver, startSession } from '../support/webdriver.js';

const run = promisify(execFile);

/** An application id of this test's own, shared by the programs it starts. */
const applicationId = () => `africa.kivaro.app.test_one_${randomBytes(4).toString('hex')}`;

test('a second start brings the running window to the screen asked for, and ends', async () => {
  const env = { KIVARO_TEST_APPLICATION_ID: applicationId() };
  const home = await makeHome({ env });
  const driver = await startDriver({ env: home.env });
  try {
    const session = await startSession(driver, home.launcher);
    const hash = () => session.execute('return location.hash');
    // A first window on a busy machine can take a while to load its page.
    const loaded = async () => (await session.execute('return document.readyState')) === 'complete';
    assert.ok(await waitFor(loaded, { timeoutMs: patient(20_000) }));

    for (const [args, expected] of handOverCases) {
      const started = Date.now();
      await run(kivaroTestBinary, args, {
        env: { ...process.env, ...home.env, ...env },
        timeout: patient(15_000),
      });
      assert.ok(Date.now() - started < patient(10_000), `${args.join(' ')} took long to hand over`);
      assert.ok(await waitFor(async () => (await hash()) === expected), `${args.join(' ')}: ${await hash()}`);
    }
    assert.equal((await session.windowHandles()).length, 1);
    assert.ok(await home.running(), 'the first program ended');
    await session.end().catch(() => {});
  } finally {
    await driver.stop();
    await home.kill();
    await home.remove();
  }
});

test('a first start with --open opens its window on that screen', async () => {
  const home = await makeHome({ env: { KIVARO_TEST_APPLICATION_ID: applicationId() } });
  const driver = await startDriver({ env: home.env });
  try {
    const session = await startSession(driver, home.launcher, { args: ['--open', 'bundles'] });
    assert.equal(await session.execute('return location.hash'), '#/hotspot');
    await session.end().catch(() => {});
  } finally {
    await driver.stop();
    await home.kill();
    await home.remove();
  }
});
