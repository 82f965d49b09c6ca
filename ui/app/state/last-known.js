// The last good answers each overview was drawn from, with the moment they came: the
// next start draws the screen from them at once, and a service out of reach still
// leaves the customer something to read. One entry per mode, owned by the provider
// and the account (home) or Wi-Fi session (hotspot) it was loaded for; an entry is
// handed out only to its owner, whatever else storage holds.
import { store } from './store.js';
import { isRecord } from '../lib/fields.js';

const KEY = 'lastKnown';

/**
 * @typedef {import('./sessions.js').Mode} Mode
 * @typedef {{provider: string, account?: string, session?: string | null}} Owner
 * @typedef {{at: number, answers: unknown}} Known
 * @typedef {{owner: Owner, at: number, answers: unknown}} Entry
 */

/**
 * A home overview belongs to the provider and the account signed in there.
 * @param {{code: string} | null} chosen the Provider
 * @param {{username: string} | null} session the Home session
 * @returns {Owner | null} null when nobody could own one
 */
export function homeOwner(chosen, session) {
  if (!chosen || !session) return null;
  return { provider: String(chosen.code), account: String(session.username) };
}

/**
 * A hotspot overview belongs to the provider and the Wi-Fi session it was loaded
 * with, or to nobody signed in: a session from a purchase claim opens one voucher
 * only, so another session of the same phone may see other bundles.
 * @param {{code: string} | null} chosen the Provider
 * @param {{token: string} | null} session the Wi-Fi session
 * @returns {Owner | null}
 */
export function hotspotOwner(chosen, session) {
  if (!chosen) return null;
  return { provider: String(chosen.code), session: session ? String(session.token) : null };
}

/**
 * Whether two owners are the same; a stored one may be anything.
 * @param {unknown} stored
 * @param {Owner | null} owner
 */
export function sameOwner(stored, owner) {
  if (!isRecord(stored) || owner === null) return false;
  const entries = Object.entries(owner);
  return entries.length === Object.keys(stored).length && entries.every(([key, value]) => stored[key] === value);
}

/** @returns {Record<string, unknown>} every mode's entry as stored */
function entries() {
  const stored = store.get(KEY);
  return isRecord(stored) ? stored : {};
}

/**
 * The last good answers of `mode` and when they came, when they belong to `owner`.
 * @param {Mode} mode
 * @param {Owner | null} owner
 * @returns {Known | null}
 */
export function lastKnown(mode, owner) {
  const entry = entries()[mode];
  if (!isRecord(entry) || !sameOwner(entry.owner, owner)) return null;
  if (typeof entry.at !== 'number' || !Number.isFinite(entry.at) || !('answers' in entry)) return null;
  return { at: entry.at, answers: entry.answers };
}

/**
 * @param {Mode} mode
 * @param {Owner} owner
 * @param {unknown} answers as the screen draws them
 * @param {number} at when they came, milliseconds since the epoch
 */
export function keepLastKnown(mode, owner, answers, at) {
  /** @type {Entry} */
  const entry = { owner, at, answers };
  store.set(KEY, { ...entries(), [mode]: entry });
}

/**
 * Forgets one mode's entry; storage keeps no empty record behind.
 * @param {Mode} mode
 */
export function forgetLastKnown(mode) {
  const all = entries();
  if (!(mode in all)) return;
  delete all[mode];
  if (Object.keys(all).length === 0) store.del(KEY);
  else store.set(KEY, all);
}

export function forgetAllLastKnown() {
  store.del(KEY);
}
