// Time to the home screen with the service 0 ms and 100 ms of round trip away, with and
// without the answers a previous run left, and with the service unreachable. The service
// answers as the demo provider does, without its pause; a delaying relay on the test
// build's fixed service port forwards each chunk after half the round trip, and holds a
// new connection's first bytes for one more round trip, the TCP handshake's.
// Run under an X display (bench/home-rtt/run starts Xvfb).
import { createServer as createTcpServer, connect } from 'node:net';
import { readFile } from 'node:fs/promises';
import { createDemo } from '../../ui/demo/main.js';
import { ACME, HOME } from '../../tests/support/fixtures.js';
import { buildFolder, kivaroTestBinary, makeHome } from '../../tests/support/kivaro.js';
import { startDriver, startSession } from '../../tests/support/webdriver.js';
import { storeScript } from '../../tests/support/stored-items.js';
import { demoResponder, startTlsService, testServiceSettings } from '../../tests/support/test-service.js';

const rounds = Number(process.env.RUNS ?? 9);
const roundTrips = [0, 100];
const demo = createDemo({ setTimeout: (action) => action() });
// The page's own state; any other key it stores is a last-known answer.
const stateKeys = ['kiv.provider', 'kiv.home', 'kiv.wifi', 'kiv.config'];
// How long a run waits for a screen it may never draw (the offline screen of a page
// that has none).
const patience = 8000;

// The service itself, on a port of its own, speaking HTTP/2 over TLS with the test
// authority's certificate for the address the program asks for.
const startService = () => startTlsService({ buildFolder, port: 0, http2: true, onRequest: demoResponder(demo) });

