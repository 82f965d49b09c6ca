// The driver of the stand-in web view runtime (tests only; README.md beside this file
// gives the wire protocol). It listens on 127.0.0.1 for the stand-in DLL, opens one
// view in Debian's Chromium per `createView`, raises the page's events to the DLL and
// keeps every message the DLL sends as a record for the tests.
import net from 'node:net';
import { chromium } from 'playwright-core';
import { lineChannel } from './line-channel.js';
import { openView } from './view.js';

const chromiumArgs = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  // Windows the page opens are the DLL's to allow, as in the runtime.
  '--disable-popup-blocking',
  // Nothing the browser asks for reaches a network: every request the DLL leaves to
  // the network goes to a port where nobody listens, loopback included.
  '--proxy-server=127.0.0.1:9',
  '--proxy-bypass-list=<-loopback>',
];

// The longest a page waits for the DLL's decision on one of its events.
const decisionTimeout = 30_000;

// What an event with an outcome comes to when the DLL gives none.
const defaultDecisions = {
  navigationStarting: { cancel: false },
  frameNavigationStarting: { cancel: false },
  webResourceRequested: { response: null },
  newWindowRequested: { handled: false },
  permissionRequested: { state: 'DEFAULT' },
  downloadStarting: { cancel: false, handled: false },
};

/**
 * Starts the driver.
 * @param {{ holdViewCreated?: boolean }} [options] holdViewCreated: answer `createView`
 *   only once the test calls releaseViewCreated()
 */
