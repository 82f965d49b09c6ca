// Waiting in tests: a pause, and a condition polled until it holds or time runs out,
// with more time for a build under the sanitizers, which starts several times slower
// and at exit checks its whole heap for leaks, which takes seconds of its own.

// KIVARO_BUILD_PRESET picks the build under test (the sanitizer run sets "sanitize").
export const underSanitizers = process.env.KIVARO_BUILD_PRESET === 'sanitize';
const patience = underSanitizers ? 4 : 1;

/** @param {number} milliseconds what the normal build needs */
export const patient = (milliseconds) => milliseconds * patience;

/** @param {number} milliseconds */
export const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

/**
 * Polls `condition` until it returns something truthy, or the time is up.
 * @template T
 * @param {() => T | Promise<T>} condition
 * @param {{timeoutMs?: number, intervalMs?: number}} [options]
 * @returns {Promise<T>} the condition's last value
 */
export async function waitFor(condition, { timeoutMs = patient(5000), intervalMs = 50 } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) return value;
    await sleep(intervalMs);
  }
}
