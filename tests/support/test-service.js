// The service API as the test builds reach it: a TLS server on loopback with the
// certificate of the test authority that the test builds (kivaro-test and
// kivaro-test.exe) were made to trust, on the port they were built to call. The host's
// and the Windows program's tests, and the benchmarks, all start their service here.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:https';
import { createSecureServer } from 'node:http2';
import { join } from 'node:path';
import { sleep } from './wait.js';

/**
 * The port and the test authority's folder a build was made with.
 * @param {string} buildFolder the build's folder, ending in "/"
 * @returns {Promise<{port: number, authority: string}>}
 */
export async function testServiceSettings(buildFolder) {
  return JSON.parse(await readFile(join(buildFolder, 'test-service.json'), 'utf8'));
}

/**
 * @typedef {object} TlsServiceOptions
 * @property {string} buildFolder whose test authority signs the certificate
 * @property {number} [port] where to listen; the build's own port unless told, 0 for any
 * @property {boolean} [http2] offer HTTP/2 beside HTTP/1.1; HTTP/1.1 alone otherwise
 * @property {(request: any, response: any) => void} onRequest
 * @property {(session: import('node:http2').ServerHttp2Session) => void} [onSession] each
 *   HTTP/2 connection as it is made
 *
 * @typedef {object} TlsService
 * @property {number} port
 * @property {() => Promise<void>} stop
 */

/**
 * Starts a TLS service on 127.0.0.1. The build's port is fixed, and a previous run's
 * server may still be closing it, so a port in use is tried again for ten seconds.
 * @param {TlsServiceOptions} options
 * @returns {Promise<TlsService>}
 */
export async function startTlsService({ buildFolder, port, http2 = false, onRequest, onSession }) {
  const settings = await testServiceSettings(buildFolder);
  const credentials = {
    key: await readFile(join(settings.authority, 'server-key.pem')),
    cert: await readFile(join(settings.authority, 'server.pem')),
  };
  const server = http2 ? createSecureServer({ allowHTTP1: true, ...credentials }) : createServer(credentials);
  server.on('request', onRequest);
  if (onSession) server.on('session', onSession);
  for (let attempt = 0; ; attempt += 1) {
    try {
      await new Promise((/** @type {(value?: unknown) => void} */ resolve, reject) => {
        server.once('error', reject);
        server.listen(port ?? settings.port, '127.0.0.1', () => {
          server.off('error', reject);
          resolve();
        });
      });
      break;
    } catch (error) {
      if (error.code !== 'EADDRINUSE' || attempt >= 50) throw error;
      await sleep(200);
    }
  }
  const address = server.address();
  return {
    port: typeof address === 'object' && address ? address.port : 0,
    async stop() {
      if ('closeAllConnections' in server) server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

/**
 * The whole body of a request, as text.
 * @param {import('node:stream').Readable} request
 * @returns {Promise<string>}
 */
export async function bodyOf(request) {
  const chunks = [];
  for await (const chunk of request) chunks.push(chunk);
  return Buffer.concat(chunks).toString('utf8');
}

/**
 * @typedef {(method: string, path: string, body?: unknown) => Promise<{status: number, body: string}>} Demo
 *   the demo provider, made with `createDemo`
 */

/**
 * Responds to a request whose body was read as the demo provider does.
 * @param {Demo} demo
 * @param {any} request
 * @param {any} response
 * @param {string} body the request's body
 */
export async function respondAsDemo(demo, request, response, body) {
  const demoResponse = await demo(request.method, request.url, body ? JSON.parse(body) : undefined);
  response.writeHead(demoResponse.status, { 'Content-Type': 'application/json' });
  response.end(demoResponse.body);
}

/**
 * A request handler that responds to every request as the demo provider does.
 * @param {Demo} demo
 */
export function demoResponder(demo) {
  return async (/** @type {any} */ request, /** @type {any} */ response) =>
    respondAsDemo(demo, request, response, await bodyOf(request));
}

/**
 * The host tests' service: each path answered by its route, every request recorded.
 * @param {string} buildFolder
 * @param {Record<string, (request: any, response: any, entry: object) => void>} routes by
 *   the request's whole path, query included
 */
export async function startTestService(buildFolder, routes) {
  const received = [];
  const service = await startTlsService({
    buildFolder,
    onRequest: async (request, response) => {
      const body = await bodyOf(request);
      const entry = { method: request.method, url: request.url, headers: request.headers, body };
      received.push(entry);
      const route = routes[request.url];
      if (route) route(request, response, entry);
      else {
        response.writeHead(404, { 'Content-Type': 'application/json' });
        response.end('{"success":false,"message":"Not found"}');
      }
    },
  });
  return { received, stop: service.stop };
}
