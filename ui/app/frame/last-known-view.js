// An overview that keeps its last good answers: on its first drawing in the page's
// life it is drawn from them at once, marked with when they came, and then drawn
// afresh in place; whenever the service is out of reach it is drawn from them again
// under the offline banner.
import { unreachable } from '../service.js';
import { keepLastKnown, lastKnown, sameOwner } from '../state/last-known.js';
import { html } from '../lib/markup.js';
import { updatedText } from '../lib/seen-at.js';
import { redraw } from './navigation.js';
import { mountOfflineBanner, offlineBanner } from './reconnect.js';

/**
 * @typedef {import('../state/last-known.js').Mode} Mode
 * @typedef {import('../state/last-known.js').Owner} Owner
 * @typedef {import('../lib/markup.js').Markup} Markup
 * @typedef {{html: Markup, mount?: (root: HTMLElement) => void}} Drawn
 */

/**
 * What the answers drawn are: when they came (null when nothing was known and the
 * screen shows what it has without answers) and whether the service is out of reach.
 * @typedef {{at: number | null, offline: boolean}} Seen
 */

/**
 * @template T
 * @typedef {object} Overview
 * @property {Mode} mode
 * @property {() => Owner | null} owner whose answers the page's state would load now
 * @property {() => Promise<T>} load fresh answers; rejects when the screen cannot be
 *   drawn fresh
 * @property {(stored: unknown) => stored is T} readable whether stored answers can draw
 *   the screen: storage may hold what another build wrote
 * @property {T} [unknown] what to draw when the service is out of reach and nothing is
 *   known; without it the screen fails as it would have without this module
 */

/**
 * The modes whose first drawing in this page's life has been made.
 * @type {Set<Mode>}
 */
const started = new Set();

/**
 * The answers to draw an overview from, and what to say about them.
 * @template T
 * @param {Overview<T>} overview
 * @param {() => number} now milliseconds since the epoch
 * @returns {Promise<{answers: T, seen: Seen | null, refresh: boolean}>} `seen` is null
 *   for fresh answers; `refresh` says that fresh ones are still to be asked for
 */
async function answersToDraw({ mode, owner, load, readable, unknown }, now) {
  const loadedFor = owner();
  const stored = lastKnown(mode, loadedFor);
  const storedAnswers = stored?.answers;
  const known = stored && readable(storedAnswers) ? { at: stored.at, answers: storedAnswers } : null;
  const starting = !started.has(mode);
  started.add(mode);
  if (known && starting) return { answers: known.answers, seen: { at: known.at, offline: false }, refresh: true };
  try {
    const answers = await load();
    // Answers that come after a sign-out or a provider change belong to nobody.
    if (loadedFor && sameOwner(loadedFor, owner())) keepLastKnown(mode, loadedFor, answers, now());
    return { answers, seen: null, refresh: false };
  } catch (failure) {
    if (!unreachable(failure)) throw failure;
    if (known) return { answers: known.answers, seen: { at: known.at, offline: true }, refresh: false };
    if (unknown !== undefined) return { answers: unknown, seen: { at: null, offline: true }, refresh: false };
    throw failure;
  }
}

/**
 * The offline banner and the "Updated …" line, each empty when it does not apply.
 * @param {Seen | null} seen
 * @param {number} now
 * @returns {{banner: Markup, updated: Markup}}
 */
function seenMarks(seen, now) {
  return {
    banner: seen?.offline ? offlineBanner(seen.at, now) : html``,
    updated:
      seen && seen.at !== null ? html`<p class="updated" data-last-known>${updatedText(seen.at, now)}</p>` : html``,
  };
}

/**
 * Draws an overview from the answers it should be drawn from.
 * @template T
 * @param {Overview<T>} overview
 * @param {(answers: T, marks: {banner: Markup, updated: Markup}) => Drawn} draw the
 *   screen, with the two marks placed where it shows them
 * @param {() => number} [now] milliseconds since the epoch
 * @returns {Promise<Drawn>}
 */
export async function lastKnownView(overview, draw, now = () => Date.now()) {
  const { answers, seen, refresh } = await answersToDraw(overview, now);
  const drawn = draw(answers, seenMarks(seen, now()));
  return {
    html: drawn.html,
    mount(root) {
      drawn.mount?.(root);
      mountOfflineBanner(root);
      if (refresh) redraw();
    },
  };
}
