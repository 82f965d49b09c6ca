// One web view of the stand-in: a browser context and its page in the driver's
// Chromium, wired through CDP to the DLL's session. Requests are paused with the
// Fetch domain so that every navigation (reloads and redirects too) and every
// request is put to the DLL before it goes on; documents are numbered by their CDP
// execution context; the page is painted with the screencast.
import { bindingName, deliveryName, pageScript } from './page-script.js';

const resourceContexts = {
  Document: 'DOCUMENT',
  Stylesheet: 'STYLESHEET',
  Image: 'IMAGE',
  Media: 'MEDIA',
  Font: 'FONT',
  Script: 'SCRIPT',
  XHR: 'XML_HTTP_REQUEST',
  Fetch: 'FETCH',
  TextTrack: 'TEXT_TRACK',
  EventSource: 'EVENT_SOURCE',
  WebSocket: 'WEBSOCKET',
  Manifest: 'MANIFEST',
  SignedExchange: 'SIGNED_EXCHANGE',
  Ping: 'PING',
  CSPViolationReport: 'CSP_VIOLATION_REPORT',
};

/** "Name: value" lines as CDP's header entries. */
function headerEntries(lines) {
  return String(lines ?? '')
    .split(/\r?\n/)
    .map((line) => line.match(/^([^:]+):\s*(.*)$/))
    .filter(Boolean)
    .map(([, name, value]) => ({ name: name.trim(), value: value.trim() }));
}

/**
 * Opens the view's page.
 * @param {import('playwright-core').Browser} browser
 * @param {{ width: number, height: number, language?: string }} size and the language the
 *   environment's options name, which the page then reads in navigator.language
 * @param {{ raise: (event: string, fields: object) => Promise<any>, send: (message: object) => void,
 *   note: (what: string, detail?: any) => void }} session
 */
