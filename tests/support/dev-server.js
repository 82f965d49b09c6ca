// Starts the already built development server on a free loopback port for a test,
// waits until it answers, and stops it. It builds nothing: scripts/test (or
// `scripts/build default kivaro-dev`) builds the binary first.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { freePort } from './free-port.js';
import { fileURLToPath } from 'node:url';
import { sleep } from './wait.js';

export const devServerBinary = fileURLToPath(new URL('../../build/default/host/devserver/kivaro-dev', import.meta.url));

async function answers(origin) {
  try {
    const response = await fetch(origin + '/', { signal: AbortSignal.timeout(1000) });
    await response.arrayBuffer();
    return response.ok;
  } catch {
    return false;
  }
}

/**
 * @param {{ binary?: string, timeoutMs?: number, env?: Record<string, string> }} [options]
 * @returns {Promise<{ origin: string, port: number, stop: () => Promise<void> }>}
 */
export async function startDevServer({ binary = devServerBinary, timeoutMs = 10_000, env = {} } = {}) {
  const port = await freePort();
  const origin = `http://127.0.0.1:${port}`;
  const child = spawn(binary, [], {
    env: { ...process.env, ...env, PORT: String(port) },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  const exited = once(child, 'exit');

  const stop = async () => {
    if (child.exitCode !== null || child.signalCode !== null) return;
    child.kill('SIGTERM');
    await exited;
  };

  const deadline = Date.now() + timeoutMs;
  while (!(await answers(origin))) {
    if (child.exitCode !== null || child.signalCode !== null) {
      throw new Error(`the dev server stopped before answering: ${errors.trim()}`);
    }
    if (Date.now() > deadline) {
      await stop();
      throw new Error(`the dev server did not answer on ${origin} within ${timeoutMs} ms`);
    }
    await sleep(50);
  }
  return { origin, port, stop };
}
