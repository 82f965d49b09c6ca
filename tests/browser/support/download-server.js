// A stand-in for the speed-test service on loopback: an HTTPS server with a throwaway
// certificate whose answers the test writes piece by piece, when it chooses, so the
// page's download arrives at a known pace. Chromium reaches it under the service's own
// host name through a host resolver rule (see `browserArgs`).
import { execFile } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

/**
 * @typedef {object} Download one request of the page, held open until the test ends it
 * @property {string} url path and query as requested
 * @property {import('node:http').IncomingHttpHeaders} headers
 * @property {(bytes: number) => Promise<void>} send writes that many bytes and waits until they are handed on,
 *   or until the connection is gone
 * @property {() => void} end ends the body
 * @property {() => void} cut drops the connection in the middle of the body
 * @property {Promise<void>} closed settles once the answer is over: ended, cut, or
 *   dropped by the page
 */

/** @param {string} folder */
async function throwawayCertificate(folder) {
  const key = join(folder, 'key.pem');
  const cert = join(folder, 'cert.pem');
  await promisify(execFile)('openssl', [
    'req',
    '-x509',
    '-newkey',
    'ec',
    '-pkeyopt',
    'ec_paramgen_curve:prime256v1',
    '-nodes',
    '-keyout',
    key,
    '-out',
    cert,
    '-subj',
    '/CN=localhost',
    '-days',
    '1',
  ]);
  return { key: await readFile(key), cert: await readFile(cert) };
}

/** @param {string} host the outside host name the page asks for, e.g. "speed.cloudflare.com" */
export async function startDownloadServer(host) {
  const folder = await mkdtemp(join(tmpdir(), 'kivaro-download-'));
  const credentials = await throwawayCertificate(folder);
  /** @type {Download[]} */
  const waiting = [];
  /** @type {((download: Download) => void)[]} */
  const takers = [];

  const server = createServer(credentials, (request, response) => {
    // The head leaves with the first piece, as from a server slow to answer.
    response.writeHead(200, { 'access-control-allow-origin': '*', 'content-type': 'application/octet-stream' });
    /** @type {Download} */
    const download = {
      url: request.url ?? '',
      headers: request.headers,
      send: (bytes) =>
        new Promise((resolve) => {
          if (response.write(Buffer.alloc(bytes))) resolve();
          // A page that drops the download takes no more, and the rest never drains.
          else Promise.race([once(response, 'drain'), download.closed]).then(() => resolve());
        }),
      end: () => response.end(),
      cut: () => response.socket?.destroy(),
      closed: once(response, 'close').then(
        () => undefined,
        () => undefined,
      ),
    };
    const taker = takers.shift();
    if (taker) taker(download);
    else waiting.push(download);
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = /** @type {import('node:net').AddressInfo} */ (server.address());

  return {
    /** Chromium switches: the host resolves to this server and its certificate passes. */
    browserArgs: [`--host-resolver-rules=MAP ${host} 127.0.0.1:${port}`, '--ignore-certificate-errors'],

    /** @returns {Promise<Download>} the next request that reaches the server */
    nextDownload() {
      const download = waiting.shift();
      if (download) return Promise.resolve(download);
      return new Promise((resolve) => takers.push(resolve));
    },

    /** Requests that arrived and have not been taken yet. */
    get pending() {
      return waiting.length;
    },

    async stop() {
      server.closeAllConnections();
      server.close();
      await rm(folder, { recursive: true, force: true });
    },
  };
}
