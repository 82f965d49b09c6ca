// The service API for the test build: a TLS server on loopback, on the port and
// with the certificate of the test authority that kivaro-test was built to trust.
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:https';
import { join } from 'node:path';
import { buildFolder } from './kivaro.js';

export async function startTestService(routes) {
  const { port, authority } = JSON.parse(await readFile(join(buildFolder, 'test-service.json'), 'utf8'));
  const received = [];
  const server = createServer({
    key: await readFile(join(authority, 'server-key.pem')),
    cert: await readFile(join(authority, 'server.pem')),
  });
  server.on('request', (request, response) => {
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.on('end', () => {
      const entry = {
        method: request.method,
        url: request.url,
        headers: request.headers,
        body: Buffer.concat(chunks).toString('utf8'),
      };
      received.push(entry);
      const route = routes[request.url];
      if (route) route(request, response, entry);
      else {
        response.writeHead(404, { 'Content-Type': 'application/json' });
        response.end('{"success":false,"message":"Not found"}');
      }
    });
  });
  // The port is fixed at build time; a previous run's server may still be closing.
  for (let attempt = 0; ; attempt += 1) {
    try {
      await new Promise((/** @type {(value?: unknown) => void} */ resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
          server.off('error', reject);
          resolve();
        });
      });
      break;
    } catch (error) {
      if (error.code !== 'EADDRINUSE' || attempt >= 50) throw error;
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
  }
  return {
    received,
    async stop() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}
