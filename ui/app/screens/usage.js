// The usage screen (route `usage`): data used this cycle, the last seven days and
// recent connections.
import { home, recordToDraw } from '../service.js';
import { hs } from '../state/sessions.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { DAY_MS, fmtDate, fmtDateTime, gb, parseDate, weekdayShort } from '../lib/formats.js';
import { empty, page } from '../frame/page.js';

/** @typedef {import('../frame/navigation.js').View} View */
/** @typedef {import('../service.js').Connection} Connection */

/** @typedef {{start: number, bytes: number}} DayBucket */

/**
 * Seven days of traffic, six days ago first and today last, each connection
 * counted wholly on the local day it started.
 * @param {Partial<Connection>[]} sessions
 * @param {number} [now] milliseconds since the epoch
 * @returns {DayBucket[]}
 */
export function dayBuckets(sessions, now = Date.now()) {
  const today = new Date(now);
  /** @type {DayBucket[]} */
  const buckets = [];
  for (let index = 0; index < 7; index += 1) {
    const start = new Date(today.getFullYear(), today.getMonth(), today.getDate() - (6 - index)).getTime();
    buckets.push({ start, bytes: 0 });
  }
  // A day runs to the next local midnight, so a day on which the clock changes
  // keeps its 23 or 25 hours; today ends a whole day after it began.
  const ends = [...buckets.slice(1).map(({ start }) => start), buckets[6].start + DAY_MS];
  for (const session of sessions) {
    const started = parseDate(session.start)?.getTime();
    if (started === undefined) continue;
    const bucket = buckets.find(({ start }, index) => start <= started && started < ends[index]);
    if (bucket) bucket.bytes += Number(session.bytesIn ?? 0) + Number(session.bytesOut ?? 0);
  }
  return buckets;
}

/**
 * Bar heights in percent of the room a column leaves for its bar, the busiest day at
 * 100; a day without traffic keeps a sliver so the column still reads as a day.
 * @param {number[]} totals
 */
export function barHeights(totals) {
  const reference = Math.max(...totals) || 1;
  return totals.map((total) => Math.max(2, Math.round((total / reference) * 100)));
}

/**
 * @param {number | null | undefined} used
 * @param {number | null | undefined} allowed
 * @returns {number | null} null for a plan without a cap
 */
export function usedPercent(used, allowed) {
  if (!allowed) return null;
  return Math.min(100, Math.round((Number(used ?? 0) / allowed) * 100));
}

/** @param {number | null | undefined} seconds */
export function durationText(seconds) {
  return t('format.hours', { hours: Math.round(Number(seconds ?? 0) / 3600) });
}

/** @param {Partial<Connection>} session */
function connectionRow(session) {
  return html`<div class="row"><span class="grow"><b>${fmtDateTime(session.start)}</b><small>${
    session.stop ? durationText(session.durationSeconds) : t('usage.connectedNow')
  }</small></span><span class="price">${gb(Number(session.bytesIn ?? 0) + Number(session.bytesOut ?? 0))}</span></div>`;
}

/** @type {View} */
export async function usageView() {
  const usage = recordToDraw(await home.usage(hs()));
  const sessions = usage.recentSessions ?? [];
  const buckets = dayBuckets(sessions);
  const heights = barHeights(buckets.map((bucket) => bucket.bytes));
  const percent = usedPercent(usage.bytesUsed, usage.bytesAllowed);
  const cap =
    percent === null
      ? html`<small class="muted">${t('usage.unlimited')}</small>`
      : html`<div class="meter" role="meter" aria-label="${t('usage.dataUsed')}" aria-valuenow="${percent}" aria-valuemin="0" aria-valuemax="100"><span style="width: ${percent}%"></span></div>
<small class="muted">${t('usage.percentOf', { percent, allowed: gb(usage.bytesAllowed) })}</small>`;
  const columns = buckets.map(
    (bucket, index) =>
      html`<div class="bar-col"><span class="bar-room"><span class="ubar" style="height: ${heights[index]}%">${
        bucket.bytes > 0 && html`<span class="bar-val">${gb(bucket.bytes)}</span>`
      }</span></span><span class="bar-lbl">${weekdayShort(bucket.start)}</span></div>`,
  );
  const recent = sessions.slice(0, 6);
  const body = html`<div class="card stack"><p class="muted">${t('usage.usedSince', { date: fmtDate(usage.cycleStart) })}</p>
<p class="big-num">${gb(usage.bytesUsed)}</p>
${cap}</div>
<h2 class="section">${t('usage.lastDays')}</h2>
<div class="card"><div class="bars" role="img" aria-label="${t('usage.perDay')}">${columns}</div>
<small class="muted">${t('usage.byStart')}</small></div>
<h2 class="section">${t('usage.recent')}</h2>
<div class="card list">${recent.length > 0 ? recent.map(connectionRow) : empty(t('usage.noConnections'))}</div>`;
  return page({ title: t('usage.title'), tab: 'usage', body });
}
