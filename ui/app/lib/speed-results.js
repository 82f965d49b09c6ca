// The kept speed results as the speed-test screen shows them: the newest set against
// the plan, a small chart and the list, which is also what a screen reader reads.
import { t } from '../language/messages.js';
import { html } from './markup.js';
import { fmtDateTime } from './formats.js';
import { planComparison } from './plan-speed.js';

/** @typedef {import('./speed-history.js').SpeedResult} SpeedResult */

const CHART_WIDTH = 320;
const CHART_HEIGHT = 96;
/** Room above the tallest bar, so a bar at the top never reads as cut off. */
const CHART_HEADROOM = 8;
/** A short history still draws narrow bars from the left, as the start of a longer one. */
const CHART_MIN_SLOTS = 8;
const BAR_SHARE = 0.6;

/** @type {Record<SpeedResult['test'], import('../language/messages.js').MessageKey>} */
const TEST_NAMES = { router: 'speed.routerTest', phone: 'speed.phoneTest' };

/** @param {number} speed Mbps */
const mbps = (speed) => speed.toFixed(1);

/**
 * Bars of the download speeds, oldest at the left, with the plan's speed as a dashed
 * line when there is one. Numbers only reach the drawing, each through the markup
 * helpers like any value.
 * @param {SpeedResult[]} results newest first
 * @param {number | null} plan Mbps
 */
export function speedChart(results, plan) {
  const oldestFirst = [...results].reverse();
  const top = Math.max(plan ?? 0, ...oldestFirst.map((result) => result.down));
  const room = CHART_HEIGHT - CHART_HEADROOM;
  const slot = CHART_WIDTH / Math.max(CHART_MIN_SLOTS, oldestFirst.length);
  const width = slot * BAR_SHARE;
  /** @param {number} value */
  const round = (value) => Math.round(value * 10) / 10;
  const bars = oldestFirst.map((result, index) => {
    const height = Math.max(1.5, (result.down / top) * room);
    return html`<rect x="${round(index * slot + (slot - width) / 2)}" y="${round(CHART_HEIGHT - height)}" width="${round(width)}" height="${round(height)}" rx="2"/>`;
  });
  const planY = plan && round(CHART_HEIGHT - (plan / top) * room);
  const planLine = plan && html`<line class="plan-line" x1="0" x2="${CHART_WIDTH}" y1="${planY}" y2="${planY}"/>`;
  const label = plan
    ? t('speed.chartLabelPlan', { count: results.length, plan })
    : t('speed.chartLabel', { count: results.length });
  return html`<svg class="speed-chart" viewBox="0 0 ${CHART_WIDTH} ${CHART_HEIGHT}" role="img" aria-label="${label}">${bars}${planLine}</svg>`;
}

/** @param {SpeedResult} result */
function resultRow(result) {
  const up = result.up !== undefined && t('speed.resultUp', { speed: mbps(result.up) });
  return html`<div class="row"><span class="grow"><b>${t(TEST_NAMES[result.test])}</b><small>${fmtDateTime(
    new Date(result.at).toISOString(),
  )}${up}</small></span><span class="price">${t('speed.resultDown', { speed: mbps(result.down) })}</span></div>`;
}

/**
 * @param {SpeedResult[]} results newest first
 * @param {number | null} plan the speed the plan's name gives, Mbps
 */
export function speedResults(results, plan) {
  if (results.length === 0) {
    return html`<h2 class="section">${t('speed.recent')}</h2>
<p class="hint">${t('speed.noResults')}</p>`;
  }
  const comparison = plan && html`<p class="note">${planComparison(results[0].down, plan)}</p>`;
  return html`<h2 class="section">${t('speed.recent')}</h2>
${comparison}<div class="card">${speedChart(results, plan)}</div>
<div class="card list">${results.map(resultRow)}</div>`;
}
