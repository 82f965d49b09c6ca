// Loads fresh instances of the service client and the demo provider with the world the
// test wants: the module looks for the host's bridge only while it loads.
let instance = 0;

/**
 * @param {object} [world]
 * @param {object} [world.kivaroHost] the bridge object present while the module loads
 */
export async function loadApi({ kivaroHost } = {}) {
  if (kivaroHost) globalThis.kivaroHost = kivaroHost;
  try {
    instance += 1;
    return await import(`../../ui/api.js?instance=${instance}`);
  } finally {
    delete globalThis.kivaroHost;
  }
}

export async function loadDemo() {
  instance += 1;
  return import(`../../ui/demo.js?instance=${instance}`);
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
