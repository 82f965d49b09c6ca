// The speed tests run on the home session's line, newest first; they are kept with
// that session and forgotten with it (events.js).
import { store } from './store.js';
import { homeSession } from './sessions.js';
import { readSpeedResults, withSpeedResult } from '../lib/speed-history.js';

/**
 * @typedef {import('./sessions.js').HomeSession} HomeSession
 * @typedef {import('../lib/speed-history.js').SpeedResult} SpeedResult
 */

/** @type {SpeedResult[]} */
export let speedResults = [];

export function loadSpeedResults() {
  speedResults = readSpeedResults(store.get('speeds'));
}

/**
 * Keeps a finished speed test for the home session that ran it only: one that ends
 * after a sign-out or a provider change measured nobody's line.
 * @param {HomeSession | null} session the home session the test started with
 * @param {SpeedResult} result
 */
export function keepSpeedResultFor(session, result) {
  if (session === null || session !== homeSession) return;
  speedResults = withSpeedResult(speedResults, result);
  store.set('speeds', speedResults);
}

/**
 * Starts a session's results with ones it did not run itself (the demo line's past
 * tests), so there is something to show; results of its own are never replaced.
 * @param {HomeSession | null} session
 * @param {unknown} results
 */
export function seedSpeedResultsFor(session, results) {
  if (session === null || session !== homeSession || speedResults.length > 0) return;
  const seeded = readSpeedResults(results);
  if (seeded.length === 0) return;
  speedResults = seeded;
  store.set('speeds', speedResults);
}

export function forgetSpeedResults() {
  speedResults = [];
  store.del('speeds');
}