export async function startStandIn({ holdViewCreated = false } = {}) {
  /** @type {{ at: number, connection: number, message: any }[]} */
  const records = [];
  const waiters = new Set();
  /** @type {Set<{ connection: number, view: any, raise: Function, browserEnded: () => void }>} */
  const sessions = new Set();
  let launched = null;
  let connectionCount = 0;
  let held = holdViewCreated;
  const heldViews = [];
  let stopping = false;

  function keep(connection, message) {
    records.push({ at: Date.now(), connection, message });
    for (const waiter of [...waiters]) waiter();
  }

  // A browser server, whose process a test may end, and the browser connected to it.
  function browser() {
    launched ??= chromium
      .launchServer({ executablePath: '/usr/bin/chromium', args: chromiumArgs, headless: true })
      .then(async (server) => {
        const connected = await chromium.connect(server.wsEndpoint());
        connected.on('disconnected', () => {
          launched = null;
          if (stopping) return;
          for (const session of sessions) session.browserEnded();
        });
        return { server, connected };
      });
    return launched.then(({ connected }) => connected);
  }

  function connect(socket) {
    const connection = ++connectionCount;
    let nextEvent = 1;
    const decisions = new Map();
    let view = null;
    let viewClosed = false;
    const send = lineChannel(socket, (message) => receive(message));

    function note(what, detail) {
      keep(connection, { type: 'note', what, detail });
    }

    function raise(event, fields) {
      const id = nextEvent++;
      send({ type: 'event', event, id, ...fields });
      const fallback = defaultDecisions[event];
      if (!fallback) return Promise.resolve({});
      // A view being closed decides nothing more.
      if (viewClosed) return Promise.resolve(fallback);
      return new Promise((resolve) => {
        const timer = setTimeout(() => {
          decisions.delete(id);
          note('decisionTimedOut', { event, id });
          resolve(fallback);
        }, decisionTimeout);
        timer.unref();
        decisions.set(id, (decision) => {
          clearTimeout(timer);
          resolve(decision);
        });
      });
    }

    function settleAll() {
      for (const [id, settle] of decisions) {
        decisions.delete(id);
        settle({ type: 'decision', id });
      }
    }

    async function createView({ call, width, height, language }) {
      // The browser starts while a view is held, so that a released view comes as soon as
      // any other: a test that holds one times what follows the release.
      const starting = browser();
      starting.catch(() => {});
      if (held) await new Promise((resolve) => heldViews.push(resolve));
      try {
        const opened = await openView(await starting, { width, height, language }, { raise, send, note });
        if (viewClosed) {
          await opened.close();
          return;
        }
        view = opened;
        send({ type: 'viewCreated', call, ok: true });
      } catch (error) {
        send({ type: 'viewCreated', call, ok: false, error: String(error) });
      }
    }

    async function receive(message) {
      keep(connection, message);
      switch (message.type) {
        case 'createView':
          return createView(message);
        case 'addScript':
          return send({ type: 'scriptAdded', call: message.call, scriptId: await view?.addScript(message.source) });
        case 'executeScript':
          return send({
            type: 'scriptExecuted',
            call: message.call,
            result: await view?.executeScript(message.source),
          });
        case 'navigate':
          return view?.navigate(message.uri);
        case 'reload':
          return view?.reload();
        case 'postMessage':
          return view?.postMessage(message.json, message.document);
        case 'bounds':
          return view?.resize(message.right - message.left, message.bottom - message.top);
        case 'decision': {
          const settle = decisions.get(message.id);
          decisions.delete(message.id);
          return settle?.(message);
        }
        case 'close':
          return closeView();
        case 'hook':
          return runHook(message);
        default:
          return undefined;
      }
    }

    async function closeView() {
      viewClosed = true;
      settleAll();
      const closing = view;
      view = null;
      await closing?.close();
    }

    // A test program's own connection asks for one of the hooks, on the newest view.
    async function runHook({ hook, kind, uri }) {
      const result = await Promise.resolve(hooks[hook]?.(kind, uri)).catch((error) =>
        note('hookFailed', String(error)),
      );
      send({ type: 'hookDone', hook, result: result ?? null });
      socket.end();
    }

    socket.on('close', () => {
      sessions.delete(session);
      closeView();
    });
    socket.on('error', () => {});
    const session = {
      connection,
      get view() {
        return view;
      },
      raise,
      browserEnded() {
        if (view && !viewClosed) raise('processFailed', { kind: 'BROWSER_PROCESS_EXITED' });
      },
    };
    sessions.add(session);
    return session;
  }

  function newestView() {
    const withView = [...sessions].filter((session) => session.view);
    return withView[withView.length - 1];
  }

  const hooks = {
    endPageProcess: async () => newestView()?.view.endProcess(),
    endBrowserProcess: async () => {
      const started = await launched;
      started?.server.process().kill('SIGKILL');
    },
    requestPermission: async (kind, uri) => {
      const session = newestView();
      if (!session) return null;
      const decision = await session.raise('permissionRequested', { kind, uri });
      return decision.state ?? 'DEFAULT';
    },
  };

  const sockets = new Set();
  const server = net.createServer((socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
    connect(socket);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(undefined));
  });

  return {
    port: /** @type {import('node:net').AddressInfo} */ (server.address()).port,
    records,
    /** Every `violation` the DLL reported. */
    get violations() {
      return records.filter(({ message }) => message.type === 'violation').map(({ message }) => message.what);
    },
    /** The Playwright page of the newest view. */
    get page() {
      return newestView()?.view.page;
    },
    /** The first record to satisfy `predicate`, waiting up to `timeout` ms for it. */
    waitForRecord(predicate, timeout = 20_000) {
      const found = () => records.find(predicate);
      return new Promise((resolve, reject) => {
        const check = () => {
          const record = found();
          if (!record) return;
          clearTimeout(timer);
          waiters.delete(check);
          resolve(record);
        };
        const timer = setTimeout(() => {
          waiters.delete(check);
          reject(new Error(`no such record within ${timeout} ms`));
        }, timeout);
        waiters.add(check);
        check();
      });
    },
    endPageProcess: hooks.endPageProcess,
    endBrowserProcess: hooks.endBrowserProcess,
    /** Raises permissionRequested; resolves with the DLL's decision: DEFAULT, ALLOW or DENY. */
    requestPermission: hooks.requestPermission,
    releaseViewCreated() {
      held = false;
      for (const release of heldViews.splice(0)) release();
    },
    async stop() {
      stopping = true;
      const closed = new Promise((resolve) => server.close(resolve));
      for (const socket of sockets) socket.destroy();
      await closed;
      await Promise.all([...sessions].map((session) => session.view?.close()));
      const started = await launched;
      await started?.connected.close();
      await started?.server.close();
    },
  };
}
