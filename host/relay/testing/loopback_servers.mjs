// Servers on loopback for the relay's network tests, all in one process:
//   h2      HTTPS offering only HTTP/2, certificate from the tests' own authority
//   h1      HTTPS offering only HTTP/1.1, same authority
//   foreign HTTPS (HTTP/2) with a certificate from the foreign authority
//   plain   unencrypted HTTP, the target of a redirect the relay must refuse
//   silent  accepts TCP connections and never says a word
//   proxy   an HTTP proxy that only tunnels (CONNECT)
// A redirect between h2 and h1 leaves the origin (the port differs) on the same host.
// /api/handshakes counts the TLS handshakes each HTTPS server completed; /api/ping-later
// (HTTP/2) pings its connection a moment after answering.
// /api/files/<tag>/<name> publishes a file (JSON: content in base64, optionally the length
// to announce and the length after which to break off) that a GET of /files/<tag>/<name>
// then serves, for the downloads of the program's update check.
// Routes that end streams and connections early tell what they processed under
// /api/processed, so that tests can check that nothing was acted on twice.
// Usage: node loopback_servers.mjs <authority folder>
// Prints one JSON line with the port of each, then serves until its standard input
// closes, so that it never outlives the test that started it.
import fs from 'node:fs';
import http from 'node:http';
import http2 from 'node:http2';
import https from 'node:https';
import net from 'node:net';
import path from 'node:path';

const authority = process.argv[2];
const read = (name) => fs.readFileSync(path.join(authority, name));
const own = { key: read('server-key.pem'), cert: read('server.pem') };
const foreign = { key: read('foreign-server-key.pem'), cert: read('foreign-server.pem') };

const seen = new Map(); // path without query -> number of requests received
const tunnels = []; // targets of CONNECT requests
const gatherings = new Map(); // tag -> { waiting: [answer], timer }
const processed = new Map(); // path with query -> number of times acted on
const refusedOnce = new Set(); // tags whose first stream was refused
const closingGatherings = new Map(); // tag -> requests held until the connection closes
const busySessions = new WeakMap(); // session -> { answered, lastStream }
const connectionIds = new WeakMap();
const handshakes = {}; // server name -> TLS handshakes completed
let nextConnectionId = 1;
const ports = {};
const files = new Map(); // "/files/<tag>/<name>" -> { content, announced, cut }

function connectionOf(request) {
  const carrier = request.stream ? request.stream.session : request.socket;
  if (!connectionIds.has(carrier)) connectionIds.set(carrier, nextConnectionId++);
  return connectionIds.get(carrier);
}

function readBody(request) {
  return new Promise((resolve) => {
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.on('end', () => resolve(Buffer.concat(chunks)));
    request.on('error', () => resolve(Buffer.concat(chunks)));
  });
}

function sendJson(response, status, value) {
  const text = JSON.stringify(value);
  response.writeHead(status, { 'content-type': 'application/json', 'content-length': Buffer.byteLength(text) });
  response.end(text);
}

// Ends the exchange abruptly: a stream reset on HTTP/2, a dropped connection on HTTP/1.1.
function reset(request) {
  if (request.stream) request.stream.close(http2.constants.NGHTTP2_INTERNAL_ERROR);
  else request.socket.destroy();
}

function startBodyAndStall(response) {
  response.writeHead(200, { 'content-type': 'text/plain', 'content-length': 100 });
  response.write('0123456789');
}

function actOn(request, response) {
  const count = (processed.get(request.url) ?? 0) + 1;
  processed.set(request.url, count);
  sendJson(response, 200, { processed: count, connection: connectionOf(request) });
}

// Drops the whole connection with no word: the request may or may not have been acted on.
function dropConnection(request) {
  if (request.stream) request.stream.session.destroy();
  else request.socket.destroy();
}

// Holds `count` requests of the tag, then tells their connection's client that only the
// lowest stream will be processed (GOAWAY), answers that one and closes the connection.
// Requests of the tag that come later, on other connections, are answered.
function closeAboveTheFirst(request, response, tag, count) {
  if (closingGatherings.get(tag) === 'closed') return actOn(request, response);
  const held = closingGatherings.get(tag) ?? [];
  closingGatherings.set(tag, held);
  held.push({ request, response });
  if (held.length < count) return undefined;
  closingGatherings.set(tag, 'closed');
  held.sort((left, right) => left.request.stream.id - right.request.stream.id);
  const session = held[0].request.stream.session;
  actOn(held[0].request, held[0].response);
  // Requests the client happened to send on other connections are answered there.
  for (const other of held.filter((item) => item.request.stream.session !== session)) {
    actOn(other.request, other.response);
  }
  return held[0].response.on('finish', () => {
    session.goaway(http2.constants.NGHTTP2_NO_ERROR, held[0].request.stream.id);
    setTimeout(() => session.destroy(), 200);
  });
}

