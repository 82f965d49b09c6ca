// The demo customer's M-Pesa payments from this computer, for the page to start its
// payment books with: renewals paid over two months, and one from yesterday the demo
// never confirmed, so the report it offers can be tried.
import { DAY, HOUR } from './time.js';

/**
 * @typedef {object} PastPayment
 * @property {number} at when it started, milliseconds since the epoch
 * @property {string} what the plan or bundle
 * @property {number} amount
 * @property {string} phoneEnd
 * @property {string} reference
 * @property {'paid' | 'unconfirmed'} ending
 */

/**
 * @param {number} clock the demo clock
 * @returns {{home: PastPayment[], hotspot: PastPayment[]}} each newest first
 */
export function pastPayments(clock) {
  const renewal = { what: 'Home 10 Mbps', amount: 2000, phoneEnd: '789' };
  const bundle = { what: 'Daily 1 GB', amount: 30, phoneEnd: '789' };
  return {
    home: [
      { ...renewal, at: clock - 1 * DAY - 3 * HOUR, reference: 'ws_CO_DEMO_4417', ending: 'unconfirmed' },
      { ...renewal, at: clock - 26 * DAY - 5 * HOUR, reference: 'ws_CO_DEMO_3921', ending: 'paid' },
      { ...renewal, at: clock - 56 * DAY - 2 * HOUR, reference: 'ws_CO_DEMO_3306', ending: 'paid' },
    ],
    hotspot: [
      { ...bundle, at: clock - 2 * DAY - 6 * HOUR, reference: 'ws_CO_DEMO_5102', ending: 'paid' },
      { ...bundle, at: clock - 4 * DAY - 1 * HOUR, reference: 'ws_CO_DEMO_5077', ending: 'paid' },
    ],
  };
}
