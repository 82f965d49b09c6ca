// kivaro.exe as the Windows end-to-end tests run it: a copy in a folder of its own,
// beside the stand-in web view runtime, under wine, with its connection to the
// stand-in's driver, its first screen, its window and its end.
import { spawn } from 'node:child_process';
import { copyFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { buildFolder, program, projectFolder, wine } from './wine.js';

export const standInLoader = `${buildFolder}tests/windows/stand-in/bin/WebView2Loader.dll`;
export const testProgram = `${buildFolder}host/win32/kivaro-test.exe`;
const windowProbe = `${buildFolder}host/win32/testing/window_probe.exe`;

/**
 * Starts a copy of the program beside the stand-in. `environment` adds variables, `args`
 * the program's arguments.
 * @param {Awaited<ReturnType<typeof import('../stand-in/driver.js').startStandIn>>} standIn
 * @param {{ binary?: string, environment?: Record<string, string>, args?: string[] }} [options]
 */
export async function startKivaro(standIn, { binary = program, environment = {}, args = [] } = {}) {
  const folder = await mkdtemp(`${tmpdir()}/kivaro-windows-`);
  await copyFile(binary, `${folder}/kivaro.exe`);
  await copyFile(standInLoader, `${folder}/WebView2Loader.dll`);
  const startedAt = standIn.records.length;
  const child = spawn(`${projectFolder}cmake/windows/wine-run`, [`${folder}/kivaro.exe`, ...args], {
    stdio: ['ignore', 'ignore', 'pipe'],
    env: { ...process.env, ...environment, KIVARO_STAND_IN_PORT: String(standIn.port) },
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  /** @type {Promise<{ status: number | null, stderr: string }>} */
  // The program's end is its process's exit: a program it started (an update's installer,
  // and the program that installer starts again) keeps its output's pipe open. The output
  // is what came until the pipe closed, or a second after the exit.
  const exited = new Promise((resolve) =>
    child.on('exit', (status) => {
      const done = () => resolve({ status, stderr });
      if (child.stderr.readableEnded || child.stderr.destroyed) return done();
      child.stderr.once('close', done);
      setTimeout(done, 1000);
    }),
  );

  const hello = await standIn.waitForRecord(
    ({ message }, index) => index >= startedAt && message.type === 'hello',
    90_000,
  );
  const connection = hello.connection;
  const ours = (/** @type {(message: any) => boolean} */ test) =>
    standIn.records
      .filter((record) => record.connection === connection && test(record.message))
      .map((record) => record.message);

  return {
    connection,
    exited,
    /** The copy's folder, where it runs from beside the stand-in. */
    folder,
    /** The messages of this program's connection that pass `test`. */
    ours,
    /** Waits for a message of this program's connection. */
    waitFor: (/** @type {(message: any) => boolean} */ test, timeout = 30_000) =>
      standIn.waitForRecord((record) => record.connection === connection && test(record.message), timeout),
    /** Waits for the page's first screen: the start page's heading drawn. */
    async firstScreen() {
      await this.waitFor((message) => message.type === 'navigate', 90_000);
      const page = standIn.page;
      await page.waitForSelector('#app h1', { timeout: 60_000 });
      return page;
    },
    /** Asks the window to close, as its close box does. */
    close: () => wine([windowProbe, 'Kivaro', ':close', '30000'], { timeout: 60_000 }),
    /** Moves the window a little. */
    move: () => wine([windowProbe, 'Kivaro', ':move', '30000'], { timeout: 60_000 }),
    async remove() {
      if (child.exitCode === null && child.signalCode === null) child.kill();
      await exited;
      await rm(folder, { recursive: true, force: true });
    },
  };
}