// A busy server: on each connection, after every 100 answers it says that it processes no
// stream above the last one answered (GOAWAY) and closes; it never acts on those.
function busy(request, response) {
  const { stream } = request;
  const session = stream.session;
  const state = busySessions.get(session) ?? { answered: 0, highest: 0, lastStream: Infinity };
  busySessions.set(session, state);
  if (stream.id > state.lastStream) return undefined;
  actOn(request, response);
  state.answered += 1;
  state.highest = Math.max(state.highest, stream.id);
  if (state.answered % 100 === 0) {
    state.lastStream = state.highest;
    session.goaway(http2.constants.NGHTTP2_NO_ERROR, state.lastStream);
    setTimeout(() => session.destroy(), 200);
  }
  return undefined;
}

function gather(request, response, tag, count) {
  let gathering = gatherings.get(tag);
  if (!gathering) {
    gathering = { waiting: [] };
    gathering.timer = setTimeout(() => answerGathering(tag), 3000);
    gatherings.set(tag, gathering);
  }
  gathering.waiting.push(() =>
    sendJson(response, 200, { connection: connectionOf(request), gathered: gathering.waiting.length }));
  if (gathering.waiting.length >= count) answerGathering(tag);
}

function answerGathering(tag) {
  const gathering = gatherings.get(tag);
  if (!gathering) return;
  gatherings.delete(tag);
  clearTimeout(gathering.timer);
  for (const answer of gathering.waiting) answer();
}

function serveFile(request, response, file) {
  if (!file) return sendJson(response, 404, { success: false, message: 'No such file.' });
  const announced = file.announced ?? file.content.length;
  response.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': announced });
  if (file.cut === undefined) return response.end(file.content);
  response.write(file.content.subarray(0, file.cut));
  return setTimeout(() => reset(request), 50);
}

