// A name server on a loopback address of its own that reads every query and answers
// none, and a home whose program reaches the service through a proxy only that server
// is asked about: each connection the program starts shows as a query for the proxy.
import { createSocket } from 'node:dgram';
import { makeHome } from '../../support/kivaro.js';

export async function startSilentNameServer() {
  const address = `127.53.${1 + Math.floor(Math.random() * 250)}.${1 + Math.floor(Math.random() * 250)}`;
  const socket = createSocket('udp4');
  const queries = [];
  socket.on('message', (message) => queries.push(message));
  await new Promise((resolve, reject) => {
    socket.once('error', reject);
    socket.bind(53, address, () => resolve(undefined));
  });
  return { address, queries, stop: () => new Promise((resolve) => socket.close(() => resolve(undefined))) };
}

// DNS names travel as length-prefixed labels.
const asLabels = (name) =>
  Buffer.concat(name.split('.').map((label) => Buffer.from(String.fromCharCode(label.length) + label)));

/**
 * The queries the name server has read for `name`.
 * @param {{queries: Buffer[]}} nameServer
 * @param {string} name
 */
export function queriesFor(nameServer, name) {
  return nameServer.queries.filter((query) => query.includes(asLabels(name))).length;
}

/**
 * A home whose program asks only `nameServer` for names and reaches the service through
 * the proxy `proxyName`.
 * @param {{address: string}} nameServer
 * @param {string} proxyName
 */
export function homeBehindProxy(nameServer, proxyName) {
  return makeHome({
    resolvConf: `nameserver ${nameServer.address}\noptions timeout:30 attempts:3\n`,
    env: {
      https_proxy: `http://${proxyName}:3128`,
      HTTPS_PROXY: `http://${proxyName}:3128`,
      no_proxy: '',
      NO_PROXY: '',
    },
  });
}
