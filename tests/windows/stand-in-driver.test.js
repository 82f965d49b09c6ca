// The stand-in's driver seen from the DLL's side of the wire, without wine: a small
// client speaks the protocol as the DLL does and checks what only the driver
// decides: the page's web message object and the host's scripts come before the
// page's own, a message posted to a document that has gone is dropped, and a
// download the host cancels is cancelled.
import assert from 'node:assert/strict';
import net from 'node:net';
import { after, before, test } from 'node:test';
import { lineChannel } from './stand-in/line-channel.js';
import { startStandIn } from './stand-in/driver.js';

const site = 'http://stand-in.test/';

let standIn;
before(async () => {
  standIn = await startStandIn();
});
after(async () => {
  await standIn?.stop();
});

/**
 * A view driven as the DLL drives one: pages from `pages` (path → HTML), every
 * navigation allowed, and every message of the driver kept.
 */
async function openClient(pages) {
  const socket = net.connect(standIn.port, '127.0.0.1');
  await new Promise((resolve, reject) => socket.once('connect', resolve).once('error', reject));
  const received = [];
  const waiters = new Set();
  const send = lineChannel(socket, (message) => {
    received.push(message);
    if (message.type === 'event') answer(message);
    for (const waiter of [...waiters]) waiter();
  });
  function answer({ event, id, uri }) {
    if (event === 'webResourceRequested') {
      const page = pages[uri.slice(site.length)];
      const download = uri.endsWith('.bin');
      const response = page && {
        status: 200,
        reason: 'OK',
        headers: download
          ? 'Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename="file.bin"\r\n'
          : 'Content-Type: text/html\r\n',
        body: Buffer.from(page).toString('base64'),
      };
      send({ type: 'decision', event, id, response: response ?? null });
    } else if (event === 'navigationStarting' || event === 'frameNavigationStarting') {
      send({ type: 'decision', event, id, cancel: false });
    } else if (event === 'downloadStarting') {
      send({ type: 'decision', event, id, cancel: true, handled: false });
    }
  }
  function waitFor(predicate, timeout = 20_000) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const found = received.find(predicate);
        if (!found) return;
        waiters.delete(check);
        clearTimeout(timer);
        resolve(found);
      };
      const timer = setTimeout(() => {
        waiters.delete(check);
        reject(new Error('the driver never sent it'));
      }, timeout);
      waiters.add(check);
      check();
    });
  }
  send({ type: 'hello', process: 0, userDataFolder: '' });
  send({ type: 'createView', call: 1, width: 400, height: 300 });
  await waitFor((message) => message.type === 'viewCreated' && message.ok);
  return {
    send,
    received,
    waitFor,
    messages: () =>
      received.filter((message) => message.event === 'webMessage').map((message) => JSON.parse(message.json)),
    close: () => socket.destroy(),
  };
}

test('the web message object and the host scripts come before the page scripts', { timeout: 60_000 }, async () => {
  const client = await openClient({
    'order.html': `<!doctype html><script>
      chrome.webview.postMessage({ order: globalThis.added ?? 'none', webview: typeof chrome.webview.postMessage });
    </script>`,
  });
  try {
    client.send({ type: 'addScript', call: 2, source: 'globalThis.added = "host script first";' });
    await client.waitFor((message) => message.type === 'scriptAdded' && message.call === 2);
    client.send({ type: 'navigate', uri: `${site}order.html` });
    await client.waitFor((message) => message.event === 'webMessage');
    assert.deepEqual(client.messages(), [{ order: 'host script first', webview: 'function' }]);
  } finally {
    client.close();
  }
});

test('a message posted to a document that has gone is dropped', { timeout: 60_000 }, async () => {
  const echo = (name) => `<!doctype html><script>
    chrome.webview.addEventListener('message', (event) => chrome.webview.postMessage({ ${name}: event.data }));
    chrome.webview.postMessage('${name} ready');</script>`;
  const client = await openClient({ 'first.html': echo('first'), 'second.html': echo('second') });
  try {
    client.send({ type: 'navigate', uri: `${site}first.html` });
    await client.waitFor((message) => message.event === 'webMessage' && message.json === '"first ready"');
    const first = client.received.filter((message) => message.type === 'document').at(-1).document;
    client.send({ type: 'navigate', uri: `${site}second.html` });
    await client.waitFor((message) => message.event === 'webMessage' && message.json === '"second ready"');
    const second = client.received.filter((message) => message.type === 'document').at(-1).document;
    assert.ok(second > first, 'documents are numbered upwards');
    client.send({ type: 'postMessage', json: '"to the first"', document: first });
    client.send({ type: 'postMessage', json: '"to the second"', document: second });
    await client.waitFor((message) => message.event === 'webMessage' && message.json.includes('to the second'));
    assert.deepEqual(client.messages().slice(2), [{ second: 'to the second' }]);
  } finally {
    client.close();
  }
});

test('a download the host cancels is cancelled', { timeout: 60_000 }, async () => {
  const client = await openClient({
    'start.html': '<!doctype html><a href="file.bin" download>file</a>',
    'file.bin': 'x'.repeat(1 << 20),
  });
  try {
    client.send({ type: 'navigate', uri: `${site}start.html` });
    await client.waitFor((message) => message.event === 'navigationCompleted');
    await standIn.page.click('a');
    const started = await client.waitFor((message) => message.event === 'downloadStarting');
    assert.equal(started.uri, `${site}file.bin`);
    const { message } = await standIn.waitForRecord(
      (record) => record.message.type === 'note' && record.message.what === 'download',
    );
    assert.deepEqual(message.detail, { uri: `${site}file.bin`, cancelled: true });
  } finally {
    client.close();
  }
});