async function handle(request, response) {
  const address = new URL(request.url, 'https://loopback');
  if (address.pathname.startsWith('/files/')) {
    seen.set(address.pathname, (seen.get(address.pathname) ?? 0) + 1);
    return serveFile(request, response, files.get(address.pathname));
  }
  const parts = address.pathname.split('/').slice(2); // after "/api"
  seen.set(address.pathname, (seen.get(address.pathname) ?? 0) + 1);
  const body = await readBody(request);
  switch (parts[0]) {
    case 'echo': {
      const headers = [];
      for (let index = 0; index < request.rawHeaders.length; index += 2) {
        if (!request.rawHeaders[index].startsWith(':')) {
          headers.push([request.rawHeaders[index], request.rawHeaders[index + 1]]);
        }
      }
      return sendJson(response, 200, {
        method: request.method,
        path: request.url,
        version: request.httpVersion,
        connection: connectionOf(request),
        headers,
        body: body.toString('utf8'),
        bodyLength: body.length,
      });
    }
    case 'processed':
      if (address.searchParams.has('prefix')) {
        const prefix = address.searchParams.get('prefix');
        const counts = [...processed].filter(([url]) => url.startsWith(prefix)).map(([, count]) => count);
        return sendJson(response, 200, { paths: counts.length, most: Math.max(0, ...counts) });
      }
      return sendJson(response, 200, { count: processed.get(address.searchParams.get('path')) ?? 0 });
    case 'refuse-first':
      if (request.stream && !refusedOnce.has(parts[1])) {
        refusedOnce.add(parts[1]);
        return request.stream.close(http2.constants.NGHTTP2_REFUSED_STREAM);
      }
      return actOn(request, response);
    case 'close-above-the-first':
      return closeAboveTheFirst(request, response, parts[1], Number(parts[2]));
    case 'close-at-this':
      // GOAWAY that covers this stream, then the connection ends with it unanswered.
      request.stream.session.goaway(http2.constants.NGHTTP2_NO_ERROR, request.stream.id);
      return setTimeout(() => request.stream.session.destroy(), 50);
    case 'drop-connection':
      return dropConnection(request);
    case 'busy':
      return busy(request, response);
    case 'seen':
      return sendJson(response, 200, { count: seen.get(address.searchParams.get('path')) ?? 0 });
    case 'tunnels':
      return sendJson(response, 200, { tunnels });
    case 'handshakes':
      return sendJson(response, 200, handshakes);
    case 'status':
      return sendJson(response, Number(parts[1]), { success: false, message: 'Not here.' });
    case 'bytes': {
      const bytes = Buffer.from(parts[1], 'hex');
      response.writeHead(200, { 'content-type': 'text/plain; charset=latin1', 'content-length': bytes.length });
      return response.end(bytes);
    }
    case 'redirect': {
      const left = Number(parts[1]);
      if (left === 0) return sendJson(response, 200, { arrived: true });
      response.writeHead(302, { location: `/api/redirect/${left - 1}/${parts[2]}` });
      return response.end();
    }
    case 'redirect-to-plain':
      response.writeHead(302, { location: `http://127.0.0.1:${ports.plain}/api/echo/${parts[1]}` });
      return response.end();
    case 'redirect-to-port':
      // Another server of this process, on the same loopback address, with the same path.
      response.writeHead(302, { location: `https://127.0.0.1:${ports[parts[1]]}/api/echo/${parts[2]}` });
      return response.end();
    case 'redirect-to-self': {
      const port = request.socket.localPort;
      response.writeHead(302, { location: `https://127.0.0.1:${port}/api/echo/${parts[1]}` });
      return response.end();
    }
    case 'large': {
      // `parts[1]` bytes of "x", sent in pieces as a large answer arrives.
      const total = Number(parts[1]);
      response.writeHead(200, { 'content-type': 'text/plain', 'content-length': total });
      const piece = Buffer.alloc(64 * 1024, 'x');
      let left = total;
      // The relay may stop reading and end the stream or the connection half-way.
      if (request.stream) request.stream.on('error', () => {});
      const more = () => {
        while (left > 0) {
          const size = Math.min(left, piece.length);
          left -= size;
          if (!response.write(size === piece.length ? piece : piece.subarray(0, size))) {
            response.once('drain', more);
            return;
          }
        }
        response.end();
      };
      return more();
    }
    case 'redirect-to-never':
      response.writeHead(307, { location: '/api/never' });
      return response.end();
    case 'never':
      return undefined;
    case 'stall-body':
      return startBodyAndStall(response);
    case 'reset-body':
      startBodyAndStall(response);
      return setTimeout(() => reset(request), 50);
    case 'reset-before-answer':
      return reset(request);
    case 'gather':
      return gather(request, response, parts[1], Number(parts[2]));
    case 'delay':
      return setTimeout(() => sendJson(response, 200, { delayed: Number(parts[1]) }), Number(parts[1]));
    case 'files': {
      const { content, announced, cut } = JSON.parse(body.toString());
      files.set(`/${parts.join('/')}`, { content: Buffer.from(content, 'base64'), announced, cut });
      return sendJson(response, 200, {});
    }
    case 'ping-later': {
      // Answers, then speaks on the connection once it sits idle in the client's pool.
      const { session } = request.stream;
      response.on('finish', () => setTimeout(() => !session.destroyed && session.ping(() => {}), 50));
      return sendJson(response, 200, { connection: connectionOf(request) });
    }
    default:
      return sendJson(response, 404, { success: false, message: 'No such route.' });
  }
}

function listen(server, name) {
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      ports[name] = server.address().port;
      resolve();
    });
  });
}

const h2 = http2.createSecureServer({ ...own, allowHTTP1: false }, handle);
const h1 = https.createServer({ ...own }, handle);
const foreignServer = http2.createSecureServer({ ...foreign, allowHTTP1: false }, handle);
const plain = http.createServer(handle);
const silentSockets = new Set();
const silent = net.createServer((socket) => {
  silentSockets.add(socket);
  socket.on('error', () => {});
  socket.on('close', () => silentSockets.delete(socket));
});
for (const [name, server] of [
  ['h2', h2],
  ['h1', h1],
  ['foreign', foreignServer],
]) {
  handshakes[name] = 0;
  server.on('secureConnection', () => {
    handshakes[name] += 1;
  });
}
const proxy = http.createServer((request, response) => {
  response.writeHead(405);
  response.end();
});
proxy.on('connect', (request, client, head) => {
  tunnels.push(request.url);
  const [host, port] = [request.url.slice(0, request.url.lastIndexOf(':')), request.url.slice(request.url.lastIndexOf(':') + 1)];
  const upstream = net.connect(Number(port), host, () => {
    client.write('HTTP/1.1 200 Connection Established\r\n\r\n');
    upstream.write(head);
    upstream.pipe(client);
    client.pipe(upstream);
  });
  upstream.on('error', () => client.destroy());
  client.on('error', () => upstream.destroy());
});

await Promise.all([
  listen(h2, 'h2'),
  listen(h1, 'h1'),
  listen(foreignServer, 'foreign'),
  listen(plain, 'plain'),
  listen(silent, 'silent'),
  listen(proxy, 'proxy'),
]);
process.stdout.write(`${JSON.stringify(ports)}\n`);
process.stdin.resume();
process.stdin.on('end', () => process.exit(0));
process.stdin.on('close', () => process.exit(0));
