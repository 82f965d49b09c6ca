// The demo's state: everything its answers change, in one record made when the demo is.
import { DAY, HOUR, iso } from './time.js';

/** @typedef {import('../api/home-records.js').Ticket} Ticket */
/** @typedef {import('../api/hotspot-records.js').Bundle} Bundle */
/** @typedef {import('../api/router-records.js').DnsSettings} DnsSettings */

/**
 * @typedef {object} DemoState
 * @property {boolean} online
 * @property {number} paidTo instant, milliseconds
 * @property {string} ssid
 * @property {string} ssid5
 * @property {DnsSettings} dns
 * @property {number} speedStarted instant of the last speed-test start, 0 before any
 * @property {Ticket[]} tickets newest first
 * @property {Bundle[]} wifiBundles
 */

/**
 * What the routes work with: the state, the demo clock (the moment the demo was made,
 * from which its sample times are offsets), and the world it was made in.
 * @typedef {object} DemoContext
 * @property {DemoState} state
 * @property {number} clock milliseconds since the epoch
 * @property {() => number} now milliseconds since the epoch
 * @property {(action: () => void, milliseconds: number) => unknown} later
 * @property {() => number} random in [0, 1)
 */

/**
 * @param {number} clock the demo clock
 * @returns {DemoState}
 */
export function initialState(clock) {
  return {
    online: true,
    paidTo: clock + 3 * DAY,
    ssid: 'Mwikali-Home',
    ssid5: 'Mwikali-Home-5G',
    dns: {
      enabled: true,
      categories: { adult: true, gambling: true, malware: true, ads: false, social: false, streaming: false },
      blocked: ['betting-example.com'],
      allowed: [],
      stats: { blockedToday: 214, queriesToday: 9120 },
    },
    speedStarted: 0,
    tickets: [
      {
        id: 't1',
        ticketNumber: 'T-2291',
        subject: 'Internet slow in the evening',
        status: 'RESOLVED',
        category: 'TECHNICAL_SUPPORT',
        createdAt: iso(clock - 9 * DAY),
        resolvedAt: iso(clock - 8 * DAY),
      },
    ],
    wifiBundles: [
      {
        id: 'b1',
        code: 'WX4K9P',
        planName: 'Daily 1 GB',
        state: 'ACTIVE',
        expiresAt: iso(clock + 14 * HOUR),
        maxDevices: 2,
        devices: [{ mac: 'A4:83:E7:11:22:33', label: 'This phone', online: true, thisDevice: true }],
      },
    ],
  };
}

/**
 * The line drops at once and is back after the given time.
 * @param {DemoContext} demo
 * @param {number} milliseconds
 */
export function dropLine({ state, later }, milliseconds) {
  state.online = false;
  later(() => {
    state.online = true;
  }, milliseconds);
}
