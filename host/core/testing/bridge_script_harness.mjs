// Runs the bridge script in a bare script context with a stand-in for the web view's
// messaging, and checks what the page sees: the bridge object, the messages posted and
// how answers settle the page's promises. Usage: node bridge_script_harness.mjs
// reply-channel|numbered <script file>. Exits with status 0 when every check holds.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const [transport, scriptFile] = process.argv.slice(2);
const script = readFileSync(scriptFile, 'utf8');

// One document: a script context of its own with its own messaging stand-in.
const newDocument = () => {
  const context = vm.createContext({
    addEventListener: () => {},
    URL,
    Map,
    Promise,
    Error,
    JSON,
    String,
    Object,
    Set,
    crypto,
  });
  context.globalThis = context;
  return { context, posted: [], listeners: [] };
};
const first = newDocument();
const { context, posted, listeners } = first;

// Answers to the messages posted, by the host's rules for the test: `api` resolves with
// its arguments echoed, any other command rejects, "open" resolves with nothing.
const answer = (message) =>
  message.kind === 'call' && message.command === 'api'
    ? { result: { echoed: JSON.parse(message.arguments) } }
    : message.kind === 'open'
      ? { result: null }
      : { error: 'unknown command' };

if (transport === 'reply-channel') {
  context.webkit = {
    messageHandlers: {
      kivaro: {
        postMessage(text) {
          assert.equal(typeof text, 'string');
          const message = JSON.parse(text);
          posted.push(message);
          // The host answers with the result as JSON text, which the page reads itself.
          const { result, error } = answer(message);
          return error === undefined ? Promise.resolve(JSON.stringify(result)) : Promise.reject(new Error(error));
        },
      },
    },
  };
} else if (transport !== 'numbered') {
  throw new Error(`unknown transport ${transport}`);
}

// The web view's messaging as WebView2 gives it to every document of the view.
const giveNumberedMessaging = (document) => {
  document.context.chrome = {
    webview: {
      postMessage(message) {
        document.posted.push(structuredClone(message));
      },
      addEventListener(type, listener) {
        assert.equal(type, 'message');
        document.listeners.push(listener);
      },
    },
  };
};
if (transport === 'numbered') giveNumberedMessaging(first);

vm.runInContext(script, context);

// The host posts its answers later, in any order; an answer to no pending call is dropped.
const deliverTo = (document, data) => document.listeners.forEach((listener) => listener({ data }));
const deliver = (data) => deliverTo(first, data);
const answerPending = (order) => {
  if (transport !== 'numbered') return;
  deliver({ id: 999, document: posted[0].document, result: 'nobody asked' });
  deliver('not an answer');
  deliver(null);
  for (const index of order) {
    const message = posted[index];
    deliver({ id: message.id, document: `${message.document}0`, result: 'another document' });
    deliver({ id: message.id, result: 'no document' });
    deliver({ id: message.id, document: message.document, ...answer(message) });
    deliver({ id: message.id, document: message.document, error: 'answered twice' });
  }
};

const host = context.kivaroHost;
assert.equal(typeof host.commands.call, 'function');
assert.equal(typeof host.links.openAddress, 'function');
assert.ok(Object.isFrozen(host) && Object.isFrozen(host.commands) && Object.isFrozen(host.links));
vm.runInContext("kivaroHost = 'replaced'; delete globalThis.kivaroHost;", context);
assert.equal(context.kivaroHost, host);

// A page script that swaps the messaging afterwards reaches nothing.
if (transport === 'numbered') context.chrome.webview.postMessage = () => assert.fail('swapped');
else context.webkit.messageHandlers.kivaro = { postMessage: () => assert.fail('swapped') };

const calls = [
  host.commands.call('api', { method: 'GET', path: '/api/portal/me' }),
  host.commands.call('Api', {}),
  host.commands.call('api'),
  host.links.openAddress('tel:+254700000000'),
];
const settled = Promise.allSettled(calls);
answerPending([3, 1, 0, 2]);
const outcomes = (await settled).map((outcome) =>
  outcome.status === 'fulfilled' ? { value: outcome.value } : { error: outcome.reason.message },
);

assert.deepEqual(JSON.parse(JSON.stringify(outcomes)), [
  { value: { echoed: { method: 'GET', path: '/api/portal/me' } } },
  { error: 'unknown command' },
  { value: { echoed: null } },
  {},
]);
const withoutIds = posted.map(({ id, document, ...rest }) => rest);
assert.deepEqual(JSON.parse(JSON.stringify(withoutIds)), [
  { kind: 'call', command: 'api', arguments: '{"method":"GET","path":"/api/portal/me"}' },
  { kind: 'call', command: 'Api', arguments: '{}' },
  { kind: 'call', command: 'api', arguments: 'null' },
  { kind: 'open', address: 'tel:+254700000000' },
]);
if (transport === 'numbered') {
  const ids = posted.map((message) => message.id);
  assert.ok(ids.every((id) => Number.isSafeInteger(id) && id > 0));
  assert.equal(new Set(ids).size, ids.length);
  const documents = new Set(posted.map((message) => message.document));
  assert.equal(documents.size, 1, 'one document names itself one way');
  assert.match([...documents][0], /^[0-9a-f]{32}$/);

  // A reload: the next document numbers its calls from 1 again. The answer to the first
  // document's call 1 reaches it too, and must leave its own call 1 pending.
  const reloaded = newDocument();
  giveNumberedMessaging(reloaded);
  vm.runInContext(script, reloaded.context);
  let settledWith;
  const pending = reloaded.context.kivaroHost.commands.call('api', { method: 'GET', path: '/api/portal/me' });
  pending.then((value) => (settledWith = { value }), (error) => (settledWith = { error: error.message }));
  const [reloadedCall] = reloaded.posted;
  assert.equal(reloadedCall.id, posted[0].id);
  assert.notEqual(reloadedCall.document, posted[0].document);
  deliverTo(reloaded, { id: posted[0].id, document: posted[0].document, result: 'for the old document' });
  deliverTo(reloaded, { id: posted[0].id, document: posted[0].document, error: 'for the old document' });
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(settledWith, undefined, "the old document's answers settle nothing");
  deliverTo(reloaded, { id: reloadedCall.id, document: reloadedCall.document, result: 'its own' });
  assert.equal(await pending, 'its own');
}
console.log(`${transport}: every check holds`);
