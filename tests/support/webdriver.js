// A small WebDriver client for the Linux host's end-to-end tests and benchmarks: it starts
// WebKitWebDriver on a free loopback port and drives kivaro-test through it.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { freePort } from './free-port.js';
import { sleep } from './wait.js';

const driverBinary = '/usr/bin/WebKitWebDriver';

export class WebDriverError extends Error {
  constructor(status, value) {
    super(`${value?.error ?? 'WebDriver error'} (${status}): ${value?.message ?? ''}`);
    this.value = value;
  }
}

export async function startDriver({ env = {}, timeoutMs = 10_000 } = {}) {
  const port = await freePort();
  const child = spawn(driverBinary, [`--port=${port}`, '--host=local'], {
    env: { ...process.env, ...env },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  const exited = once(child, 'exit');
  const base = `http://127.0.0.1:${port}`;

  async function request(method, path, body, { timeoutMs = 60_000 } = {}) {
    const response = await fetch(base + path, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeoutMs),
    });
    const payload = await response.json();
    if (!response.ok) throw new WebDriverError(response.status, payload.value);
    return payload.value;
  }

  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      await request('GET', '/status');
      break;
    } catch {
      if (child.exitCode !== null || Date.now() > deadline) {
        child.kill();
        throw new Error(`WebKitWebDriver did not start: ${errors}`);
      }
      await sleep(50);
    }
  }

  return {
    request,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        await exited;
      }
    },
  };
}

// One session: the driver launches the binary, which opens its window. A program that
// refuses automation never answers the driver, so `timeoutMs` bounds the wait.
/**
 * @param {any} driver
 * @param {string} binary
 * @param {{ timeoutMs?: number, args?: string[] }} [options] `args`: the program's arguments
 */
export async function startSession(driver, binary, { timeoutMs, args = [] } = {}) {
  const created = await driver.request(
    'POST',
    '/session',
    { capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } } },
    { timeoutMs },
  );
  const path = `/session/${created.sessionId}`;
  const call = (method, suffix, body) => driver.request(method, path + suffix, body);
  return {
    id: created.sessionId,
    capabilities: created.capabilities,
    url: () => call('GET', '/url'),
    navigate: (url) => call('POST', '/url', { url }),
    execute: (script, args = []) => call('POST', '/execute/sync', { script, args }),
    executeAsync: (script, args = []) => call('POST', '/execute/async', { script, args }),
    windowRect: () => call('GET', '/window/rect'),
    setWindowRect: (rect) => call('POST', '/window/rect', rect),
    screenshot: () => call('GET', '/screenshot'),
    title: () => call('GET', '/title'),
    async click(selector) {
      const element = await call('POST', '/element', { using: 'css selector', value: selector });
      const id = Object.values(element)[0];
      await call('POST', `/element/${id}/click`, {});
    },
    setTimeouts: (timeouts) => call('POST', '/timeouts', timeouts),
    closeWindow: () => call('DELETE', '/window'),
    windowHandles: () => call('GET', '/window/handles'),
    end: () => call('DELETE', ''),
  };
}
