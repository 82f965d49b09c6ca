// The web server of the package check's apt repositories (scripts/check-package):
// serves a folder over HTTP on 127.0.0.1 as a plain static web server publishes a
// repository. GET and HEAD only; every answer carries its file's time as Last-Modified,
// and a request whose If-Modified-Since is as new as the file gets 304 without a body,
// as apt asks again for the indexes it holds. Symbolic links are followed, so the check
// switches what is served by pointing a link elsewhere; a path that climbs out of the
// folder is not found. It prints its address, logs each request on its standard error
// stream and stops by itself after a time limit.
// Usage: node tests/package/repository-server.js FOLDER [SECONDS]
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { join } from 'node:path';

const [folder, seconds = '1800'] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node tests/package/repository-server.js FOLDER [SECONDS]');
  process.exit(2);
}

/** @param {string | undefined} target the request's target, e.g. "/apt/dists/stable/InRelease" */
function fileOf(target) {
  let path;
  try {
    path = decodeURIComponent(new URL(target ?? '', 'http://127.0.0.1').pathname);
  } catch {
    return null;
  }
  if (path.includes('\0') || path.split('/').includes('..')) return null;
  return join(folder, path);
}

/**
 * @param {import('node:http').IncomingMessage} request
 * @param {import('node:http').ServerResponse} response
 */
async function answer(request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { allow: 'GET, HEAD' }).end();
    return;
  }
  const file = fileOf(request.url);
  const found = file && (await stat(file).catch(() => null));
  if (!found || !found.isFile()) {
    response.writeHead(404).end();
    return;
  }
  // HTTP times have whole seconds.
  const modified = Math.floor(found.mtimeMs / 1000) * 1000;
  const headers = { 'last-modified': new Date(modified).toUTCString() };
  const since = Date.parse(request.headers['if-modified-since'] ?? '');
  if (modified <= since) {
    response.writeHead(304, headers).end();
    return;
  }
  response.writeHead(200, { ...headers, 'content-length': found.size, 'content-type': 'application/octet-stream' });
  if (request.method === 'HEAD') response.end();
  else createReadStream(file).pipe(response);
}

const server = createServer((request, response) => {
  response.on('finish', () => console.error(`${request.method} ${request.url} ${response.statusCode}`));
  answer(request, response).catch((error) => {
    console.error(error);
    response.destroy();
  });
});
server.listen(0, '127.0.0.1', () => {
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  console.log(`http://127.0.0.1:${port}`);
});
setTimeout(() => process.exit(0), Number(seconds) * 1000);
