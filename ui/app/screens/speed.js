// The speed test screen (route `speed`): on the router, or a download on this phone.
import { DEMO_CODE, demoSpeedTests, home } from '../service.js';
import { homeSession, hs, provider } from '../state/sessions.js';
import { keepSpeedResultFor, seedSpeedResultsFor, speedResults } from '../state/speed-results.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { planSpeedFromName, reachesShare } from '../lib/plan-speed.js';
import { speedResults as speedResultsMarkup } from '../lib/speed-results.js';
import { poll } from '../lib/polling.js';
import { icon } from '../lib/icons.js';
import { find } from '../lib/dom.js';
import { page } from '../frame/page.js';
import { busy } from '../frame/busy.js';

/**
 * @typedef {import('../frame/navigation.js').View} View
 * @typedef {import('../service.js').SpeedTestState} SpeedTestState
 * @typedef {import('../state/sessions.js').HomeSession} HomeSession
 * @typedef {import('../lib/speed-history.js').SpeedResult} SpeedResult
 */

// The host's content security policy lets the page connect to this origin; both are
// set in the CMake project, and a test keeps this copy equal to it.
export const SPEED_TEST_ORIGIN = 'https://speed.cloudflare.com';
const SPEED_TEST_BYTES = 25_000_000;
const ROUTER_POLL_MS = 3000;
const ROUTER_POLLS = 30;

/**
 * @param {number} speed measured, Mbps
 * @param {number | null | undefined} plan the plan's download speed, Mbps
 */
export function speedVerdict(speed, plan) {
  if (!plan) return '';
  if (reachesShare(speed, plan, 80)) return t('speed.matches');
  if (reachesShare(speed, plan, 50)) return t('speed.bitBelow');
  return t('speed.wellBelow');
}

/**
 * The speed a finished router test reports, or null when it failed.
 * @param {SpeedTestState} state
 */
export function routerTestSpeed(state) {
  if (state.error !== undefined && state.error !== null && state.error !== '') return null;
  const speed = Number(state.mbps ?? state.downloadMbps);
  return Number.isFinite(speed) && speed > 0 ? speed : null;
}

/**
 * The upload speed a finished router test reports, read as its download is, when it
 * measured one.
 * @param {SpeedTestState} state
 * @returns {number | undefined}
 */
export function routerTestUpload(state) {
  const speed = Number(state.uploadMbps);
  return Number.isFinite(speed) && speed > 0 ? speed : undefined;
}

/**
 * @param {number} bytes received so far
 * @param {number} milliseconds since just before the request
 */
export function downloadMbps(bytes, milliseconds) {
  return (bytes * 8) / (milliseconds / 1000) / 1_000_000;
}

/** @param {number} speed Mbps */
function speedText(speed) {
  return speed.toFixed(1);
}

/**
 * The phone download under way. The download costs the customer data, so there is
 * never more than one: a new run ends one that its screen left behind.
 * @type {AbortController | null}
 */
let runningDownload = null;

/**
 * Times the download from just before the request, so connecting and the wait for
 * the first byte count, and reports the speed so far after every piece of the body.
 * Only the whole body is a measurement: a refusal, an error page or a body cut short
 * would time something else. The download ends as soon as the screen is gone.
 * @param {(speed: number) => void} progress
 * @param {() => boolean} shown whether the screen that asked is still on screen
 * @returns {Promise<number | null>} the speed over the whole body, Mbps; null when the
 *   customer left the screen
 */
async function phoneDownload(progress, shown) {
  runningDownload?.abort();
  const download = new AbortController();
  runningDownload = download;
  try {
    const start = performance.now();
    const response = await fetch(`${SPEED_TEST_ORIGIN}/__down?bytes=${SPEED_TEST_BYTES}`, {
      cache: 'no-store',
      signal: download.signal,
    });
    if (!response.ok || !response.body) throw new Error(`The speed test answered ${response.status}.`);
    const reader = response.body.getReader();
    let bytes = 0;
    for (let piece = await reader.read(); !piece.done; piece = await reader.read()) {
      if (!shown()) return null;
      bytes += piece.value.byteLength;
      progress(downloadMbps(bytes, performance.now() - start));
    }
    if (bytes < SPEED_TEST_BYTES) throw new Error(`The speed test sent ${bytes} bytes.`);
    return downloadMbps(bytes, performance.now() - start);
  } finally {
    // Ends a body left unread; a download that finished is not touched by it.
    download.abort();
    if (runningDownload === download) runningDownload = null;
  }
}

/**
 * The parts of the screen a test writes to, and what its verdict compares with.
 * @typedef {object} SpeedScreen
 * @property {HTMLElement} status the line above the speed
 * @property {HTMLElement} value the speed in large figures
 * @property {HTMLElement} results the list of past results
 * @property {number | null} plan the plan's download speed, Mbps
 * @property {ReturnType<typeof planSpeedFromName>} namedPlan the speed the plan's name gives
 */

/**
 * @param {SpeedScreen} screen
 * @param {string} statusText
 * @param {string} [valueText]
 */
