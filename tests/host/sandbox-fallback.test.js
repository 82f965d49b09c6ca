// Where the system cannot start the web view's sandbox (here: inside a user namespace
// with no mapping, where bubblewrap may make no namespace of its own, as in a container
// without user namespaces), the program says so once and still shows its window.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { kivaroTestBinary } from '../support/kivaro.js';
import { patient } from '../support/wait.js';
import { findWindow } from './support/x-input.js';

test('without namespaces for the sandbox the program says so once and shows its window', async () => {
  const home = await mkdtemp(join(tmpdir(), 'kivaro-sandbox-test-'));
  const program = spawn('unshare', ['--user', kivaroTestBinary], {
    env: { ...process.env, XDG_DATA_HOME: home, XDG_CACHE_HOME: home, XDG_CONFIG_HOME: home },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let said = '';
  program.stderr.on('data', (chunk) => {
    said += chunk;
  });
  try {
    const window = await Promise.race([
      findWindow('Kivaro'),
      new Promise((resolve) => setTimeout(() => resolve(null), patient(30_000))),
    ]);
    assert.ok(window, 'no window appeared');
    // The program keeps running with its window open.
    await new Promise((resolve) => setTimeout(resolve, patient(2000)));
    assert.equal(program.exitCode, null, said);
    const notices = said
      .split('\n')
      .filter((line) => line.startsWith('kivaro: the web view runs without its sandbox here: '));
    assert.equal(notices.length, 1, said);
  } finally {
    program.kill('SIGKILL');
    await rm(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
});
