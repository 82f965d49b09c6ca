// The demo line's past speed tests, for the speed-test screen to show before the
// customer has run one: a week of a 10 Mbps line, the phone test lower on Wi-Fi and
// one evening well below the plan.
import { DAY, HOUR } from './time.js';

/**
 * @typedef {object} PastSpeedTest
 * @property {number} at when it ended, milliseconds since the epoch
 * @property {number} down Mbps
 * @property {number} [up] Mbps
 * @property {'router' | 'phone'} test
 */

/**
 * @param {number} clock the demo clock
 * @returns {PastSpeedTest[]} newest first
 */
export function pastSpeedTests(clock) {
  return [
    { at: clock - 1 * DAY - 2 * HOUR, down: 9.4, up: 9.1, test: 'router' },
    { at: clock - 2 * DAY - 5 * HOUR, down: 7.2, test: 'phone' },
    { at: clock - 3 * DAY - 1 * HOUR, down: 9.7, up: 9.5, test: 'router' },
    { at: clock - 5 * DAY - 3 * HOUR, down: 4.3, up: 6.2, test: 'router' },
    { at: clock - 6 * DAY - 4 * HOUR, down: 8.1, test: 'phone' },
  ];
}
