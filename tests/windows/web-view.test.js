// kivaro.exe's web view under wine, against the stand-in runtime: the first screen in
// the window, the demo walked through, the bridge and the relay, the navigation rules
// and the shell, a reload with calls in flight, focus, moves, the back keys, process
// failures, permissions, and closing at any moment. Needs an X display (the Windows
// tests run under Xvfb).
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { createDemo } from '../../ui/demo/main.js';
import { ACME, DEMO, HOME } from '../support/fixtures.js';
import { storeScript } from '../support/stored-items.js';
import { bodyOf, respondAsDemo, startTlsService } from '../support/test-service.js';
import { sleep, waitFor } from '../support/wait.js';
import { startStandIn } from './stand-in/driver.js';
import { startKivaro, testProgram } from './support/kivaro-with-stand-in.js';
import { buildFolder, tool, wine } from './support/wine.js';

const artifacts = `${buildFolder}artifacts/`;
const openRecorder = `${buildFolder}host/win32/testing/open_recorder.exe`;

/** The number of colours in a PNG, by ImageMagick. */
async function colours(file) {
  return Number((await tool('identify', ['-format', '%k', file])).toString());
}

/** Screenshots the display until the window shows a page (many colours), or gives up. */
async function screenshotOfPage(file) {
  let seen = 0;
  for (const deadline = Date.now() + 30_000; seen < 64 && Date.now() < deadline;) {
    await tool('import', ['-window', 'root', file]);
    seen = await colours(file);
    if (seen < 64) await sleep(500);
  }
  return seen;
}

/** Waits until the page's heading reads `title`. */
const heading = (page, title) => page.waitForSelector(`#app h1:text-is("${title}")`, { timeout: 20_000 });

/**
 * The service for the test build: the demo provider's answers served over TLS on the
 * port and with the certificate of the test authority that kivaro-test.exe trusts.
 * `hold` delays the answers to the paths it names. `events` lists, in order, each
 * HTTP/2 connection as it is made and each request with the connection it came on.
 */
async function startService(hold = {}) {
  const demo = createDemo({ setTimeout: (action) => action() });
  const received = [];
  /** @type {Array<{ connection: number, request?: string }>} */
  const events = [];
  const connections = new WeakMap();
  let connectionsMade = 0;
  const service = await startTlsService({
    buildFolder,
    http2: true,
    onSession: (session) => {
      connectionsMade += 1;
      connections.set(session, connectionsMade);
      events.push({ connection: connectionsMade });
    },
    onRequest: async (request, response) => {
      if (request.stream) events.push({ connection: connections.get(request.stream.session), request: request.url });
      const body = await bodyOf(request);
      received.push(request.url);
      const [path] = String(request.url).split('?');
      if (hold[path]) {
        await sleep(hold[path].milliseconds);
        response.writeHead(200, { 'Content-Type': 'application/json' });
        response.end(JSON.stringify({ success: true, data: hold[path].data }));
        return;
      }
      await respondAsDemo(demo, request, response, body);
    },
  });
  return { received, events, stop: service.stop };
}

/** Stores a provider and a home session, then reloads into the stored state. */
async function signIn(page, provider) {
  await page.evaluate(storeScript({ provider, home: HOME }));
  await page.reload();
  await page.waitForSelector('#app h1', { timeout: 20_000 });
}

