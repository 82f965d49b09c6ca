// Time to the home screen with the service 0 ms and 100 ms of round trip away. The
// service answers as the demo provider does, without its pause; a delaying relay on the
// test build's fixed service port forwards each chunk after half the round trip.
// Run under an X display (bench/home-rtt/run starts Xvfb).
import { createSecureServer } from 'node:http2';
import { createServer as createTcpServer, connect } from 'node:net';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { createDemo } from '../../ui/demo/main.js';
import { ACME, HOME } from '../../tests/browser/support/fixtures.js';
import { buildFolder, kivaroTestBinary, makeHome } from '../../tests/host/support/kivaro.js';
import { startDriver, startSession } from '../../tests/host/support/webdriver.js';

const rounds = Number(process.env.RUNS ?? 9);
const roundTrips = [0, 100];
const demo = createDemo({ setTimeout: (action) => action() });

// The service itself, on a port of its own, speaking HTTP/2 over TLS with the test authority's
// certificate for the address the program asks for.
async function startService(authority) {
  const server = createSecureServer({
    allowHTTP1: true,
    key: await readFile(join(authority, 'server-key.pem')),
    cert: await readFile(join(authority, 'server.pem')),
  });
  server.on('request', (request, response) => {
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.on('end', async () => {
      const text = Buffer.concat(chunks).toString('utf8');
      const answer = await demo(request.method, request.url, text ? JSON.parse(text) : undefined);
      response.writeHead(answer.status, { 'Content-Type': 'application/json' });
      response.end(answer.body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

// Forwards connections from `port` to the service, each chunk in either direction after
// `delay.oneWay` milliseconds (timers of one length fire in order, so bytes stay in order).
async function startDelayingRelay(port, servicePort, delay) {
  const later = (action) => (delay.oneWay ? setTimeout(action, delay.oneWay) : action());
  const sockets = new Set();
  const relay = createTcpServer((client) => {
    const service = connect(servicePort, '127.0.0.1');
    for (const [from, to] of [
      [client, service],
      [service, client],
    ]) {
      sockets.add(from);
      from.on('data', (chunk) => later(() => to.destroyed || to.write(chunk)));
      from.on('end', () => later(() => to.end()));
      from.on('error', () => to.destroy());
      from.on('close', () => sockets.delete(from));
    }
  });
  await new Promise((resolve, reject) => {
    relay.once('error', reject);
    relay.listen(port, '127.0.0.1', resolve);
  });
  return {
    // Each run starts with no connection open, as a freshly started program would.
    dropConnections: () => sockets.forEach((socket) => socket.destroy()),
    stop: () => new Promise((resolve) => relay.close(resolve)),
  };
}

// Waits in the page until the home screen shows the plan; answers the page's clock then.
const homeReady = `
  const [plan, done] = [arguments[0], arguments[arguments.length - 1]];
  const ready = () => document.querySelector('main')?.textContent.includes(plan);
  if (ready()) return done(performance.now());
  new MutationObserver((changes, observer) => {
    if (ready()) { observer.disconnect(); done(performance.now()); }
  }).observe(document, { subtree: true, childList: true, characterData: true });`;

const median = (values) => [...values].sort((left, right) => left - right)[Math.floor((values.length - 1) / 2)];

const { port, authority } = JSON.parse(await readFile(join(buildFolder, 'test-service.json'), 'utf8'));
const plan = JSON.parse((await demo('GET', '/api/portal/me')).body).data.planName;
const service = await startService(authority);
const delay = { oneWay: 0 };
const relay = await startDelayingRelay(port, service.address().port, delay);
const home = await makeHome();
const driver = await startDriver({ env: home.env });
const results = Object.fromEntries(roundTrips.map((rtt) => [rtt, { page: [], wall: [] }]));
try {
  // Signed in once; every later start finds the session in the web view's storage.
  const first = await startSession(driver, kivaroTestBinary);
  await first.execute(
    `localStorage.setItem('kiv.provider', arguments[0]); localStorage.setItem('kiv.home', arguments[1]);`,
    [JSON.stringify(ACME), JSON.stringify(HOME)],
  );
  await first.end();

  for (let round = 0; round <= rounds; round += 1) {
    for (const rtt of roundTrips) {
      delay.oneWay = rtt / 2;
      relay.dropConnections();
      const began = performance.now();
      const session = await startSession(driver, kivaroTestBinary);
      await session.setTimeouts({ script: 30_000 });
      const pageTime = await session.executeAsync(homeReady, [plan]);
      const wall = performance.now() - began;
      await session.end();
      // The first round warms the caches and is not counted.
      if (round > 0) {
        results[rtt].page.push(pageTime);
        results[rtt].wall.push(wall);
      }
    }
  }
} finally {
  await driver.stop();
  await home.remove();
  await relay.stop();
  service.close();
}

console.log(
  `home screen ready, median of ${rounds} rounds (page: from the start of the page's load; start: from asking for the window):`,
);
for (const rtt of roundTrips) {
  const { page, wall } = results[rtt];
  console.log(
    `  ${String(rtt).padStart(3)} ms round trip: page ${median(page).toFixed(0)} ms, start ${median(wall).toFixed(0)} ms  (page runs: ${page.map((time) => time.toFixed(0)).join(' ')})`,
  );
}
const [fast, slow] = roundTrips.map((rtt) => median(results[rtt].page));
console.log(
  `home-rtt: ${(slow - fast).toFixed(0)} ms more at 100 ms round trip, ${((slow - fast) / 100).toFixed(1)} round trips`,
);
