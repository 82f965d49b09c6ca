// One line of JSON per message over a TCP socket, both ways.

/**
 * Calls `received` with each message the socket brings; returns the sender.
 * @param {import('node:net').Socket} socket
 * @param {(message: any) => void} received
 */
export function lineChannel(socket, received) {
  let pending = '';
  socket.setEncoding('utf8');
  socket.setNoDelay(true);
  socket.on('data', (chunk) => {
    pending += chunk;
    let end = pending.indexOf('\n');
    while (end >= 0) {
      const line = pending.slice(0, end);
      pending = pending.slice(end + 1);
      end = pending.indexOf('\n');
      let message;
      try {
        message = JSON.parse(line);
      } catch {
        continue; // a line that is no JSON is ignored, as an unknown type is
      }
      if (message && typeof message === 'object') received(message);
    }
  });
  return (message) => {
    if (!socket.destroyed) socket.write(`${JSON.stringify(message)}\n`);
  };
}
