// The Linux test build of the host in a home of its own: temporary data, cache and
// configuration folders, a stand-in for the system's URL handlers that records
// what it is asked to open, and a launcher that records the program's exit status.
import { chmod, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { patient, sleep, underSanitizers } from './wait.js';

// KIVARO_BUILD_PRESET picks the build under test (the sanitizer run sets "sanitize").
export const buildFolder = fileURLToPath(
  new URL(`../../build/${process.env.KIVARO_BUILD_PRESET || 'default'}/`, import.meta.url),
);
export const kivaroTestBinary = join(buildFolder, 'host/gtk/kivaro-test');

// `resolvConf`: the program runs in a mount namespace of its own where this text is
// /etc/resolv.conf, so its host-name lookups go to a name server the test controls.
// `env`: settings for the program alone, not for the driver that starts it.
// `binary`: the program to run, the test build unless told otherwise.
/** @param {{ resolvConf?: string, env?: Record<string, string>, binary?: string }} [options] */
export async function makeHome({ resolvConf, env = {}, binary = kivaroTestBinary } = {}) {
  const root = await mkdtemp(join(tmpdir(), 'kivaro-host-test-'));
  const data = join(root, 'data');
  const cache = join(root, 'cache');
  const config = join(root, 'config');
  const opened = join(root, 'opened.txt');
  const exitStatus = join(root, 'exit-status');
  const processId = join(root, 'pid');
  await Promise.all([mkdir(join(data, 'applications'), { recursive: true }), mkdir(cache), mkdir(config)]);

  const recorder = join(root, 'record-address');
  await writeFile(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  await chmod(recorder, 0o755);
  await writeFile(
    join(data, 'applications', 'kivaro-test-opener.desktop'),
    [
      '[Desktop Entry]',
      'Type=Application',
      'Name=Address recorder',
      `Exec=${recorder} %u`,
      'NoDisplay=true',
      'MimeType=x-scheme-handler/https;x-scheme-handler/tel;x-scheme-handler/mailto;x-scheme-handler/http;',
      '',
    ].join('\n'),
  );
  const handlers = ['https', 'tel', 'mailto', 'http']
    .map((scheme) => `x-scheme-handler/${scheme}=kivaro-test-opener.desktop`)
    .join('\n');
  await writeFile(join(config, 'mimeapps.list'), `[Default Applications]\n${handlers}\n`);

  // No accessibility bus runs under Xvfb here; GTK's accessibility bridge then keeps the
  // D-Bus messages of its failed calls until exit, which the leak check would report.
  const programEnv = underSanitizers ? { NO_AT_BRIDGE: '1', ...env } : env;
  const exports = Object.entries(programEnv).map(([name, value]) => `export ${name}='${value}'\n`);
  let run = `'${binary}' "$@"`;
  if (resolvConf !== undefined) {
    const stub = join(root, 'resolv.conf');
    await writeFile(stub, resolvConf);
    run = `unshare --mount --propagation private -- sh -c 'mount --bind "$0" /etc/resolv.conf && exec "$@"' '${stub}' ${run}`;
  }
  const launcher = join(root, 'launch-kivaro');
  await writeFile(
    launcher,
    `#!/bin/sh\n${exports.join('')}${run} &\necho $! > '${processId}'\nwait $!\necho $? > '${exitStatus}'\n`,
  );
  await chmod(launcher, 0o755);

  return {
    launcher,
    env: { XDG_DATA_HOME: data, XDG_CACHE_HOME: cache, XDG_CONFIG_HOME: config },
    async openedAddresses() {
      try {
        return (await readFile(opened, 'utf8')).split('\n').filter(Boolean);
      } catch {
        return [];
      }
    },
    async exitStatus({ timeoutMs = patient(10_000) } = {}) {
      const deadline = Date.now() + timeoutMs;
      while (Date.now() < deadline) {
        try {
          return Number((await readFile(exitStatus, 'utf8')).trim());
        } catch {
          await sleep(50);
        }
      }
      return undefined;
    },
    // The program's process id once it has started.
    async processId() {
      return Number(await readFile(processId, 'utf8'));
    },
    async running() {
      try {
        return process.kill(Number(await readFile(processId, 'utf8')), 0);
      } catch {
        return false;
      }
    },
    // Ends the program if it still runs, for a test whose driver could not.
    async kill() {
      try {
        process.kill(Number(await readFile(processId, 'utf8')), 'SIGKILL');
      } catch {
        // Already gone, or never started.
      }
    },
    async forgetExitStatus() {
      await rm(exitStatus, { force: true });
    },
    // The web view's own processes may still be writing their caches as they end.
    remove: () => rm(root, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 }),
  };
}