function show(screen, statusText, valueText) {
  screen.status.textContent = statusText;
  if (valueText !== undefined) screen.value.textContent = valueText;
}

/**
 * Keeps a result for the session the test started in, and shows the list as it now
 * stands.
 * @param {SpeedScreen} screen
 * @param {HomeSession | null} session
 * @param {Omit<SpeedResult, 'at'>} result
 */
function keepResult(screen, session, result) {
  keepSpeedResultFor(session, { at: Date.now(), ...result });
  screen.results.innerHTML = String(speedResultsMarkup(speedResults, screen.namedPlan));
}

/**
 * Starts the test on the router and checks every three seconds until it is done.
 * @param {SpeedScreen} screen
 * @param {HTMLButtonElement} button
 */
async function runRouterTest(screen, button) {
  const session = homeSession;
  show(screen, t('speed.testingRouter'), '…');
  let finished = /** @type {SpeedTestState | null} */ (null);
  /** @type {Awaited<ReturnType<typeof poll>>} */
  let outcome;
  try {
    await home.startSpeedTest(hs());
    outcome = await poll({
      interval: ROUTER_POLL_MS,
      times: ROUTER_POLLS,
      shown: () => button.isConnected,
      check: async () => {
        const state = await home.speedTest(hs());
        if (state?.done !== true) return false;
        finished = state;
        return true;
      },
    });
  } catch (failure) {
    // The screen stops waiting here, whatever the router goes on doing, so nothing on
    // it may still read as a test under way.
    show(screen, t('speed.routerStopped'), '–');
    throw failure;
  }
  if (outcome === 'limit') show(screen, t('speed.routerLate'), '–');
  if (outcome !== 'seen' || finished === null) return;
  const speed = routerTestSpeed(finished);
  if (speed === null) {
    show(screen, t('speed.routerFailed'), '–');
    return;
  }
  show(screen, t('speed.routerResult', { verdict: speedVerdict(speed, screen.plan) }), speedText(speed));
  keepResult(screen, session, { test: 'router', down: speed, up: routerTestUpload(finished) });
}

/**
 * Downloads on this phone, showing the speed so far as the body comes.
 * @param {SpeedScreen} screen
 * @param {HTMLButtonElement} button
 */
async function runPhoneTest(screen, button) {
  const session = homeSession;
  show(screen, t('speed.testingPhone'));
  try {
    const speed = await phoneDownload(
      (sofar) => {
        if (Number.isFinite(sofar)) screen.value.textContent = speedText(sofar);
      },
      () => button.isConnected,
    );
    if (speed === null) return;
    show(screen, t('speed.phoneResult', { verdict: speedVerdict(speed, screen.plan) }), speedText(speed));
    keepResult(screen, session, { test: 'phone', down: speed });
  } catch {
    show(screen, t('speed.phoneFailed'), '–');
  }
}

/** @type {View} */
export async function speedView() {
  const [record, subscriber] = await Promise.all([home.router(hs()).catch(() => null), home.me(hs())]);
  const plan = Number(subscriber?.speedDownload) > 0 ? subscriber.speedDownload : null;
  const namedPlan = planSpeedFromName(subscriber?.planName);
  if (provider?.code === DEMO_CODE) seedSpeedResultsFor(homeSession, demoSpeedTests);
  const onRouter = record?.canSpeedTest === true;
  const routerButton =
    onRouter &&
    html`<button class="btn" type="button" id="router-test">${icon('router')}${t('speed.routerButton')}</button>`;
  const body = html`<div class="card stack center">
<div class="muted" id="speed-status" role="status">${t('speed.tapToStart')}</div>
<div class="big-num speed" id="speed-value">–</div>
<small class="muted">${t('speed.download')}${plan && t('speed.yourPlan', { plan })}</small>
</div>
<div class="stack">${routerButton}<button class="${onRouter ? 'btn ghost' : 'btn'}" type="button" id="phone-test">${icon('gauge')}${t(
    'speed.phoneButton',
  )}</button></div>
<p class="hint">${t('speed.hint')}</p>
<section class="stack" id="speed-results">${speedResultsMarkup(speedResults, namedPlan)}</section>`;
  return {
    html: page({ title: t('speed.title'), back: '#/router', body }),
    mount(root) {
      /** @type {SpeedScreen} */
      const screen = {
        status: find(root, '#speed-status', HTMLElement),
        value: find(root, '#speed-value', HTMLElement),
        results: find(root, '#speed-results', HTMLElement),
        plan,
        namedPlan,
      };
      const routerTest = root.querySelector('#router-test');
      if (routerTest instanceof HTMLButtonElement) {
        routerTest.addEventListener('click', () => busy(routerTest, () => runRouterTest(screen, routerTest)));
      }
      const phoneTest = find(root, '#phone-test', HTMLButtonElement);
      phoneTest.addEventListener('click', () => busy(phoneTest, () => runPhoneTest(screen, phoneTest)));
    },
  };
}
