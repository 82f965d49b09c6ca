// kivaro-test.exe keeps itself current, under wine, against the stand-in web view and a
// loopback HTTPS update service on the test build's port (the test authority), whose
// manifests are signed with the tests' update key. A valid update is offered on Help and,
// on yes, installed silently over the installed version, which starts again; every
// refused update installs nothing and leaves the running program as it was, with one
// line in its log.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createHash, createPrivateKey, generateKeyPairSync, sign } from 'node:crypto';
import { access, mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';
import { createDemo } from '../../ui/demo/main.js';
import { bodyOf, respondAsDemo, startTlsService, testServiceSettings } from '../support/test-service.js';
import { sleep, waitFor } from '../support/wait.js';
import { startStandIn } from './stand-in/driver.js';
import { standInLoader, startKivaro, testProgram } from './support/kivaro-with-stand-in.js';
import { buildFolder, projectFolder, unixPath, wine, windowsVariable } from './support/wine.js';

const run = promisify(execFile);
const projectVersion = (await readFile(`${projectFolder}CMakeLists.txt`, 'utf8')).match(
  /project\(kivaro VERSION (\d+)\.(\d+)\.(\d+)/,
);
const [major, minor, patch] = projectVersion.slice(1).map(Number);
const running = `${major}.${minor}.${patch}`;
const next = `${major}.${minor}.${patch + 1}`;
const uninstallKey = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\africa.kivaro.app';

const { port, authority } = await testServiceSettings(buildFolder);
const updateAddress = `https://127.0.0.1:${port}/updates/`;
const updateKey = createPrivateKey(await readFile(join(authority, 'update-key.pem')));

const exists = (path) =>
  access(path).then(
    () => true,
    () => false,
  );

async function registeredVersion() {
  const { status, stdout } = await wine(['reg', 'query', uninstallKey, '/v', 'DisplayVersion']);
  return status === 0 ? stdout.match(/DisplayVersion\s+REG_SZ\s+(\S+)/)?.[1] : undefined;
}

/**
 * @typedef {object} Published
 * @property {string} [version]
 * @property {Buffer} installer what the manifest describes
 * @property {Buffer} [served] what the service sends for it; the installer unless told
 * @property {number} [cut] bytes after which the service breaks the download off
 * @property {string} [address] the installer's address; under the update address unless told
 * @property {number} [expiresIn] milliseconds from now
 * @property {boolean} [otherKey] signed with a key of its own, not the tests'
 */

/**
 * The manifest, its signature and the installer, as the service serves them by name.
 * @param {Published} published
 */
function publication({ version = next, installer, served, cut, address, expiresIn = 86_400_000, otherKey }) {
  const name = `Kivaro-${version}-setup.exe`;
  const time = (milliseconds) => new Date(Math.floor(milliseconds / 1000) * 1000).toISOString().replace('.000Z', 'Z');
  const manifest = Buffer.from(
    JSON.stringify({
      version,
      installer: address ?? `${updateAddress}${name}`,
      size: installer.length,
      sha256: createHash('sha256').update(installer).digest('hex'),
      issued: time(Date.now() - 3_600_000),
      expires: time(Date.now() + expiresIn),
      notes: 'Receipts for every payment.',
    }),
  );
  const key = otherKey ? generateKeyPairSync('ed25519').privateKey : updateKey;
  return {
    'manifest.json': { content: manifest },
    'manifest.json.sig': { content: sign(null, manifest, key) },
    [name]: { content: served ?? installer, announced: installer.length, cut },
  };
}

/** The test build's service: the update files by name, everything else as the demo. */
async function startUpdateService(files) {
  const demo = createDemo({ setTimeout: (action) => action() });
  const requested = [];
  const service = await startTlsService({
    buildFolder,
    http2: true,
    onRequest: async (request, response) => {
      const body = await bodyOf(request);
      if (!request.url.startsWith('/updates/')) return respondAsDemo(demo, request, response, body);
      const name = request.url.slice('/updates/'.length);
      requested.push(name);
      const file = files[name];
      if (!file) {
        response.writeHead(404);
        return response.end();
      }
      response.writeHead(200, { 'Content-Length': file.announced ?? file.content.length });
      if (file.cut === undefined) return response.end(file.content);
      response.write(file.content.subarray(0, file.cut));
      return setTimeout(() => request.stream?.close() ?? request.socket.destroy(), 100);
    },
  });
  return { requested, stop: service.stop };
}

describe('the Windows program updates itself', () => {
  let standIn;
  let work;
  let dataFolder;
  let installerOfNext;

  before(async () => {
    standIn = await startStandIn();
    work = await mkdtemp(join(tmpdir(), 'kivaro-update-test-'));
    dataFolder = await unixPath(`${await windowsVariable('LOCALAPPDATA')}\\africa.kivaro.app`);
    // The next version: the test build, beside the stand-in, so that the program the
    // installer starts again shows itself to the stand-in's driver.
    installerOfNext = join(work, `Kivaro-${next}-setup.exe`);
    await run('makensis', [
      '-V2',
      '-NOCD',
      `-DVERSION=${next}`,
      `-DFILE_VERSION=${next}.0`,
      `-DPROGRAM=${testProgram}`,
      `-DLOADER=${standInLoader}`,
      `-DICON=${buildFolder}host/win32/kivaro.ico`,
      `-DOUTPUT=${installerOfNext}`,
      `${projectFolder}packaging/windows/kivaro.nsi`,
    ]);
  });
  after(async () => {
    await standIn?.stop();
    await rm(work, { recursive: true, force: true });
  });

  /** Starts the program with nothing of an earlier update or check in its data folder. */
  async function startAfresh() {
    await rm(join(dataFolder, 'update'), { recursive: true, force: true });
    await rm(join(dataFolder, 'kivaro.log'), { force: true });
    return startKivaro(standIn, { binary: testProgram });
  }

  const logLines = async () =>
    (await readFile(join(dataFolder, 'kivaro.log'), 'utf8').catch(() => ''))
      .split('\n')
      .filter(Boolean)
      .map((line) => line.replace(/^\S+ /, ''));

  /** The page's Help screen, with or without the update offer; the demo chosen first. */
  async function helpOffer(page) {
    if (await page.$('#demo')) {
      await page.click('#demo');
      await page.waitForFunction(() => location.hash !== '#/provider' && location.hash !== '');
    }
    await page.evaluate(() => (location.hash = '#/help'));
    await page.waitForSelector('#app #switch', { timeout: 20_000 });
    return page.$eval('#app #update b', (title) => title.textContent).catch(() => null);
  }

  test(
    'a signed newer version is offered on Help and, on yes, installed silently and started again',
    {
      timeout: 300_000,
    },
    async () => {
      const install = await wine([`${buildFolder}Kivaro-${running}-setup.exe`, '/S']);
      assert.equal(install.status, 0, install.stderr);
      assert.equal(await registeredVersion(), running);
      const programs = await unixPath(`${await windowsVariable('LOCALAPPDATA')}\\Programs\\Kivaro`);
      const service = await startUpdateService(publication({ installer: await readFile(installerOfNext) }));
      const kivaro = await startAfresh();
      try {
        const page = await kivaro.firstScreen();
        assert.ok(
          await waitFor(async () => (await logLines()).includes(`update: version ${next} is ready`), {
            timeoutMs: 60_000,
            intervalMs: 250,
          }),
        );
        assert.equal(await helpOffer(page), `Kivaro ${next} is ready. Restart to update`);
        // The installer runs after the window has gone, installs the next version over the
        // installed one and starts it: the stand-in meets a second program, which may say
        // hello before the first one's end has reached the test.
        const helloes = () => standIn.records.filter((record) => record.message.type === 'hello').length;
        const before = helloes();
        await page.click('#update');
        await page.click('.sheet button:text-is("Restart")');
        assert.deepEqual(await kivaro.exited, { status: 0, stderr: '' });
        assert.ok(
          await waitFor(async () => (await registeredVersion()) === next, { timeoutMs: 60_000, intervalMs: 250 }),
        );
        assert.deepEqual(await readFile(`${programs}/kivaro.exe`), await readFile(testProgram));
        assert.ok(
          await waitFor(() => helloes() > before, { timeoutMs: 90_000, intervalMs: 250 }),
          `no second program; the stand-in heard ${JSON.stringify(
            standIn.records
              .slice(-40)
              .map(({ at, connection, message }) => [at, connection, message.type, message.what]),
          )}`,
        );
        assert.ok((await logLines()).includes(`update: the installer of version ${next} started`));
        assert.deepEqual(service.requested.slice(0, 3), [
          'manifest.json',
          'manifest.json.sig',
          `Kivaro-${next}-setup.exe`,
        ]);
      } finally {
        await kivaro.remove();
        await service.stop();
        await wine([`${buildFolder}host/win32/testing/window_probe.exe`, 'Kivaro', ':close', '30000'], {
          timeout: 60_000,
        }).catch(() => {});
        await wine([`${programs}/Uninstall Kivaro.exe`, '/S']);
        await waitFor(async () => !(await exists(programs)), { timeoutMs: 30_000, intervalMs: 250 });
      }
    },
  );

  test('a refused update installs nothing and leaves the running program as it was', { timeout: 900_000 }, async () => {
    const installer = await readFile(installerOfNext);
    /** @type {[string, Published | null, RegExp][]} */
    const rows = [
      ['a bad signature', { installer, otherKey: true }, /^update: refused: the manifest's signature does not hold$/],
      [
        'a hash mismatch',
        { installer, served: Buffer.concat([installer.subarray(0, -1), Buffer.from([installer.at(-1) ^ 1])]) },
        /^update: refused: the installer's SHA-256 is not the manifest's$/,
      ],
      [
        'an older version',
        { installer, version: `${major}.${minor}.${Math.max(patch - 1, 0)}` },
        /older than|is the one running/,
      ],
      ['an expired manifest', { installer, expiresIn: -60_000 }, /^update: the manifest expired at /],
      [
        'an installer address on another host',
        { installer, address: `https://localhost:${port}/updates/Kivaro-${next}-setup.exe` },
        /^update: the installer's address is not under the update address$/,
      ],
      ['a truncated download', { installer, cut: 1000 }, /^update: refused: the installer's download failed/],
      [
        'a download larger than the manifest says',
        { installer, served: Buffer.concat([installer, Buffer.from('more')]) },
        /^update: refused: the installer's download failed/,
      ],
      [
        'the service unreachable',
        null,
        /^update: no manifest from https:\/\/127\.0\.0\.1:\d+\/updates\/manifest\.json/,
      ],
    ];
    const registeredBefore = await registeredVersion();
    for (const [name, published, logged] of rows) {
      const service = published && (await startUpdateService(publication(published)));
      const kivaro = await startAfresh();
      try {
        assert.ok(
          await waitFor(async () => (await logLines()).some((line) => line.startsWith('update: ')), {
            timeoutMs: 60_000,
            intervalMs: 250,
          }),
        );
        const lines = await logLines();
        assert.equal(lines.length, 1, `${name}: ${lines.join(' | ')}`);
        assert.match(lines[0], logged, name);
        const page = await kivaro.firstScreen();
        assert.equal(await helpOffer(page), null, name);
        assert.equal(await exists(join(dataFolder, 'update', 'Kivaro-setup.exe')), false, name);
        assert.equal(await exists(join(dataFolder, 'update', 'Kivaro-setup.exe.partial')), false, name);
        assert.equal(await registeredVersion(), registeredBefore, name);
        await kivaro.close();
        assert.deepEqual(await kivaro.exited, { status: 0, stderr: '' }, name);
      } finally {
        await kivaro.remove();
        await service?.stop();
      }
      await sleep(100);
    }
  });
});
