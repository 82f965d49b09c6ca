// The chosen provider, the two sessions and the portal config: each a variable filled
// from storage at start-up and changed only together with its stored item. What each
// event forgets of them is written in events.js; screens read them here.
import { store } from './store.js';

/**
 * @typedef {import('../service.js').Provider} Provider
 * @typedef {import('../service.js').PortalConfig} PortalConfig
 * @typedef {import('../service.js').Credentials} Credentials
 * @typedef {{token: string, username: string, fullName: string}} HomeSession
 * @typedef {{token: string, phone: string}} WifiSession
 * @typedef {'home' | 'hotspot'} Mode the two kinds of customer: home internet and
 *   hotspot Wi-Fi, each with a session of its own
 */

/** @type {Provider | null} */
export let provider = null;
/** @type {HomeSession | null} */
export let homeSession = null;
/** @type {WifiSession | null} */
export let wifiSession = null;
/** @type {PortalConfig | null} */
export let config = null;

/** Fills the variables from storage; from then on they are authoritative. */
export function loadSessions() {
  provider = store.get('provider');
  homeSession = store.get('home');
  wifiSession = store.get('wifi');
  config = store.get('config');
}

/**
 * Each setter changes a variable and its stored item together; null forgets both.
 * @param {Provider | null} chosen
 */
export function setProvider(chosen) {
  provider = chosen;
  if (chosen) store.set('provider', chosen);
  else store.del('provider');
}

/**
 * A stored config belongs to the home session, so it is forgotten with it.
 * @param {HomeSession | null} session
 */
export function setHomeSession(session) {
  homeSession = session;
  if (session) {
    store.set('home', session);
    return;
  }
  config = null;
  store.del('home');
  store.del('config');
}

/** @param {WifiSession | null} session */
export function setWifiSession(session) {
  wifiSession = session;
  if (session) store.set('wifi', session);
  else store.del('wifi');
}

/**
 * Keeps a config loaded for `session` only while that session is still the one
 * signed in: one that answers after a sign-out or a provider change belongs to nobody.
 * @param {HomeSession | null} session the home session the load started with
 * @param {PortalConfig} fresh the whole answer of the config call, unchanged
 */
export function keepConfigFor(session, fresh) {
  if (session === null || session !== homeSession) return;
  config = fresh;
  store.set('config', fresh);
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
