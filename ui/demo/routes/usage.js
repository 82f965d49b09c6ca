// The demo's usage routes: the billing cycle, the line's recent connections, and the
// reconnect that drops the line for a moment.
import { ok } from '../answers.js';
import { dropLine } from '../state.js';
import { DAY, HOUR, iso } from '../time.js';

/** @typedef {import('../answers.js').Route} Route */
/** @typedef {import('../state.js').DemoContext} DemoContext */

/** @param {number} clock the demo clock */
function connections(clock) {
  return Array.from({ length: 8 }, (_, i) => {
    const start = clock - (i + 1) * DAY + 2 * HOUR;
    return {
      start: iso(start),
      stop: i === 0 ? null : iso(start + 20 * HOUR),
      durationSeconds: 72000,
      bytesIn: (2 + ((7 * i) % 5)) * 1e9,
      // Whole tenths of a gigabyte, kept in integers so the byte counts stay exact.
      bytesOut: (3 + (i % 3) * 2) * 1e8,
      ipAddress: '100.64.12.41',
    };
  });
}

/**
 * @param {DemoContext} demo
 * @returns {Record<string, Route>}
 */
export function usageRoutes(demo) {
  const { state, clock } = demo;
  return {
    'GET /api/portal/usage': () =>
      ok({
        cycleStart: iso(state.paidTo - 30 * DAY),
        cycleEnd: iso(state.paidTo),
        bytesUsed: 61.4e9,
        bytesAllowed: null,
        secondsOnline: 27 * 86400,
        currentlyOnline: state.online,
        recentSessions: connections(clock),
      }),
    'POST /api/portal/redial': () => {
      dropLine(demo, 4000);
      return ok(null, 'Your router will reconnect in a few seconds.');
    },
  };
}
