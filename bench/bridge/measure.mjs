// Page calls through the bridge beside the web view's own fetch(), both to one HTTPS
// server on loopback: the test build of kivaro calls through its bridge and relay, and
// WebKitGTK's MiniBrowser, driven alike, fetches the same answer from the same server.
// Each side makes CALLS calls (default 1,000) one after another, then CALLS with 50 in
// flight, the two sides alternating, after a warm-up that is not counted.
// Run under an X display (bench/bridge/run starts Xvfb).
import { buildFolder, kivaroTestBinary, makeHome } from '../../tests/support/kivaro.js';
import { startDriver } from '../../tests/support/webdriver.js';
import { startTlsService } from '../../tests/support/test-service.js';

const calls = Number(process.env.CALLS ?? 1000);
const inFlight = 50;
const warmUp = 100;
const minibrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const answer = JSON.stringify({ success: true, data: { plan: 'Fibre 20', paidTo: '2025-07-01T00:00:00' } });

// The service the test build's relay reaches, on its fixed port; it also serves the
// page from which MiniBrowser fetches, so that both sides ask one origin.
function startService() {
  return startTlsService({
    buildFolder,
    http2: true,
    onRequest: (request, response) => {
      if (request.url.startsWith('/api/bench')) {
        response.writeHead(200, { 'content-type': 'application/json', 'content-length': Buffer.byteLength(answer) });
        response.end(answer);
        return;
      }
      response.writeHead(200, { 'content-type': 'text/html' });
      response.end('<!doctype html><title>fetch</title><p>fetch</p>');
    },
  });
}

// One browser session through its own WebDriver, in a home of its own.
async function openSession(binary, args = [], extraCapabilities = {}) {
  const home = await makeHome();
  const driver = await startDriver({ env: home.env });
  const created = await driver.request('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args }, ...extraCapabilities } },
  });
  const path = `/session/${created.sessionId}`;
  const call = (method, suffix, body) => driver.request(method, path + suffix, body);
  await call('POST', '/timeouts', { script: 600_000 });
  return {
    navigate: (url) => call('POST', '/url', { url }),
    execute: (script, args) => call('POST', '/execute/async', { script, args }),
    async close() {
      await call('DELETE', '').catch(() => {});
      await driver.stop();
      await home.remove();
    },
  };
}

// Runs in the page: `total` calls with `parallel` in flight; each call's time in
// milliseconds, the calls per second and how many failed.
const measureInPage = `
  const [mode, total, parallel] = arguments;
  const done = arguments[arguments.length - 1];
  const call = mode === 'bridge'
    ? () => kivaroHost.commands.call('api', { method: 'GET', path: '/api/bench?n=1',
        headers: { Accept: 'application/json' }, body: null }).then((answer) => answer.status === 200)
    : () => fetch('/api/bench?n=1', { headers: { Accept: 'application/json' } })
        .then(async (answer) => { await answer.text(); return answer.status === 200; });
  const times = [];
  let failed = 0;
  let started = 0;
  const runner = async () => {
    while (started < total) {
      started += 1;
      const began = performance.now();
      const ok = await call().catch(() => false);
      times.push(performance.now() - began);
      if (!ok) failed += 1;
    }
  };
  const began = performance.now();
  Promise.all(Array.from({ length: parallel }, runner)).then(() => {
    const elapsed = performance.now() - began;
    done({ times, failed, rate: total / (elapsed / 1000) });
  });`;

// The web view's clock counts whole milliseconds in these pages, coarser than a call; its
// step is the smallest gap between two different times.
function clockStep(sorted) {
  let step = Infinity;
  for (let index = 1; index < sorted.length; index += 1) {
    const gap = sorted[index] - sorted[index - 1];
    if (gap > 1e-9) step = Math.min(step, gap);
  }
  return step;
}

// A percentile of times read off a clock of that step, interpolated within the step as
// for grouped data (a reading n stands for the times from n - step/2 to n + step/2), so
// that a call of 1.3 ms does not read as 1 ms; the same for both sides.
function percentile(sorted, share, step) {
  const rank = share * sorted.length;
  if (!(step >= 0.5)) return sorted[Math.min(sorted.length - 1, Math.floor(rank))];
  let below = 0;
  for (let index = 0; index < sorted.length; ) {
    let end = index;
    while (end < sorted.length && sorted[end] === sorted[index]) end += 1;
    const count = end - index;
    if (rank < below + count) return sorted[index] - step / 2 + ((rank - below) / count) * step;
    below += count;
    index = end;
  }
  return sorted[sorted.length - 1];
}

function summary(result) {
  const sorted = [...result.times].sort((left, right) => left - right);
  const step = clockStep(sorted);
  return {
    p50: percentile(sorted, 0.5, step),
    p99: percentile(sorted, 0.99, step),
    mean: sorted.reduce((sum, time) => sum + time, 0) / sorted.length,
    step,
    rate: result.rate,
    failed: result.failed,
  };
}

const service = await startService();
const origin = `https://127.0.0.1:${service.port}`;
const sides = {};
try {
  sides.bridge = await openSession(kivaroTestBinary);
  sides.fetch = await openSession(minibrowser, ['--automation'], { acceptInsecureCerts: true });
  await sides.fetch.navigate(`${origin}/bench.html`);

  const results = { bridge: {}, fetch: {} };
  for (const [label, parallel] of [['sequential', 1], [`${inFlight} in flight`, inFlight]]) {
    for (const side of ['bridge', 'fetch']) {
      await sides[side].execute(measureInPage, [side, warmUp, parallel]);
      results[side][label] = summary(await sides[side].execute(measureInPage, [side, calls, parallel]));
    }
  }

  const format = (stats) =>
    `p50 ${stats.p50.toFixed(2)} ms, p99 ${stats.p99.toFixed(2)} ms, mean ${stats.mean.toFixed(2)} ms, ` +
    `${Math.round(stats.rate)} calls/s, ${stats.failed} failed`;
  const step = Math.min(...['bridge', 'fetch'].map((side) => results[side].sequential.step));
  if (step >= 0.5) console.log(`(the pages' clock counts ${step.toFixed(0)} ms steps; percentiles interpolated within them)`);
  for (const label of Object.keys(results.bridge)) {
    console.log(`${label}, ${calls} calls each:`);
    console.log(`  bridge  ${format(results.bridge[label])}`);
    console.log(`  fetch   ${format(results.fetch[label])}`);
  }
  const sequential = results.bridge.sequential;
  const parallel = results.bridge[`${inFlight} in flight`];
  const failed = sequential.failed + parallel.failed;
  console.log(
    `bridge: p50 ${(sequential.p50 / results.fetch.sequential.p50).toFixed(2)} of fetch, ` +
      `p99 ${(parallel.p99 / results.fetch[`${inFlight} in flight`].p99).toFixed(2)} of fetch, ` +
      `${2 * calls} calls, ${failed} failed`,
  );
} finally {
  for (const side of Object.values(sides)) await side.close();
  await service.stop();
}
