// A desktop session of the test's own for programs that talk to it: a private session
// bus, a Secret Service on it (gnome-keyring, unlocked with a throw-away password) and a
// notification server that records what it is sent (python3-dbusmock's template).
import { spawn, execFile } from 'node:child_process';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { patient, waitFor } from '../../support/wait.js';

const run = promisify(execFile);
// Debian's Python, whose packages (dbusmock, dbus) the set-up installs.
const python = '/usr/bin/python3';
const recorder = fileURLToPath(new URL('./recorded-notifications.py', import.meta.url));

/**
 * @typedef {{appName: string, summary: string, body: string, actions: string[], desktopEntry: string}} Notification
 */

/**
 * @param {string} data the XDG data folder, where the keyring keeps its file
 * @param {{secretService?: boolean}} [options]
 */
export async function startDesktopSession(data, { secretService = true } = {}) {
  const runtime = await mkdtemp(join(tmpdir(), 'kivaro-desktop-'));
  await mkdir(runtime, { recursive: true, mode: 0o700 });
  /** @type {import('node:child_process').ChildProcess[]} */
  const processes = [];

  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  processes.push(bus);
  const address = await new Promise((resolve, reject) => {
    let text = '';
    bus.stdout?.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    bus.once('exit', () => reject(new Error('the session bus did not start')));
  });
  const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: address, XDG_DATA_HOME: data, XDG_RUNTIME_DIR: runtime };

  const owned = async (/** @type {string} */ name) => {
    const { stdout } = await run(
      'gdbus',
      [
        'call',
        '--session',
        '--dest',
        'org.freedesktop.DBus',
        '--object-path',
        '/org/freedesktop/DBus',
        '--method',
        'org.freedesktop.DBus.NameHasOwner',
        name,
      ],
      { env },
    );
    return stdout.includes('true');
  };

  if (secretService) {
    const keyring = spawn('gnome-keyring-daemon', ['--unlock', '--foreground', '--components=secrets'], {
      env,
      stdio: ['pipe', 'ignore', 'ignore'],
    });
    processes.push(keyring);
    keyring.stdin?.end('throw-away-password');
    if (!(await waitFor(() => owned('org.freedesktop.secrets'), { timeoutMs: patient(10_000) }))) {
      throw new Error('no Secret Service answered');
    }
  }

  const notifier = spawn(
    python,
    ['-m', 'dbusmock', '--template', 'notification_daemon', '-p', '{"capabilities": "body actions"}'],
    { env, stdio: 'ignore' },
  );
  processes.push(notifier);
  if (!(await waitFor(() => owned('org.freedesktop.Notifications'), { timeoutMs: patient(10_000) }))) {
    throw new Error('the notification server did not start');
  }

  return {
    /** What a program of this session needs in its environment. */
    env: { DBUS_SESSION_BUS_ADDRESS: address, XDG_RUNTIME_DIR: runtime },
    /** @returns {Promise<Notification[]>} */
    async notifications() {
      const { stdout } = await run(python, [recorder], { env });
      return JSON.parse(stdout);
    },
    /**
     * Keeps a secret as the program keeps a session's token.
     * @param {Record<string, string>} attributes
     * @param {string} secret
     */
    async storeSecret(attributes, secret) {
      const store = spawn('secret-tool', ['store', '--label=test', ...Object.entries(attributes).flat()], {
        env,
        stdio: ['pipe', 'ignore', 'inherit'],
      });
      store.stdin?.end(secret);
      await new Promise((resolve) => store.once('exit', resolve));
    },
    /**
     * The secret kept under the attributes, or null.
     * @param {Record<string, string>} attributes
     */
    async lookupSecret(attributes) {
      try {
        const { stdout } = await run('secret-tool', ['lookup', ...Object.entries(attributes).flat()], { env });
        return stdout;
      } catch {
        return null;
      }
    },
    async stop() {
      for (const child of processes.reverse()) child.kill();
      await rm(runtime, { recursive: true, force: true });
    },
  };
}
