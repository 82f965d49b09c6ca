// Only the test build lets WebDriver drive its window. The shipped program, started by
// the driver with the same switch (the inspector server's address in its environment),
// runs but never lets a session begin.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { buildFolder, makeHome } from '../support/kivaro.js';
import { patient, waitFor } from '../support/wait.js';
import { startDriver, startSession } from '../support/webdriver.js';

const sessionWait = { timeoutMs: patient(15_000) };

test('the shipped kivaro refuses a WebDriver session that the test build accepts', async () => {
  const shipped = await makeHome({ binary: join(buildFolder, 'host/gtk/kivaro') });
  const testBuild = await makeHome();
  const driver = await startDriver({ env: shipped.env });
  try {
    const accepted = await startSession(driver, testBuild.launcher, sessionWait);
    assert.equal(await accepted.title(), 'Kivaro');
    await accepted.end().catch(() => {});

    await assert.rejects(startSession(driver, shipped.launcher, sessionWait), { name: 'TimeoutError' });
    assert.ok(await waitFor(() => shipped.running()), 'the shipped program did not start');
  } finally {
    await driver.stop();
    await Promise.all([shipped.kill(), testBuild.kill()]);
    await Promise.all([shipped.remove(), testBuild.remove()]);
  }
});
