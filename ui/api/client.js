// A service client: the transport, the request over it, and the operations over the request.
import { demoFetch, demoPayments, demoSpeedTests } from '../demo/main.js';
import { createTransport } from './transport.js';
import { createRequest } from './request.js';
import { createProviders } from './providers.js';
import { createHomeOperations } from './home.js';
import { createHotspotOperations } from './hotspot.js';

// The page reaches the demo provider only through the service client; the demo line's
// past speed tests and payments are the things of it the page shows beside its
// responses, since the page, not the provider, keeps speed results and payments.
export { demoPayments, demoSpeedTests };

/** @typedef {import('./transport.js').Bridge} Bridge */
/** @typedef {import('./transport.js').RawResponse} RawResponse */

/**
 * What the service client works with, each part given for tests and otherwise the
 * page's own: the host's bridge (present inside the native host, which installs it
 * before any script runs, so one look at creation decides the transport), the
 * same-origin transport, whether the web view believes it is online, and the demo
 * provider.
 * @typedef {object} ServiceWorld
 * @property {Bridge} [bridge]
 * @property {(address: string, init: RequestInit) => Promise<{status: number, text: () => Promise<string>}>} [fetch]
 * @property {() => boolean} [online]
 * @property {(method: string, path: string, body?: unknown, token?: string) => Promise<RawResponse>} [demo]
 */

/**
 * A service client over the world it is given.
 * @param {ServiceWorld} [world]
 */
export function createServiceClient({
  bridge = /** @type {{kivaroHost?: Bridge}} */ (globalThis).kivaroHost,
  fetch = (address, init) => globalThis.fetch(address, init),
  online = () => globalThis.navigator?.onLine !== false,
  demo = demoFetch,
} = {}) {
  const request = createRequest(createTransport({ bridge, fetch, demo }), online);
  return {
    request,
    ...createProviders(request),
    home: createHomeOperations(request),
    hotspot: createHotspotOperations(request),
  };
}
