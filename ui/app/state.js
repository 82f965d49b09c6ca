// The page's state: the persistent variables, credentials and the rules for clearing
// them. The answers the overviews were last drawn from and the speed results belong to
// the same provider and sessions, so the clearing rules forget them too.
import { store } from './store.js';
import { forgetAllLastKnown, forgetLastKnown } from './last-known.js';
import { readSpeedResults, withSpeedResult } from './lib/speed-history.js';

export { createStore, store } from './store.js';

/**
 * @typedef {import('./service.js').Provider} Provider
 * @typedef {import('./service.js').PortalConfig} PortalConfig
 * @typedef {import('./service.js').Credentials} Credentials
 * @typedef {{token: string, username: string, fullName: string}} HomeSession
 * @typedef {{token: string, phone: string}} WifiSession
 * @typedef {import('./lib/speed-history.js').SpeedResult} SpeedResult
 */

/** @type {Provider | null} */
export let provider = null;
/** @type {HomeSession | null} */
export let homeSession = null;
/** @type {WifiSession | null} */
export let wifiSession = null;
/** @type {PortalConfig | null} */
export let config = null;
/**
 * The speed tests run on the home session's line, newest first; they go with it.
 * @type {SpeedResult[]}
 */
export let speedResults = [];

/** Fills the variables from storage; from then on they are authoritative. */
export function loadState() {
  provider = store.get('provider');
  homeSession = store.get('home');
  wifiSession = store.get('wifi');
  config = store.get('config');
  speedResults = readSpeedResults(store.get('speeds'));
}

/**
 * Keeps exactly the three fields of a home verification answer.
 * @param {{token: string, username: string, fullName: string}} answer
 * @returns {HomeSession} the session started
 */
export function startHomeSession({ token, username, fullName }) {
  const session = { token, username, fullName };
  homeSession = session;
  store.set('home', session);
  forgetLastKnown('home');
  return session;
}

/**
 * Keeps exactly the two fields of a hotspot verification or purchase claim answer.
 * @param {{token: string, phone: string}} answer
 */
export function startWifiSession({ token, phone }) {
  wifiSession = { token, phone };
  store.set('wifi', wifiSession);
  forgetLastKnown('hotspot');
}

/** @param {PortalConfig} fresh the whole answer of the config call, unchanged */
export function keepConfig(fresh) {
  config = fresh;
  store.set('config', fresh);
}

/**
 * Keeps a config loaded for `session` only while that session is still the one
 * signed in: one that answers after a sign-out or a provider change belongs to nobody.
 * @param {HomeSession | null} session the home session the load started with
 * @param {PortalConfig} fresh
 */
export function keepConfigFor(session, fresh) {
  if (session === null || session !== homeSession) return;
  keepConfig(fresh);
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

function forgetSpeedResults() {
  speedResults = [];
  store.del('speeds');
}

/** The config and the speed results belong to the home session, so they go with it. */
export function homeSignOut() {
  homeSession = null;
  config = null;
  store.del('home');
  store.del('config');
  forgetLastKnown('home');
  forgetSpeedResults();
}

export function hotspotSignOut() {
  wifiSession = null;
  store.del('wifi');
  forgetLastKnown('hotspot');
}

/**
 * Sessions belong to the provider that issued them, so choosing one (even the same
 * one again) ends both. The caller follows with `applyBrand()` and `go('#/signin')`.
 * @param {Provider} chosen
 */
export function providerSwitchOver(chosen) {
  provider = chosen;
  store.set('provider', chosen);
  homeSession = null;
  wifiSession = null;
  config = null;
  store.del('home');
  store.del('wifi');
  store.del('config');
  forgetAllLastKnown();
  forgetSpeedResults();
}

/** Forgets everything. The caller follows with `applyBrand()` and `go('#/provider')`. */
export function providerReset() {
  homeSignOut();
  hotspotSignOut();
  provider = null;
  store.del('provider');
  forgetAllLastKnown();
}

/**
 * @param {string | undefined} token
 * @returns {Credentials}
 */
function credentials(token) {
  /** @type {Credentials} */
  const result = {};
  if (token !== undefined) result.token = token;
  if (provider) result.tenant = provider.code;
  return result;
}

/** Credentials for a home-internet call. */
export function hs() {
  return credentials(homeSession?.token);
}

/** Credentials for a hotspot-account call. */
export function ws() {
  return credentials(wifiSession?.token);
}

/** The public hotspot calls name the provider alone. */
export function providerCode() {
  return provider?.code ?? '';
}

/**
 * A config left behind by a session that ended must not switch anything on.
 * @param {string} name
 */
export function feature(name) {
  return homeSession !== null && config?.features?.[name] === true;
}
