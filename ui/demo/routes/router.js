// The demo's router routes: the router and its signal, the Wi-Fi networks and their
// renaming, the connected devices, the restart and the router's own speed test.
import { fail, ok } from '../answers.js';
import { dropLine } from '../state.js';
import { SECOND, iso } from '../time.js';

/** @typedef {import('../answers.js').Route} Route */
/** @typedef {import('../state.js').DemoContext} DemoContext */
/** @typedef {import('../../api/router-records.js').Device} Device */

/** @type {Device[]} */
const DEVICES = [
  { name: 'Jane’s iPhone', mac: 'A4:83:E7:11:22:33', ip: '192.168.1.4', connection: 'wifi', active: true },
  { name: 'Living room TV', mac: '7C:1C:4E:90:AA:01', ip: '192.168.1.7', connection: 'cable', active: true },
  { name: 'HP laptop', mac: '3C:52:82:5D:10:FE', ip: '192.168.1.9', connection: 'wifi', active: true },
  { name: null, mac: 'D8:3A:DD:42:7B:19', ip: '192.168.1.12', connection: 'wifi', active: true },
  { name: 'Desktop', mac: '00:E0:4C:68:01:22', ip: '192.168.1.3', connection: 'cable', active: false },
];

/** @param {number} clock the demo clock */
function router(clock) {
  return {
    name: 'Home ONU',
    model: 'HG8145V5',
    status: 'ONLINE',
    lastSeenAt: iso(clock - 60 * SECOND),
    rxPowerDbm: -19.4,
    signal: 'good',
    canReboot: true,
    canChangeWifi: true,
    canListClients: true,
    canSpeedTest: true,
    canReadSignal: true,
  };
}

/**
 * @param {DemoContext} demo
 * @returns {Record<string, Route>}
 */
export function routerRoutes(demo) {
  const { state, clock, now } = demo;
  return {
    'GET /api/portal/router': () => ok(router(clock)),
    'GET /api/portal/router/signal': () => ok({ rxPowerDbm: -19.4, txPowerDbm: 2.1, signal: 'good' }),
    'GET /api/portal/router/wifi': () =>
      ok([
        { ssid: state.ssid, enabled: true, band: '2.4 GHz' },
        { ssid: state.ssid5, enabled: true, band: '5 GHz' },
      ]),
    'POST /api/portal/router/wifi': (body) => {
      const { ssid, password } = body;
      if (typeof password !== 'string' || password.length < 8) {
        return fail(400, 'The Wi-Fi password needs 8 to 63 characters.');
      }
      state.ssid = ssid;
      state.ssid5 = `${ssid}-5G`;
      return ok({ message: `Saved. Your devices will disconnect; join "${ssid}" with the new password.` });
    },
    'GET /api/portal/router/clients': () => ok({ fresh: false, clients: DEVICES }),
    'POST /api/portal/router/reboot': () => {
      dropLine(demo, 8000);
      return ok({ message: 'Your router is restarting. Internet will be back in about 2 minutes.' });
    },
    'POST /api/portal/router/speedtest': () => {
      state.speedStarted = now();
      return ok({ message: 'Test started' });
    },
    'GET /api/portal/router/speedtest': () =>
      now() - state.speedStarted > 7000
        ? ok({ done: true, state: 'Complete', mbps: 9.6, error: null })
        : ok({ done: false, state: 'Requested' }),
  };
}
