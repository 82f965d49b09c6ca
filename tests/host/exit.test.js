// The end of the program: closing the window ends the process promptly with status 0
// whatever is in flight: a host-name lookup that never answers, a page still loading.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { patient, waitFor } from '../support/wait.js';
import { homeBehindProxy, queriesFor, startSilentNameServer } from './support/silent-name-server.js';
import { startDriver, startSession } from '../support/webdriver.js';

// The relay reaches the service through this proxy, so a call starts with a lookup of its name.
const proxyName = 'proxy.kivaro-lookup.test';

let nameServer;
let home;
let driver;
let session;

before(async () => {
  nameServer = await startSilentNameServer();
  home = await homeBehindProxy(nameServer, proxyName);
  driver = await startDriver({ env: home.env });
  session = await startSession(driver, home.launcher);
});

after(async () => {
  await session?.end().catch(() => {});
  await driver?.stop();
  await nameServer?.stop();
  await home?.remove();
});

test('closing the window while a call waits for a name lookup ends the process within 2 s with status 0', async () => {
  await session.execute(
    "kivaroHost.commands.call('api', { method: 'GET', path: '/api/portal/me', headers: {}, body: null }).catch(() => {})",
  );
  const looked = await waitFor(() => queriesFor(nameServer, proxyName) > 0);
  assert.ok(looked, 'the call never asked the name server for the proxy');

  const closedAt = Date.now();
  await session.closeWindow().catch(() => {});
  const status = await home.exitStatus({ timeoutMs: patient(5000) });
  const elapsed = Date.now() - closedAt;
  assert.equal(status, 0);
  assert.ok(elapsed < patient(2000), `the process took ${elapsed} ms to end`);
  await session.end().catch(() => {});
  session = undefined;
});

test('closing the window while the page loads ends the process with status 0', async () => {
  await home.forgetExitStatus();
  session = await startSession(driver, home.launcher);
  await session.execute('setTimeout(() => location.reload(), 0)');
  await session.closeWindow().catch(() => {});
  assert.equal(await home.exitStatus(), 0);
  await session.end().catch(() => {});
  session = undefined;
});
