// The home-internet operations on the subscriber's router and its safe browsing, all
// with the home credentials.

/** @typedef {import('./request.js').Request} Request */
/** @typedef {import('./request.js').Credentials} Credentials */
/**
 * @typedef {import('./home-records.js').Message} Message
 * @typedef {import('./router-records.js').Router} Router
 * @typedef {import('./router-records.js').RouterSignal} RouterSignal
 * @typedef {import('./router-records.js').WifiNetwork} WifiNetwork
 * @typedef {import('./router-records.js').ConnectedDevices} ConnectedDevices
 * @typedef {import('./router-records.js').SpeedTestState} SpeedTestState
 * @typedef {import('./router-records.js').DnsSettings} DnsSettings
 */

/**
 * The router's part of the `home` table over the given request.
 * @param {Request} request
 */
export function createRouterOperations(request) {
  return {
    /** @param {Credentials} s @returns {Promise<Router>} */
    router: (s) => request('GET', '/api/portal/router', s),
    /** @param {Credentials} s @returns {Promise<RouterSignal>} */
    routerSignal: (s) => request('GET', '/api/portal/router/signal', s),
    /** @param {Credentials} s @returns {Promise<WifiNetwork[]>} */
    routerWifi: (s) => request('GET', '/api/portal/router/wifi', s),
    /**
     * @param {Credentials} s
     * @param {string} ssid
     * @param {string} password
     * @returns {Promise<Message>}
     */
    setRouterWifi: (s, ssid, password) =>
      request('POST', '/api/portal/router/wifi', { ...s, body: { ssid, password } }),
    /** @param {Credentials} s @returns {Promise<ConnectedDevices>} */
    routerClients: (s) => request('GET', '/api/portal/router/clients', s),
    /** @param {Credentials} s @returns {Promise<Message>} */
    reboot: (s) => request('POST', '/api/portal/router/reboot', s),
    /** @param {Credentials} s @returns {Promise<Message>} */
    startSpeedTest: (s) => request('POST', '/api/portal/router/speedtest', s),
    /** @param {Credentials} s @returns {Promise<SpeedTestState>} */
    speedTest: (s) => request('GET', '/api/portal/router/speedtest', s),
    /** @param {Credentials} s @returns {Promise<DnsSettings>} */
    dns: (s) => request('GET', '/api/portal/dns', s),
    /** @param {Credentials} s @param {DnsSettings} settings @returns {Promise<DnsSettings>} */
    setDns: (s, settings) => request('PUT', '/api/portal/dns', { ...s, body: settings }),
  };
}
