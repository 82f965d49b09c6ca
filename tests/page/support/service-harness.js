// Service clients for the tests: each with the world the test wants and a demo
// provider of its own, so no test sees another's state.
import * as api from '../../../ui/api/main.js';
import { createDemo } from '../../../ui/demo/main.js';

/**
 * The service client module with its calls made over the given world.
 * @param {object} [world]
 * @param {import('../../../ui/api/main.js').Bridge} [world.kivaroHost] the host's bridge, present when the client is made
 */
export function serviceClient({ kivaroHost } = {}) {
  return { ...api, ...api.createServiceClient({ bridge: kivaroHost, demo: createDemo() }) };
}

/**
 * A bridge whose `api` command answers with `respond(args)` and records every call.
 * @param {(args: any) => any} respond
 */
export function fakeBridge(respond) {
  const calls = [];
  const kivaroHost = {
    commands: {
      call: async (command, args) => {
        calls.push({ command, args });
        return respond(args);
      },
    },
  };
  return { calls, kivaroHost };
}

/** Makes the web view report itself offline (or online) for the rest of the test. */
export function setOnline(t, onLine) {
  const before = Object.getOwnPropertyDescriptor(globalThis, 'navigator');
  Object.defineProperty(globalThis, 'navigator', { value: { onLine }, configurable: true, writable: true });
  t.after(() => {
    if (before) Object.defineProperty(globalThis, 'navigator', before);
    else delete globalThis.navigator;
  });
}

/**
 * Lets a promise that waits on mocked timers settle, moving the clock in small steps.
 * @template T
 * @param {{tick: (milliseconds: number) => void}} timers the test's mocked timers
 * @param {Promise<T>} promise
 * @returns {Promise<T>}
 */
export async function settle(timers, promise) {
  let settled = false;
  promise.then(
    () => (settled = true),
    () => (settled = true),
  );
  for (let step = 0; step < 20 && !settled; step += 1) {
    timers.tick(250);
    await new Promise((resolve) => setImmediate(resolve));
  }
  return promise;
}