// Forwards connections from `port` to the service, each chunk in either direction after
// `network.oneWay` milliseconds. Nothing of a connection reaches the service before its
// handshake's round trip is over; each direction keeps its order. While
// `network.unreachable`, connections are refused. Counts the connections in
// `network.connections`.
async function startDelayingRelay(port, servicePort, network) {
  const sockets = new Set();
  const relay = createTcpServer((client) => {
    network.connections += 1;
    if (network.unreachable) {
      client.resetAndDestroy();
      return;
    }
    const connected = performance.now();
    const service = connect(servicePort, '127.0.0.1');
    const directions = [
      { from: client, to: service, earliest: connected + 2 * network.oneWay },
      { from: service, to: client, earliest: 0 },
    ];
    for (const direction of directions) {
      const { from, to } = direction;
      let last = 0;
      // Forwards `action` after the delay, never before what came before it.
      const later = (action) => {
        const due = Math.max(performance.now(), direction.earliest) + network.oneWay;
        last = Math.max(last, due);
        const wait = last - performance.now();
        if (wait <= 0) action();
        else setTimeout(action, wait);
      };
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

// Watches the page from its start: when the plan was first shown from last-known answers
// (an element marked data-last-known on screen), when it was first shown from fresh ones
// (none left), and when the offline mark appeared; answers the page's clock for each once
// the run's last screen is in, or after `patience`.
const watchHome = `
  const [plan, last, patience, done] = arguments;
  const seen = {};
  const finish = () => { observer.disconnect(); clearTimeout(timer); done(seen); };
  const look = () => {
    const now = performance.now();
    const shown = document.querySelector('main')?.textContent.includes(plan) ?? false;
    const lastKnown = document.querySelector('[data-last-known]') !== null;
    if (shown && lastKnown) seen.lastKnown ??= now;
    if (shown && !lastKnown) seen.fresh ??= now;
    if (document.querySelector('[data-offline]') !== null) seen.offline ??= now;
    if (seen[last] !== undefined) finish();
  };
  const observer = new MutationObserver(look);
  const timer = setTimeout(finish, patience);
  observer.observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
  look();`;

const forgetLastKnown = `
  for (const key of Object.keys(localStorage)) {
    if (!arguments[0].includes(key)) localStorage.removeItem(key);
  }`;

const median = (values) =>
  values.length === 0
    ? undefined
    : [...values].sort((left, right) => left - right)[Math.floor((values.length - 1) / 2)];

const { port } = await testServiceSettings(buildFolder);
const plan = JSON.parse((await demo('GET', '/api/portal/me')).body).data.planName;
const service = await startService();
const network = { oneWay: 0, unreachable: false, connections: 0 };
const relay = await startDelayingRelay(port, service.port, network);
// Two profiles, each signed in at a provider: one keeps what the page stores of its
// answers, the other has it taken away after every run.
const profiles = { fresh: { cached: false }, cached: { cached: true } };
for (const profile of Object.values(profiles)) {
  profile.home = await makeHome();
  profile.driver = await startDriver({ env: profile.home.env });
}
const cases = [
  ...roundTrips.flatMap((rtt) => [
    { name: `fresh ${rtt}`, rtt, profile: profiles.fresh, last: 'fresh' },
    { name: `cached ${rtt}`, rtt, profile: profiles.cached, last: 'fresh' },
  ]),
  { name: 'offline', rtt: 100, profile: profiles.cached, last: 'offline', unreachable: true },
];
const results = Object.fromEntries(cases.map(({ name }) => [name, []]));
let load = '';

async function run({ rtt, profile, last, unreachable = false }) {
  network.oneWay = rtt / 2;
  network.unreachable = unreachable;
  relay.dropConnections();
  network.connections = 0;
  const session = await startSession(profile.driver, kivaroTestBinary);
  await session.setTimeouts({ script: patience + 5000 });
  const seen = await session.executeAsync(watchHome, [plan, last, patience]);
  if (!profile.cached) await session.execute(forgetLastKnown, [stateKeys]);
  await session.end();
  return { ...seen, connections: network.connections };
}

try {
  for (const { driver } of Object.values(profiles)) {
    // Signed in once; every later start finds the session in the web view's storage.
    const first = await startSession(driver, kivaroTestBinary);
    await first.execute(storeScript({ provider: ACME, home: HOME }));
    await first.end();
  }
  // The first round warms the caches, stores the cached profile's answers and leaves
  // both profiles the note of a provider's calls; it is not counted.
  for (let round = 0; round <= rounds; round += 1) {
    for (const measured of cases) {
      const seen = await run(measured);
      if (round > 0) results[measured.name].push(seen);
    }
  }
  load = (await readFile('/proc/loadavg', 'utf8')).split(' ').slice(0, 3).join(' ');
} finally {
  for (const { driver, home } of Object.values(profiles)) {
    await driver?.stop();
    await home?.remove();
  }
  await relay.stop();
  await service.stop();
}

// The median of one moment over a case's runs, or undefined unless every run saw it.
function moment(name, key) {
  const times = results[name].map((seen) => seen[key]);
  return times.every((time) => time !== undefined) ? median(times) : undefined;
}
const shown = (time) => (time === undefined ? 'not seen' : `${time.toFixed(0)} ms`);

console.log(`home screen, median of ${rounds} rounds, on the page's clock (load average at the end: ${load}):`);
for (const { name } of cases) {
  const runs = results[name];
  const row = ['lastKnown', 'fresh', 'offline']
    .filter((key) => runs.some((seen) => seen[key] !== undefined))
    .map((key) => `${key} ${shown(moment(name, key))} (${runs.map((seen) => seen[key]?.toFixed(0) ?? '-').join(' ')})`);
  const connections = runs.map((seen) => seen.connections).join(' ');
  console.log(`  ${name.padEnd(10)} ${row.join(', ') || 'nothing seen'}; connections per start: ${connections}`);
}

const [fast, slow] = roundTrips.map((rtt) => moment(`fresh ${rtt}`, 'fresh'));
const cached = moment('cached 100', 'lastKnown');
const offline = moment('offline', 'offline');
const roundTripsLater = (time) => `${time - fast >= 0 ? '+' : ''}${((time - fast) / 100).toFixed(1)} round trips`;
const parts = [
  `fresh ${fast === undefined || slow === undefined ? 'not measured' : roundTripsLater(slow)}`,
  `cached ${cached === undefined ? 'not measured (no last-known screen drawn)' : roundTripsLater(cached)}`,
  `offline ${offline === undefined ? 'not measured (no offline screen drawn)' : `${offline.toFixed(0)} ms`}`,
];
console.log(`home-rtt: ${parts.join(', ')}`);
