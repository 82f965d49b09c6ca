// The host in a real window under Xvfb, driven through WebKitWebDriver: the window,
// the page under its policy, the bridge, the opener, the navigation rules, exit and
// the page's local storage across a restart.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:http';
import { mkdir, readFile, readdir, writeFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';
import { buildFolder, kivaroTestBinary, makeHome } from '../support/kivaro.js';
import { sleep, waitFor } from '../support/wait.js';
import { startTestService } from '../support/test-service.js';
import { startDriver, startSession } from '../support/webdriver.js';

const policy =
  "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self' data: https:; font-src 'self'; connect-src 'self' https://speed.cloudflare.com; " +
  "object-src 'none'; base-uri 'none'; frame-src 'none'; form-action 'none'";

// Runs an async function in the page and returns what it settles with.
const inPage = (session, body, args = []) =>
  session.executeAsync(
    `const done = arguments[arguments.length - 1];
     (async (...args) => { ${body} })(...Array.from(arguments).slice(0, -1))
       .then((value) => done({ value }), (error) => done({ error: String(error?.message ?? error) }));`,
    args,
  );

describe('kivaro in a real window', () => {
  let home;
  let driver;
  let session;
  let service;
  let foreign;
  const foreignRequests = [];
  let releaseHanging;

  before(async () => {
    home = await makeHome();
    service = await startTestService(buildFolder, {
      '/api/portal/me': (request, response) => {
        response.writeHead(200, { 'Content-Type': 'application/json' });
        response.end('{"success":true,"data":{"username":"jane"}}');
      },
      '/api/portal/hang': (request, response) => {
        releaseHanging = () => response.destroy();
      },
    });
    foreign = createServer((request, response) => {
      foreignRequests.push(request.url);
      response.end('<p>foreign</p>');
    });
    await new Promise((resolve) => foreign.listen(0, '127.0.0.1', resolve));
    driver = await startDriver({ env: home.env });
    session = await startSession(driver, home.launcher);
    await session.setTimeouts({ script: 30_000 });
  });

  after(async () => {
    releaseHanging?.();
    await session?.end().catch(() => {});
    await driver?.stop();
    await service?.stop();
    foreign?.closeAllConnections();
    await new Promise((/** @type {(value?: unknown) => void} */ resolve) => foreign?.close(resolve) ?? resolve());
    await home?.remove();
  });

  test('the window opens centred at 420 by 860 and cannot be made smaller than 360 by 600', async () => {
    const rect = await session.windowRect();
    assert.equal(rect.width, 420);
    assert.equal(rect.height, 860);
    const screen = await session.execute('return [screen.width, screen.height]');
    assert.ok(Math.abs(rect.x - (screen[0] - 420) / 2) <= 1, `x ${rect.x} on ${screen}`);
    assert.ok(Math.abs(rect.y - (screen[1] - 860) / 2) <= 1, `y ${rect.y} on ${screen}`);
    assert.deepEqual(await session.execute('return [innerWidth, innerHeight]'), [420, 860]);

    await session.setWindowRect({ width: 200, height: 300 });
    const shrunk = await session.windowRect();
    assert.deepEqual([shrunk.width, shrunk.height], [360, 600]);
    await session.setWindowRect({ width: 900, height: 1000 });
    const grown = await session.windowRect();
    assert.deepEqual([grown.width, grown.height], [900, 1000]);
    await session.setWindowRect({ width: 420, height: 860 });
  });

  test('the first screen is drawn from the page origin and saved as an artifact', async () => {
    assert.equal(await session.url(), 'kivaro://localhost/index.html');
    assert.equal(await session.title(), 'Kivaro');
    await sleep(500);
    const png = Buffer.from(await session.screenshot(), 'base64');
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    const folder = new URL('../../artifacts/', import.meta.url);
    await mkdir(folder, { recursive: true });
    await writeFile(new URL('host-first-screen.png', folder), png);
  });

  test('the web process runs inside the sandbox', async () => {
    // Every process's parent and name, from the system's process table.
    const processes = new Map();
    for (const entry of await readdir('/proc')) {
      if (!/^\d+$/.test(entry)) continue;
      try {
        const stat = await readFile(`/proc/${entry}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
        processes.set(Number(entry), { name, parent });
      } catch {
        // Ended while the table was read.
      }
    }
    const program = await home.processId();
    // The names of the processes between a process and the program; null when the
    // process does not descend from the program.
    const lineage = (id) => {
      const names = [];
      let at = processes.get(id)?.parent;
      while (at !== undefined && at !== program && processes.has(at)) {
        names.push(processes.get(at).name);
        at = processes.get(at).parent;
      }
      return at === program ? names : null;
    };
    const webProcesses = [...processes]
      .filter(([, { name }]) => name.startsWith('WebKitWebProces'))
      .map(([id]) => ({ id, between: lineage(id) }))
      .filter(({ between }) => between !== null);
    assert.ok(webProcesses.length > 0, 'no web process of the program');
    for (const { between } of webProcesses) {
      assert.ok(between.includes('bwrap'), `a web process outside the sandbox: ${between}`);
    }
  });

  test('every path is answered by the lookup rules, HTML with the exact policy', async () => {
    const answers = await inPage(
      session,
      `const out = [];
       for (const path of ['/', '/no-such-file.js', '/app.css', '/app.js', '/fonts/Inter.woff2']) {
         const response = await fetch(path);
         out.push([path, response.status, response.headers.get('content-type'),
                   response.headers.get('content-security-policy'), (await response.arrayBuffer()).byteLength > 0]);
       }
       return out;`,
    );
    assert.deepEqual(answers.value, [
      ['/', 200, 'text/html', policy, true],
      ['/no-such-file.js', 200, 'text/html', policy, true],
      ['/app.css', 200, 'text/css', null, true],
      ['/app.js', 200, 'text/javascript', null, true],
      ['/fonts/Inter.woff2', 200, 'font/woff2', null, true],
    ]);
  });

  test('the policy holds: no inline script, no eval, no connection outside connect-src', async () => {
    const outcome = await inPage(
      session,
      `const script = document.createElement('script');
       script.textContent = 'window.inlineRan = true';
       document.body.append(script);
       let evaluated = true;
       try { eval('1'); } catch { evaluated = false; }
       const box = document.createElement('div');
       box.setAttribute('style', 'width: 123px');
       document.body.append(box);
       const width = box.getBoundingClientRect().width;
       box.remove();
       let connected = true;
       try { await fetch(args[0]); } catch { connected = false; }
       return { inline: window.inlineRan === true, evaluated, width, connected, bridge: typeof kivaroHost };`,
      [`http://127.0.0.1:${foreign.address().port}/connect`],
    );
    assert.deepEqual(outcome.value, {
      inline: false,
      evaluated: false,
      width: 123,
      connected: false,
      bridge: 'object',
    });
    assert.deepEqual(foreignRequests, []);
  });

  test('no frame loads, and a frame made in place gets no bridge object', async () => {
    const outcome = await inPage(
      session,
      `const violations = [];
       document.addEventListener('securitypolicyviolation', (event) => violations.push(event.effectiveDirective));
       const loaded = (frame) => new Promise((resolve) => {
         frame.addEventListener('load', () => resolve(true), { once: true });
         setTimeout(() => resolve(false), 2000);
       });
       const framed = document.createElement('iframe');
       framed.src = '/index.html';
       const remote = document.createElement('iframe');
       remote.src = args[0];
       const inPlace = document.createElement('iframe');
       const settled = Promise.all([framed, remote].map(loaded));
       document.body.append(framed, remote, inPlace);
       await settled;
       // Violations are reported as tasks of their own, after the frames settled.
       await new Promise((resolve) => setTimeout(resolve, 300));
       const frames = {
         own: Boolean(framed.contentDocument?.querySelector('script')),
         inPlaceAddress: inPlace.contentWindow.location.href,
         inPlaceBridge: typeof inPlace.contentWindow.kivaroHost,
         inPlaceHandler: typeof inPlace.contentWindow.webkit?.messageHandlers?.kivaro,
       };
       framed.remove();
       remote.remove();
       inPlace.remove();
       return { ...frames, violations: [...new Set(violations)].sort() };`,
      [`http://127.0.0.1:${foreign.address().port}/framed`],
    );
    assert.deepEqual(outcome.value, {
      own: false,
      inPlaceAddress: 'about:blank',
      inPlaceBridge: 'undefined',
      inPlaceHandler: 'object',
      violations: ['frame-src'],
    });
    assert.deepEqual(foreignRequests, []);
  });

  test('api reaches the service through the relay and hands back status and body', async () => {
    const outcome = await inPage(
      session,
      `return kivaroHost.commands.call('api', {
         method: 'GET', path: '/api/portal/me', body: null,
         headers: { Accept: 'application/json', Authorization: 'Bearer t1', 'X-Tenant-Code': 'FIBRE',
                    Cookie: 'a=b', Origin: 'https://evil.example' },
       });`,
    );
    assert.deepEqual(outcome.value, {
      status: 200,
      body: '{"success":true,"data":{"username":"jane"}}',
    });
    const seen = service.received.at(-1);
    assert.equal(seen.url, '/api/portal/me');
    assert.equal(seen.headers['user-agent'], 'Kivaro-App/0.1.4');
    assert.equal(seen.headers.authorization, 'Bearer t1');
    assert.equal(seen.headers['x-tenant-code'], 'FIBRE');
    assert.equal(seen.headers.cookie, undefined);
    assert.equal(seen.headers.origin, undefined);

    const missing = await inPage(
      session,
      `return kivaroHost.commands.call('api', { method: 'POST', path: '/api/portal/none', headers: {}, body: '{}' });`,
    );
    assert.deepEqual(missing.value, { status: 404, body: '{"success":false,"message":"Not found"}' });
  });

  test('other command names and refused arguments reject', async () => {
    const rejections = await inPage(
      session,
      `const results = [];
       const request = { method: 'GET', path: '/api/portal/me', headers: {}, body: null };
       for (const [name, args] of [['Api', request], ['API', request], ['open', request], ['api', { ...request, path: '/API/portal/me' }],
                                   ['api', { ...request, method: 'get' }], ['api', undefined], ['api', { ...request, headers: 'x' }]]) {
         try { await kivaroHost.commands.call(name, args); results.push('resolved'); }
         catch (error) { results.push(error.message); }
       }
       return results;`,
    );
    const [api1, api2, open, badPath, badMethod, noArguments, badHeaders] = rejections.value;
    assert.deepEqual([api1, api2, open], ['unknown command', 'unknown command', 'unknown command']);
    assert.deepEqual([badPath, badMethod], ['bad path', 'bad method']);
    assert.notEqual(noArguments, 'resolved');
    assert.notEqual(badHeaders, 'resolved');

    // The handler reads JSON text only: anything else a script posts to it is refused unread.
    const direct = await inPage(
      session,
      `const handler = webkit.messageHandlers.kivaro;
       const results = [];
       for (const message of [{ kind: 'call', command: 'api', arguments: '{}' }, 5, '{"kind":"call"', '[]']) {
         try { await handler.postMessage(message); results.push('resolved'); }
         catch (error) { results.push(error.message); }
       }
       return results;`,
    );
    assert.deepEqual(direct.value, Array(4).fill('unreadable message'));
  });

  test('openAddress hands https, tel and mailto to the system and refuses the rest', async () => {
    const outcome = await inPage(
      session,
      `const results = [];
       for (const address of ['https://fibrenet.zarvion.net/help', 'tel:+254700000001', 'mailto:help@zarvion.net',
                              'http://fibrenet.zarvion.net/', 'file:///etc/passwd', 'javascript:1']) {
         try { results.push([address, await kivaroHost.links.openAddress(address)]); }
         catch (error) { results.push([address, error.message]); }
       }
       return results;`,
    );
    assert.deepEqual(outcome.value, [
      ['https://fibrenet.zarvion.net/help', null],
      ['tel:+254700000001', null],
      ['mailto:help@zarvion.net', null],
      ['http://fibrenet.zarvion.net/', 'refused'],
      ['file:///etc/passwd', 'refused'],
      ['javascript:1', 'refused'],
    ]);
    const opened = await waitFor(async () => (await home.openedAddresses()).length >= 3 && home.openedAddresses());
    assert.deepEqual(opened, ['https://fibrenet.zarvion.net/help', 'tel:+254700000001', 'mailto:help@zarvion.net']);
  });

  test('the link-click script opens new-window and modified clicks outside and leaves plain ones alone', async () => {
    const before = (await home.openedAddresses()).length;
    const outcome = await inPage(
      session,
      `const click = (attributes, init = {}) => {
         const link = document.createElement('a');
         Object.assign(link, attributes);
         link.textContent = 'link';
         document.body.append(link);
         const event = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init });
         link.dispatchEvent(event);
         link.remove();
         return event.defaultPrevented;
       };
       const results = {
         blankHttps: click({ href: 'https://wa.me/254700000002', target: '_blank' }),
         blankHttp: click({ href: 'http://fibrenet.zarvion.net/', target: '_blank' }),
         ctrlOwn: click({ href: '#/pay' }, { ctrlKey: true }),
         shiftOwn: click({ href: '#/usage' }, { shiftKey: true }),
         altBlank: click({ href: 'https://wa.me/254700000003', target: '_blank' }, { altKey: true }),
         middle: click({ href: 'https://wa.me/254700000004', target: '_blank' }, { button: 1 }),
         plainOwn: click({ href: '#/pay' }),
       };
       await new Promise((resolve) => setTimeout(resolve, 300));
       results.hash = location.hash;
       results.address = location.href.split('#')[0];
       return results;`,
    );
    assert.deepEqual(outcome.value, {
      blankHttps: true,
      blankHttp: true,
      ctrlOwn: true,
      shiftOwn: true,
      altBlank: false,
      middle: false,
      plainOwn: false,
      hash: '#/pay',
      address: 'kivaro://localhost/index.html',
    });
    const opened = await waitFor(async () => {
      const all = await home.openedAddresses();
      return all.length > before && all;
    });
    await sleep(300);
    assert.deepEqual((await home.openedAddresses()).slice(before), ['https://wa.me/254700000002']);
    assert.ok(opened);
  });

  test('the web view refuses to leave the page origin and hands https addresses to the opener', async () => {
    const before = (await home.openedAddresses()).length;
    const foreignAddress = `http://127.0.0.1:${foreign.address().port}/navigate`;
    await session.execute('location.href = arguments[0]', [foreignAddress]);
    await sleep(700);
    await session.execute("location.href = 'https://fibrenet.zarvion.net/elsewhere'");
    await sleep(700);
    // A form goes nowhere: the policy's form-action lets no submission out, new window or not.
    for (const [id, action] of [
      ['form-outside', 'https://wa.me/254700000009'],
      ['form-foreign', foreignAddress],
    ]) {
      await session.execute(
        `const form = document.createElement('form');
         form.action = arguments[1]; form.target = '_blank'; form.method = 'get';
         form.innerHTML = '<button id="' + arguments[0] + '">go</button>';
         document.body.append(form);`,
        [id, action],
      );
      await session.click('#' + id);
    }
    // A new window asked for by a link, clicked as the link-click script leaves it alone
    // (Meta held) while a real click is being handled.
    for (const [id, address] of [
      ['outside', 'https://wa.me/254700000005'],
      ['foreign', foreignAddress],
    ]) {
      await session.execute(
        `const link = document.createElement('a');
         link.href = arguments[1];
         link.target = '_blank';
         const button = document.createElement('button');
         button.id = arguments[0];
         button.textContent = 'go';
         button.addEventListener('click', () =>
           link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, metaKey: true })));
         document.body.append(link, button);`,
        [id, address],
      );
      await session.click('#' + id);
    }
    await sleep(700);
    assert.equal(await session.url(), 'kivaro://localhost/index.html#/pay');
    assert.equal(await session.execute('return typeof kivaroHost'), 'object');
    assert.deepEqual(foreignRequests, []);
    assert.deepEqual((await home.openedAddresses()).slice(before), [
      'https://fibrenet.zarvion.net/elsewhere',
      'https://wa.me/254700000005',
    ]);
  });

  test('closing the window while an api call waits ends the process with status 0', async () => {
    await session.execute("localStorage.setItem('kiv.test', 'kept across restarts')");
    await session.execute(
      "kivaroHost.commands.call('api', { method: 'GET', path: '/api/portal/hang', headers: {}, body: null }).catch(() => {})",
    );
    assert.ok(await waitFor(() => service.received.some((entry) => entry.url === '/api/portal/hang')));
    await session.closeWindow().catch(() => {});
    assert.equal(await home.exitStatus(), 0);
    await session.end().catch(() => {});
    session = undefined;
  });

  test('local storage survives a restart', async () => {
    await home.forgetExitStatus();
    session = await startSession(driver, home.launcher);
    assert.equal(await session.execute("return localStorage.getItem('kiv.test')"), 'kept across restarts');
    await session.closeWindow().catch(() => {});
    assert.equal(await home.exitStatus(), 0);
    await session.end().catch(() => {});
    session = undefined;
  });
});

test('without a display the program stops at once with its start-up message', async () => {
  const home = await makeHome();
  try {
    /** @type {NodeJS.ProcessEnv} */
    const env = { ...process.env, ...home.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const child = spawn(kivaroTestBinary, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let errors = '';
    child.stderr.on('data', (chunk) => (errors += chunk));
    const [code, signal] = await once(child, 'exit');
    assert.equal(code, null);
    assert.equal(signal, 'SIGABRT');
    assert.match(errors, /^error while running Kivaro: cannot open the display$/m);
  } finally {
    await home.remove();
  }
});