describe('kivaro.exe with the stand-in web view runtime', () => {
  let standIn;
  let recordFolder;
  before(async () => {
    standIn = await startStandIn();
    // The shell hands https addresses to a recorder instead of a browser.
    recordFolder = await mkdtemp(`${tmpdir()}/kivaro-opened-`);
    const command = `"${(await wine(['winepath', '-w', openRecorder])).stdout.trim()}" "%1"`;
    const registered = await wine(['reg', 'add', 'HKCR\\https\\shell\\open\\command', '/ve', '/d', command, '/f']);
    assert.equal(registered.status, 0, registered.stderr);
  });
  after(async () => {
    await standIn?.stop();
    await rm(recordFolder, { recursive: true, force: true });
  });

  test('the demo, from its first screen in the window to the hotspot, then closed', { timeout: 240_000 }, async () => {
    const kivaro = await startKivaro(standIn);
    try {
      const page = await kivaro.firstScreen();
      const pageErrors = [];
      page.on('pageerror', (error) => pageErrors.push(String(error)));
      await mkdir(artifacts, { recursive: true });
      const screenshot = `${artifacts}windows-first-screen.png`;
      assert.ok((await screenshotOfPage(screenshot)) >= 64, `no page painted in the window (${screenshot})`);

      // The keyboard goes to the page from the start.
      assert.ok(kivaro.ours((message) => message.type === 'record' && /MoveFocus$/.test(message.call)).length > 0);

      await page.click('#demo');
      await page.waitForSelector('#f1');
      await page.fill('input[name="who"]', '0002');
      await page.click('#f1 button.btn');
      await page.waitForSelector('#f2');
      await page.fill('input[name="code"]', '907513');
      await page.click('#f2 button.btn:not(.ghost)');
      await heading(page, 'Hi Jane');
      for (const [hash, selector] of [
        ['#/router', '#app h1'],
        ['#/hotspot', '#app h1'],
      ]) {
        await page.evaluate((address) => (location.hash = address), hash);
        await page.waitForFunction((address) => location.hash === address, hash);
        await page.waitForSelector(selector, { timeout: 20_000 });
      }
      assert.deepEqual(pageErrors, []);

      // Every request for the page origin was answered by the program itself.
      const answers = kivaro.ours((message) => message.type === 'decision' && message.event === 'webResourceRequested');
      assert.ok(answers.length > 0);
      assert.deepEqual(
        answers.filter((message) => !message.response),
        [],
      );

      await kivaro.close();
      const ended = await kivaro.exited;
      assert.deepEqual(ended, { status: 0, stderr: '' });
      assert.deepEqual(standIn.violations, []);
      // Every string the web view handed out was freed; the stand-in counts them when the
      // program closes its controller.
      const reports = kivaro.ours((message) => message.type === 'strings');
      assert.ok(reports.length > 0, 'a report of the strings handed out');
      assert.deepEqual(reports.at(-1).outstanding, []);
    } finally {
      await kivaro.remove();
    }
  });

  test(
    'a signed-in home through the program’s own relay, and no answer for an older document',
    { timeout: 240_000 },
    async () => {
      const service = await startService({
        '/api/portal/slow-old': { milliseconds: 1500, data: 'old' },
        '/api/portal/slow-new': { milliseconds: 3500, data: 'new' },
      });
      const kivaro = await startKivaro(standIn, { binary: testProgram });
      try {
        const page = await kivaro.firstScreen();
        await signIn(page, ACME);
        await page.evaluate(() => (location.hash = '#/home'));
        await heading(page, 'Hi Jane');
        assert.ok(
          service.received.some((url) => url.startsWith('/api/portal/me')),
          service.received.join(', '),
        );

        // A call is in flight when the page reloads; the new document's first call has
        // the same number and must get its own answer, not the old one.
        const call = (path) =>
          `kivaroHost.commands.call('api', { method: 'GET', path: '${path}', headers: {}, body: null })`;
        await page.evaluate(`${call('/api/portal/slow-old')}.catch(() => {}); undefined`);
        await page.reload();
        await page.waitForSelector('#app h1', { timeout: 20_000 });
        const answer = await page.evaluate(
          `${call('/api/portal/slow-new')}.then((result) => JSON.parse(result.body).data)`,
        );
        assert.equal(answer, 'new');

        await kivaro.close();
        assert.deepEqual(await kivaro.exited, { status: 0, stderr: '' });
      } finally {
        await kivaro.remove();
        await service.stop();
      }
    },
  );

  test(
    'after a call for a provider the next start connects to the service before the page exists, and the page calls on that connection',
    { timeout: 240_000 },
    async () => {
      const service = await startService();
      const since = (start) => service.events.slice(start);
      const patience = { timeoutMs: 30_000 };
      try {
        const last = await startKivaro(standIn, { binary: testProgram });
        try {
          await signIn(await last.firstScreen(), ACME);
          assert.ok(
            await waitFor(() => service.received.some((url) => url.startsWith('/api/portal/me')), patience),
            'the home screen called nothing',
          );
          await last.close();
          assert.deepEqual(await last.exited, { status: 0, stderr: '' });
        } finally {
          await last.remove();
        }

        // The view is held back as it is being made, so the page cannot call anything.
        const held = await startStandIn({ holdViewCreated: true });
        try {
          const start = service.events.length;
          const next = await startKivaro(held, { binary: testProgram });
          try {
            assert.ok(
              await waitFor(() => since(start).length > 0, patience),
              'no connection while the view was being made',
            );
            const [early] = since(start);
            assert.equal(early.request, undefined);
            held.releaseViewCreated();
            // The provider screen's directory is the page's first call.
            await next.firstScreen();
            assert.ok(
              await waitFor(() => since(start).some((event) => event.request), patience),
              'the page called nothing',
            );
            const first = since(start).find((event) => event.request);
            assert.equal(first?.connection, early.connection, JSON.stringify(since(start)));
            await next.close();
            assert.deepEqual(await next.exited, { status: 0, stderr: '' });
          } finally {
            await next.remove();
          }
        } finally {
          await held.stop();
        }
      } finally {
        await service.stop();
      }
    },
  );

  test(
    'foreign addresses stay out of the view, https ones reach the shell after the handler; downloads and permissions are refused',
    { timeout: 240_000 },
    async () => {
      const record = join(recordFolder, 'opened.txt');
      const kivaro = await startKivaro(standIn, {
        environment: { KIVARO_OPEN_RECORD: (await wine(['winepath', '-w', record])).stdout.trim() },
      });
      try {
        const page = await kivaro.firstScreen();
        const start = page.url();
        await page.evaluate(() => window.open('https://example.com/opened', '_blank'));
        await page.evaluate(() => {
          location.href = 'https://example.com/navigated';
        });
        const opened = async () => (await readFile(record, 'utf8').catch(() => '')).trim().split('\n').filter(Boolean);
        for (const deadline = Date.now() + 30_000; (await opened()).length < 2 && Date.now() < deadline;)
          await sleep(250);
        assert.deepEqual((await opened()).sort(), [
          'https://example.com/navigated\tafter',
          'https://example.com/opened\tafter',
        ]);
        assert.equal(page.url(), start, 'the view stays on the page');
        assert.deepEqual(standIn.violations, []);

        // A window move reaches the web view, for its pop-ups.
        const before = kivaro.ours((message) => /NotifyParentWindowPositionChanged$/.test(message.call ?? '')).length;
        await kivaro.move();
        await kivaro.waitFor(
          (message) =>
            /NotifyParentWindowPositionChanged$/.test(message.call ?? '') &&
            kivaro.ours((seen) => /NotifyParentWindowPositionChanged$/.test(seen.call ?? '')).length > before,
        );

        // Every download is cancelled.
        await page.evaluate(() => {
          const link = document.createElement('a');
          link.href = '/app.css';
          link.download = 'app.css';
          document.body.append(link);
          link.click();
          link.remove();
        });
        await kivaro.waitFor(
          (message) => message.type === 'decision' && message.event === 'downloadStarting' && message.cancel === true,
        );

        // Every permission is refused.
        for (const kind of ['CAMERA', 'GEOLOCATION', 'NOTIFICATIONS', 'CLIPBOARD_READ']) {
          assert.equal(await standIn.requestPermission(kind, start), 'DENY', kind);
        }
      } finally {
        await kivaro.remove();
      }
    },
  );

  test('Escape, Alt+Left and the mouse Back button take the page back', { timeout: 240_000 }, async () => {
    const kivaro = await startKivaro(standIn);
    try {
      const page = await kivaro.firstScreen();
      await signIn(page, DEMO);
      const cdp = await page.context().newCDPSession(page);
      const presses = {
        Escape: () => page.keyboard.press('Escape'),
        'Alt+Left': () => page.keyboard.press('Alt+ArrowLeft'),
        'the mouse Back button': async () => {
          for (const type of ['mousePressed', 'mouseReleased']) {
            await cdp.send('Input.dispatchMouseEvent', { type, x: 5, y: 5, button: 'back', clickCount: 1 });
          }
        },
      };
      for (const [input, from, title, to] of [
        ['Alt+Left', '#/pay', 'Renew', '#/home'],
        ['the mouse Back button', '#/plans', 'Change plan', '#/home'],
        ['Escape', '#/ticket', 'Report a problem', '#/help'],
      ]) {
        await page.evaluate((address) => (location.hash = address), from);
        await heading(page, title);
        await presses[input]();
        await page.waitForFunction((address) => location.hash === address, to, { timeout: 10_000 });
      }
    } finally {
      await kivaro.remove();
    }
  });

  test(
    'a page process that ended brings the start page back; a browser process that ended stops the program',
    { timeout: 240_000 },
    async () => {
      const kivaro = await startKivaro(standIn);
      try {
        await kivaro.firstScreen();
        const navigations = () => kivaro.ours((message) => message.type === 'navigate');
        const start = navigations()[0].uri;
        const before = navigations().length;
        await standIn.endPageProcess();
        // The stand-in's page cannot come back from its crash; what counts is that the
        // program asked for the start page again.
        await kivaro.waitFor(() => navigations().length > before);
        assert.equal(navigations().at(-1).uri, start);

        await standIn.endBrowserProcess();
        const ended = await kivaro.exited;
        assert.notEqual(ended.status, 0);
        assert.match(ended.stderr, /^error while running Kivaro: the web view's browser process ended/);
      } finally {
        await kivaro.remove();
      }
    },
  );

  test('closing while the web view is being created ends cleanly', { timeout: 240_000 }, async () => {
    const held = await startStandIn({ holdViewCreated: true });
    const kivaro = await startKivaro(held);
    try {
      await kivaro.waitFor((message) => message.type === 'createView', 60_000);
      await kivaro.close();
      held.releaseViewCreated();
      assert.deepEqual(await kivaro.exited, { status: 0, stderr: '' });
      assert.deepEqual(
        kivaro.ours((message) => message.type === 'navigate'),
        [],
      );
      assert.deepEqual(held.violations, []);
    } finally {
      await kivaro.remove();
      await held.stop();
    }
  });
});
