// The connection the program opens while its window starts, when the page's latest call
// of the last run was made for a provider: it starts before the page calls anything,
// never after a call for no provider or for the demo provider, and a window closed while
// it waits ends the program promptly. The relay reaches the service through a proxy whose
// name a silent name server never resolves, so each connection shows as a name query.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { ACME, DEMO } from '../support/fixtures.js';
import { storeScript } from '../support/stored-items.js';
import { patient, waitFor } from '../support/wait.js';
import { homeBehindProxy, queriesFor, startSilentNameServer } from './support/silent-name-server.js';
import { startDriver, startSession } from '../support/webdriver.js';

const proxyName = 'proxy.kivaro-early.test';

let nameServer;
let home;
let driver;

before(async () => {
  nameServer = await startSilentNameServer();
  home = await homeBehindProxy(nameServer, proxyName);
  driver = await startDriver({ env: home.env });
});

after(async () => {
  await driver?.stop();
  await nameServer?.stop();
  await home?.remove();
});

const lookups = () => queriesFor(nameServer, proxyName);

/** @param {Record<string, string>} headers */
const callScript = (headers) =>
  `kivaroHost.commands.call('api', { method: 'GET', path: '/api/portal/me', headers: ${JSON.stringify(
    headers,
  )}, body: null }).catch(() => {})`;

// The next start shows the provider's sign-in screen, which calls nothing by itself.
/** @param {object} provider */
const choose = (provider) => storeScript({ provider });

// One run of the program: `during` gets the session and the lookups counted before it started.
async function run(during) {
  await home.forgetExitStatus();
  const before = lookups();
  const session = await startSession(driver, home.launcher);
  try {
    await during(session, before);
  } finally {
    await session.closeWindow().catch(() => {});
    await session.end().catch(() => {});
  }
}

test('after a call for a provider the next start connects before the page calls, and closing it ends promptly', async () => {
  await run(async (session, before) => {
    await session.execute(choose(ACME));
    await session.execute(callScript({ 'X-Tenant-Code': 'ACME' }));
    assert.ok(await waitFor(() => lookups() > before), 'the call never looked the proxy up');
  });
  assert.equal(await home.exitStatus(), 0);

  await run(async (session, before) => {
    assert.ok(await waitFor(() => lookups() > before), 'the start never looked the proxy up');
    const closedAt = Date.now();
    await session.closeWindow().catch(() => {});
    assert.equal(await home.exitStatus({ timeoutMs: patient(5000) }), 0);
    const elapsed = Date.now() - closedAt;
    assert.ok(elapsed < patient(2000), `the process took ${elapsed} ms to end`);
  });
});

test('after a call for no provider or for the demo provider the next start connects nowhere', async () => {
  for (const headers of [{}, { 'X-Tenant-Code': 'DEMO' }]) {
    await run(async (session) => {
      await session.execute(choose(DEMO));
      await session.execute(callScript({ 'X-Tenant-Code': 'ACME' }));
      await session.execute(callScript(headers));
    });
    await run(async (session, before) => {
      // The early connection starts before the window; by the time the page answers, its
      // lookup has long gone out.
      await session.execute('return document.readyState');
      assert.equal(
        await waitFor(() => lookups() > before, { timeoutMs: patient(1500) }),
        false,
        JSON.stringify(headers),
      );
    });
  }
});
