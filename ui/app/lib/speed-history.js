// The speed tests run from this computer on the customer's line, kept newest first
// for as long as the home session that ran them.

/**
 * @typedef {'router' | 'phone'} SpeedTestKind
 * @typedef {object} SpeedResult
 * @property {number} at when the test ended, milliseconds since the epoch
 * @property {number} down download speed, Mbps
 * @property {number} [up] upload speed, Mbps, when the test measured one
 * @property {SpeedTestKind} test which test measured it
 */

export const SPEED_RESULTS_KEPT = 20;

/** Far beyond any line a provider sells: a stored speed above it was never measured. */
export const FASTEST_MBPS = 100_000;

/** The last moment a date can hold; a later one cannot be shown. */
const LATEST_MOMENT = 8.64e15;

/**
 * @param {unknown} value
 * @returns {value is number}
 */
function isSpeed(value) {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 && value <= FASTEST_MBPS;
}

/**
 * A stored entry as a result, or null when any part of it does not read as one.
 * @param {unknown} entry
 * @returns {SpeedResult | null}
 */
function resultOf(entry) {
  if (typeof entry !== 'object' || entry === null) return null;
  const { at, down, up, test } = /** @type {Record<string, unknown>} */ (entry);
  if (typeof at !== 'number' || !(at > 0 && at <= LATEST_MOMENT)) return null;
  if (!isSpeed(down) || (test !== 'router' && test !== 'phone')) return null;
  if (up === undefined || up === null) return { at, down, test };
  return isSpeed(up) ? { at, down, up, test } : null;
}

/** @param {SpeedResult} first @param {SpeedResult} second */
const newestFirst = (first, second) => second.at - first.at;

/**
 * The results a stored value holds. Storage may hold what another build wrote or
 * what someone edited, so whatever does not read as a result is dropped and the
 * rest is put in order.
 * @param {unknown} stored
 * @returns {SpeedResult[]} newest first, at most `SPEED_RESULTS_KEPT`
 */
export function readSpeedResults(stored) {
  if (!Array.isArray(stored)) return [];
  /** @type {SpeedResult[]} */
  const results = [];
  for (const entry of stored) {
    const result = resultOf(entry);
    if (result) results.push(result);
  }
  return results.sort(newestFirst).slice(0, SPEED_RESULTS_KEPT);
}

/**
 * The results with one more, the oldest let go beyond `SPEED_RESULTS_KEPT`.
 * @param {SpeedResult[]} results newest first
 * @param {SpeedResult} result
 */
export function withSpeedResult(results, result) {
  return readSpeedResults([result, ...results]);
}
