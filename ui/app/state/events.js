// What the page keeps, and what each event forgets of it: one function per event, so
// that no screen clears a stored item by hand.
//
// Stored items ("kiv." + name):
//   provider, home, wifi, config        the chosen provider, the sessions, the portal config
//   speeds                              the speed tests of the home session's line
//   lastKnown                           what the home and hotspot overviews last showed
//   receipts-home, receipts-wifi        the payment books
// and, kept by the host, each session's reminder (reminders.js).
//
// A session comes with what belongs to it: the home session with its config, its
// overview, its line's speed tests and its reminder; the Wi-Fi session with its overview
// and its reminder.
//
// Event                          Forgets
//   home sign-in                 the home overview last shown (another account's)
//   hotspot sign-in              the hotspot overview last shown
//   sign-out by the customer     that session with what belongs to it, and its payment book
//   sign-out by a refused token  that session with what belongs to it; the book stays
//   provider chosen              both sessions with what belongs to them, both books
//   provider reset               all of the above and the provider
import { loadSessions, setHomeSession, setProvider, setWifiSession } from './sessions.js';
import { forgetSpeedResults, loadSpeedResults } from './speed-results.js';
import { forgetAllLastKnown, forgetLastKnown } from './last-known.js';
import { clearPayments } from './payment-book.js';
import { withdrawReminder } from './reminders.js';

/**
 * @typedef {import('./sessions.js').Mode} Mode
 * @typedef {import('./sessions.js').Provider} Provider
 * @typedef {import('./sessions.js').HomeSession} HomeSession
 * @typedef {import('./sessions.js').WifiSession} WifiSession
 */

/** Start-up: the variables from storage. The books and overviews are read when used. */
export function loadState() {
  loadSessions();
  loadSpeedResults();
}

/**
 * Keeps exactly the three fields of a home verification answer.
 * @param {{token: string, username: string, fullName: string}} answer
 * @returns {HomeSession} the session started
 */
export function homeSignIn({ token, username, fullName }) {
  const session = { token, username, fullName };
  setHomeSession(session);
  forgetLastKnown('home');
  return session;
}

/**
 * Keeps exactly the two fields of a hotspot verification or purchase claim answer.
 * @param {{token: string, phone: string}} answer
 */
export function hotspotSignIn({ token, phone }) {
  setWifiSession({ token, phone });
  forgetLastKnown('hotspot');
}

/** The home session with its config, its overview, its line's speed tests and its reminder. */
function endHomeSession() {
  setHomeSession(null);
  forgetLastKnown('home');
  forgetSpeedResults();
  withdrawReminder('home');
}

/** The Wi-Fi session with its overview and its reminder. */
function endWifiSession() {
  setWifiSession(null);
  forgetLastKnown('hotspot');
  withdrawReminder('hotspot');
}

/** @type {Record<Mode, () => void>} */
const END_SESSION = { home: endHomeSession, hotspot: endWifiSession };

/**
 * The customer signed out of one kind of account: its payments go with it.
 * @param {Mode} mode
 */
export function signOut(mode) {
  END_SESSION[mode]();
  clearPayments(mode);
}

/**
 * The service refused the session's token. The customer did not choose to leave and
 * usually signs in again at once, often in the middle of a payment whose check was
 * refused, so the payments made on this computer stay: one not confirmed may still
 * need reporting.
 * @param {Mode} mode
 */
export function tokenRefused(mode) {
  END_SESSION[mode]();
}

/** Everything that belongs to the provider: both sessions and both payment books. */
function forgetProviderData() {
  endHomeSession();
  endWifiSession();
  forgetAllLastKnown();
  clearPayments('home');
  clearPayments('hotspot');
}

/**
 * Sessions belong to the provider that issued them, so choosing one (even the same
 * one again) ends both. The caller follows with `applyBrand(chosen)` and `go('#/signin')`.
 * @param {Provider} chosen
 */
export function providerChosen(chosen) {
  setProvider(chosen);
  forgetProviderData();
}

/** Forgets everything. The caller follows with `applyBrand(null)` and `go('#/provider')`. */
export function providerReset() {
  forgetProviderData();
  setProvider(null);
}
