// Navigation: the address's hash names the view to draw, and of several drawings
// under way only the newest reaches the screen.
import { messageOf, refusedSession, unreachable } from '../service.js';
import { homeSession, provider, wifiSession } from '../state/sessions.js';
import { t } from '../language/messages.js';
import { Markup, html } from '../lib/markup.js';
import { page } from './page.js';
import { cancelSheets } from './sheet.js';
import { keepPlace } from './in-place.js';

/**
 * @typedef {{html: Markup | string, mount?: (root: HTMLElement) => void}} MountedView
 * @typedef {Markup | string | MountedView} ViewResult
 * @typedef {(params: URLSearchParams) => Promise<ViewResult>} View
 */

/**
 * Route name → view, as start-up hands it over.
 * @type {Record<string, View>}
 */
let views = {};

/**
 * What a drawing does with a refused session, as start-up hands it over: the page's
 * error policy, which itself navigates, so navigation does not import it.
 * @type {(failure: unknown) => void}
 */
let handleError = () => {};

/**
 * @param {Record<string, View>} table route name → view
 * @param {(failure: unknown) => void} errorPolicy the page's error policy
 */
export function useViews(table, errorPolicy) {
  views = table;
  handleError = errorPolicy;
}

/**
 * @param {string} hash the address's hash, "#/name?query"
 * @param {{provider: unknown, homeSession: unknown, wifiSession: unknown}} state
 * @returns {{route: string, view: string, params: URLSearchParams}}
 */
export function resolveRoute(hash, state) {
  const [name, query = ''] = hash.slice(2).split('?');
  let route = name || 'start';
  if (!state.provider && route !== 'provider') route = 'provider';
  else if (route === 'start') route = state.homeSession ? 'home' : state.wifiSession ? 'hotspot' : 'signin';
  const view = Object.hasOwn(views, route) ? route : 'home';
  return { route, view, params: new URLSearchParams(query) };
}

/** The view the current address shows. */
export function currentView() {
  return resolveRoute(location.hash, { provider, homeSession, wifiSession }).view;
}

/** Increased at the start of every drawing of an address; only the newest may touch the screen. */
export let renderSeq = 0;
/** The number of the drawing on screen now. */
let shownSeq = 0;
/**
 * Increased at the start of every drawing, in place ones included: a drawing in place
 * that a newer drawing of either kind overtook must not touch the screen. (A drawing
 * of an address is only ever overtaken by another, which `renderSeq` tells.)
 */
let drawingSeq = 0;

/**
 * Remembers the screen on show as an action starts on it. The test it returns tells,
 * once the action's answer is in, whether that screen is still the one shown: after
 * the customer moved on (even while the next screen is still loading) an answer may
 * keep what it means for the customer's state, but must not change or leave the
 * screen they are on now.
 * @returns {() => boolean}
 */
export function rememberScreen() {
  const sequence = shownSeq;
  return () => sequence === renderSeq;
}

export function appRoot() {
  return /** @type {HTMLElement} */ (document.getElementById('app'));
}

/** @param {HTMLElement} root */
function focusView(root) {
  const wanted = root.querySelector('[autofocus]');
  if (wanted instanceof HTMLElement) {
    wanted.focus();
    return;
  }
  const heading = root.querySelector('h1');
  if (!heading) return;
  heading.tabIndex = -1;
  heading.focus({ preventScroll: true });
}

/** @param {ViewResult} result */
function mountedView(result) {
  return result instanceof Markup || typeof result === 'string' ? { html: result } : result;
}

/**
 * @param {HTMLElement} root
 * @param {ViewResult} result
 */
function show(root, result) {
  const mounted = mountedView(result);
  root.innerHTML = String(mounted.html);
  window.scrollTo(0, 0);
  mounted.mount?.(root);
  focusView(root);
}

/**
 * @param {HTMLElement} root
 * @param {ViewResult} result
 */
function showInPlace(root, result) {
  const mounted = mountedView(result);
  const restorePlace = keepPlace(root);
  root.innerHTML = String(mounted.html);
  mounted.mount?.(root);
  restorePlace();
}

/** @param {unknown} failure */
function errorPage(failure) {
  // Marked offline when no answer came, so that the screen is drawn again by itself
  // once the connection is back.
  const offline = unreachable(failure) ? html` data-offline` : html``;
  return {
    html: page({
      title: t('frame.errorTitle'),
      back: '#/',
      body: html`<div class="card"${offline}><p>${messageOf(failure)}</p><button class="btn" id="retry" type="button">${t('frame.tryAgain')}</button></div>`,
    }),
    /** @param {HTMLElement} root */
    mount(root) {
      root.querySelector('#retry')?.addEventListener('click', () => render());
    },
  };
}

/** Runs the view of the current address. */
function runView() {
  const { view, params } = resolveRoute(location.hash, { provider, homeSession, wifiSession });
  return views[view](params);
}

/** Draws the screen for the current address. Never rejects. */
export async function render() {
  renderSeq += 1;
  drawingSeq += 1;
  const sequence = renderSeq;
  cancelSheets();
  const root = appRoot();
  try {
    const result = await runView();
    if (sequence !== renderSeq) return;
    shownSeq = sequence;
    show(root, result);
  } catch (failure) {
    if (sequence !== renderSeq) return;
    if (refusedSession(failure)) {
      handleError(failure);
      return;
    }
    shownSeq = sequence;
    show(root, errorPage(failure));
  }
}

/**
 * Draws the screen on show again in its place, for a screen that has news about
 * itself (fresh answers, a connection back) rather than a customer who moved: their
 * focus, typing and scroll stay, an open sheet stays open, and actions under way still
 * count the screen as the one they started on. While a navigation is under way it
 * does nothing: that drawing is the newer one. Never rejects.
 */
export async function redraw() {
  if (shownSeq !== renderSeq) return;
  drawingSeq += 1;
  const drawing = drawingSeq;
  const root = appRoot();
  try {
    const result = await runView();
    if (drawing !== drawingSeq) return;
    showInPlace(root, result);
  } catch (failure) {
    if (drawing !== drawingSeq) return;
    if (refusedSession(failure)) {
      handleError(failure);
      return;
    }
    showInPlace(root, errorPage(failure));
  }
}

/**
 * Navigates; going to the address already shown draws it again.
 * @param {string} hash e.g. "#/signin?mode=hotspot"
 */
export function go(hash) {
  if (location.hash === hash) {
    render();
    return;
  }
  location.hash = hash;
}
