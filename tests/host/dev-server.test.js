// The development server as the page's browser tests use it: the same files,
// lookup and policy as inside the app, and a dropped connection when the relay fails.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';
import { join } from 'node:path';
import { startDevServer } from '../support/dev-server.js';
import { buildFolder } from '../support/kivaro.js';
import { startTestService } from '../support/test-service.js';

const policy =
  "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self' data: https:; font-src 'self'; connect-src 'self' https://speed.cloudflare.com; " +
  "object-src 'none'; base-uri 'none'; frame-src 'none'; form-action 'none'; frame-ancestors 'none'";

let server;
before(async () => {
  server = await startDevServer();
});
after(async () => {
  await server?.stop();
});

// The page as it ships: the built page folder, with the bundled app.js.
const pageFile = (path) => readFile(join(buildFolder, 'page', path));

test('every path is answered by the lookup rules with its content type and the policy on HTML', async () => {
  const cases = [
    ['/', '/index.html', 'text/html'],
    ['/no-such-file.js', '/index.html', 'text/html'],
    ['/app.css', '/app.css', 'text/css'],
    ['/app.js', '/app.js', 'text/javascript'],
    ['/img/kivaro-logo-icon-ink.svg', '/img/kivaro-logo-icon-ink.svg', 'image/svg+xml'],
    ['/fonts/Inter.woff2', '/fonts/Inter.woff2', 'font/woff2'],
  ];
  for (const [request, file, type] of cases) {
    const response = await fetch(server.origin + request);
    assert.equal(response.status, 200, request);
    assert.equal(response.headers.get('content-type'), type, request);
    const isHtml = type === 'text/html';
    assert.equal(response.headers.get('content-security-policy'), isHtml ? policy : null, request);
    assert.deepEqual(Buffer.from(await response.arrayBuffer()), await pageFile(file), request);
  }
});

test('a refused service path is a transport failure, not an answer', async () => {
  await assert.rejects(fetch(server.origin + '/api/admin'), TypeError);
});

test('"/api" + a service path travels through the relay to the service and back', async () => {
  const service = await startTestService(buildFolder, {
    '/api/portal/plans?q=a%20b': (request, response) => {
      response.writeHead(200, { 'Content-Type': 'application/json' });
      response.end('{"success":true,"data":[]}');
    },
  });
  const testServer = await startDevServer({ binary: join(buildFolder, 'host/devserver/kivaro-dev-test') });
  try {
    const answer = await fetch(testServer.origin + '/api/api/portal/plans?q=a%20b', {
      headers: { Authorization: 'Bearer t', 'X-Tenant-Code': 'FIBRE', Cookie: 'a=b' },
    });
    assert.equal(answer.status, 200);
    assert.equal(await answer.text(), '{"success":true,"data":[]}');
    const seen = service.received.at(-1);
    assert.equal(seen.headers['user-agent'], 'Kivaro-App/0.1.4');
    assert.equal(seen.headers.authorization, 'Bearer t');
    assert.equal(seen.headers['x-tenant-code'], 'FIBRE');
    assert.equal(seen.headers.cookie, undefined);

    const posted = await fetch(testServer.origin + '/api/api/portal/pay', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: '{"phone":"254700000000"}',
    });
    assert.equal(posted.status, 404);
    assert.equal(service.received.at(-1).body, '{"phone":"254700000000"}');

    await assert.rejects(fetch(testServer.origin + '/api/api//portal/me'), TypeError);
  } finally {
    await testServer.stop();
    await service.stop();
  }
});

test('PORT chooses the port and the address is on loopback', () => {
  assert.match(server.origin, /^http:\/\/127\.0\.0\.1:\d+$/);
  assert.equal(new URL(server.origin).port, String(server.port));
});