export async function openView(browser, size, session) {
  const context = await browser.newContext({
    viewport: { width: Math.max(size.width, 1), height: Math.max(size.height, 1) },
    acceptDownloads: true,
    ...(size.language ? { locale: size.language } : {}),
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const { frameTree } = await cdp.send('Page.getFrameTree');
  const mainFrame = frameTree.frame.id;
  /** @type {Map<number, { frameId: string, uri: string }>} */
  const contexts = new Map();
  let mainUri = frameTree.frame.url;
  let document = 0;
  let navigationCount = 0;
  /** @type {Map<string, number>} the navigation of each network request id */
  const navigations = new Map();
  /** @type {{ id: number, request: string } | null} the main frame's navigation under way */
  let pending = null;
  const openings = [];
  let closed = false;

  cdp.on('Page.frameNavigated', ({ frame }) => {
    if (frame.id === mainFrame) mainUri = frame.url;
  });
  cdp.on('Page.navigatedWithinDocument', ({ frameId, url }) => {
    if (frameId !== mainFrame) return;
    mainUri = url;
    const current = contexts.get(document);
    if (current) current.uri = url;
    session.send({ type: 'document', document, uri: url });
  });
  cdp.on('Runtime.executionContextCreated', ({ context: created }) => {
    const { frameId, isDefault } = created.auxData ?? {};
    if (!isDefault) return;
    contexts.set(created.id, { frameId, uri: frameId === mainFrame ? mainUri : created.origin });
    if (frameId !== mainFrame) return;
    document = created.id;
    session.send({ type: 'document', document, uri: mainUri });
  });
  cdp.on('Runtime.executionContextDestroyed', ({ executionContextId }) => contexts.delete(executionContextId));
  cdp.on('Runtime.executionContextsCleared', () => contexts.clear());

  cdp.on('Runtime.bindingCalled', ({ name, payload, executionContextId }) => {
    if (name !== bindingName) return;
    const sender = contexts.get(executionContextId);
    // Messages of frames go to the frame's own object in the runtime, which the
    // stand-in does not offer: they reach nobody.
    if (!sender || sender.frameId !== mainFrame) {
      session.note('frameMessageDropped', { executionContextId });
      return;
    }
    const { json, string } = JSON.parse(payload);
    session.raise('webMessage', { source: sender.uri, json, string, document: executionContextId });
  });

  async function completeMain(isSuccess) {
    if (!pending) return;
    const { id } = pending;
    pending = null;
    await session.raise('navigationCompleted', { navigationId: id, isSuccess });
  }
  // A navigation request's network id is the loader id of the document it brings.
  cdp.on('Page.lifecycleEvent', ({ frameId, loaderId, name }) => {
    if (name === 'load' && frameId === mainFrame && pending?.request === loaderId) completeMain(true);
  });
  cdp.on('Network.loadingFailed', ({ requestId, type }) => {
    if (type === 'Document' && pending?.request === requestId) completeMain(false);
  });

  cdp.on('Fetch.requestPaused', (paused) =>
    answerRequest(paused).catch((error) => session.note('requestError', String(error))),
  );

  /**
   * @param {{ requestId: string, request: { url: string, method: string, headers: object },
   *   frameId: string, resourceType: string, networkId?: string, redirectedRequestId?: string }} paused
   */
  async function answerRequest({ requestId, request, frameId, resourceType, networkId, redirectedRequestId }) {
    const resourceContext = resourceContexts[resourceType] ?? 'OTHER';
    if (resourceType === 'Document') {
      const known = networkId !== undefined && navigations.has(networkId);
      const navigationId = known ? navigations.get(networkId) : ++navigationCount;
      if (networkId !== undefined) navigations.set(networkId, navigationId);
      const isMain = frameId === mainFrame;
      const decision = await session.raise(isMain ? 'navigationStarting' : 'frameNavigationStarting', {
        uri: request.url,
        navigationId,
        isRedirected: known || redirectedRequestId !== undefined,
        isUserInitiated: false,
      });
      if (decision.cancel) {
        await cdp.send('Fetch.failRequest', { requestId, errorReason: 'Aborted' }).catch(() => {});
        if (isMain) {
          if (pending?.id === navigationId) pending = null;
          await session.raise('navigationCompleted', { navigationId, isSuccess: false });
        }
        return;
      }
      if (isMain) {
        // A navigation that another replaces before its load ends has failed.
        if (pending && pending.id !== navigationId) await completeMain(false);
        pending = { id: navigationId, request: networkId };
      }
    }
    const { response } = await session.raise('webResourceRequested', {
      uri: request.url,
      method: request.method,
      headers: request.headers,
      context: resourceContext,
    });
    if (!response) {
      await cdp.send('Fetch.continueRequest', { requestId }).catch(() => {});
      return;
    }
    await cdp
      .send('Fetch.fulfillRequest', {
        requestId,
        responseCode: response.status,
        ...(response.reason ? { responsePhrase: response.reason } : {}),
        responseHeaders: headerEntries(response.headers),
        body: response.body ?? '',
      })
      .catch((error) => session.note('fulfilError', String(error)));
  }

  // Window openings: the event first, the decision awaited by the window it made.
  cdp.on('Page.windowOpen', ({ url, userGesture }) => {
    openings.push(session.raise('newWindowRequested', { uri: url, isUserInitiated: userGesture }));
  });
  context.on('page', async (opened) => {
    if (opened === page) return;
    const started = Date.now();
    while (openings.length === 0 && Date.now() - started < 2000)
      await new Promise((resolve) => setTimeout(resolve, 20));
    const decision = await (openings.shift() ?? Promise.resolve({ handled: false }));
    if (decision.handled) await opened.close().catch(() => {});
    else session.note('windowOpened', opened.url());
  });

  page.on('download', async (download) => {
    const decision = await session.raise('downloadStarting', { uri: download.url() });
    if (decision.cancel) await download.cancel().catch(() => {});
    session.note('download', { uri: download.url(), cancelled: Boolean(decision.cancel) });
  });

  page.on('crash', () => {
    if (!closed) session.raise('processFailed', { kind: 'RENDER_PROCESS_EXITED' });
  });

  cdp.on('Page.screencastFrame', ({ data, metadata, sessionId }) => {
    cdp.send('Page.screencastFrameAck', { sessionId }).catch(() => {});
    session.send({
      type: 'frame',
      format: 'png',
      data,
      width: Math.round(metadata.deviceWidth),
      height: Math.round(metadata.deviceHeight),
    });
  });

  await cdp.send('Runtime.addBinding', { name: bindingName });
  await cdp.send('Page.enable');
  await cdp.send('Page.setLifecycleEventsEnabled', { enabled: true });
  await cdp.send('Network.enable');
  await cdp.send('Runtime.enable');
  await cdp.send('Page.addScriptToEvaluateOnNewDocument', { source: pageScript });
  await cdp.send('Fetch.enable', { patterns: [{ urlPattern: '*', requestStage: 'Request' }] });
  await cdp.send('Page.startScreencast', { format: 'png', everyNthFrame: 1 });

  return {
    page,
    get document() {
      return document;
    },
    async addScript(source) {
      const { identifier } = await cdp.send('Page.addScriptToEvaluateOnNewDocument', { source });
      return identifier;
    },
    /** The script's value in the current document as JSON, "null" for none or a failure. */
    async executeScript(source) {
      try {
        const { result } = await cdp.send('Runtime.evaluate', {
          expression: source,
          contextId: document,
          returnByValue: true,
        });
        return result.value === undefined ? 'null' : JSON.stringify(result.value);
      } catch (error) {
        session.note('executeScriptError', String(error));
        return 'null';
      }
    },
    navigate(uri) {
      cdp.send('Page.navigate', { url: uri }).catch((error) => session.note('navigateError', String(error)));
    },
    reload() {
      cdp.send('Page.reload').catch((error) => session.note('reloadError', String(error)));
    },
    /** Delivered only while `target` is still the view's current document. */
    async postMessage(json, target) {
      if (target !== document) {
        session.note('messageDropped', { json, document: target, current: document });
        return;
      }
      const expression = `globalThis[${JSON.stringify(deliveryName)}](${JSON.stringify(json)})`;
      await cdp
        .send('Runtime.evaluate', { expression, contextId: target })
        .catch(() => session.note('messageDropped', { json, document: target, current: document }));
    },
    async resize(width, height) {
      if (width > 0 && height > 0) await page.setViewportSize({ width, height }).catch(() => {});
    },
    async endProcess() {
      cdp.send('Page.crash').catch(() => {});
    },
    async close() {
      closed = true;
      await context.close().catch(() => {});
    },
  };
}
