// The end of the program: closing the window ends the process promptly with status 0
// whatever is in flight: a host-name lookup that never answers, a page still loading.
import assert from 'node:assert/strict';
import { createSocket } from 'node:dgram';
import { after, before, test } from 'node:test';
import { makeHome, patient, waitFor } from './support/kivaro.js';
import { startDriver, startSession } from './support/webdriver.js';

// A name server on a loopback address of its own that reads every query and answers none.
async function startSilentNameServer() {
  const address = `127.53.${1 + Math.floor(Math.random() * 250)}.${1 + Math.floor(Math.random() * 250)}`;
  const socket = createSocket('udp4');
  const queries = [];
  socket.on('message', (message) => queries.push(message));
  await new Promise((resolve, reject) => {
    socket.once('error', reject);
    socket.bind(53, address, () => resolve(undefined));
  });
  return { address, queries, stop: () => new Promise((resolve) => socket.close(() => resolve(undefined))) };
}

// The relay reaches the service through this proxy, so a call starts with a lookup of its name.
const proxyName = 'proxy.kivaro-lookup.test';
// DNS names travel as length-prefixed labels.
const asLabels = (name) =>
  Buffer.concat(name.split('.').map((label) => Buffer.from(String.fromCharCode(label.length) + label)));

let nameServer;
let home;
let driver;
let session;

before(async () => {
  nameServer = await startSilentNameServer();
  home = await makeHome({
    resolvConf: `nameserver ${nameServer.address}\noptions timeout:30 attempts:3\n`,
    env: {
      https_proxy: `http://${proxyName}:3128`,
      HTTPS_PROXY: `http://${proxyName}:3128`,
      no_proxy: '',
      NO_PROXY: '',
    },
  });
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
  const looked = await waitFor(() => nameServer.queries.some((query) => query.includes(asLabels(proxyName))));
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
