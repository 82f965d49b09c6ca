// scripts/release's Windows part with throwaway keys: the signed installer (and the
// program and uninstaller inside it), the update manifest and its signature, and the
// program's debug information kept beside the release; keys that are missing or of the
// wrong kind stop it before it builds anything.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash, createPublicKey, verify } from 'node:crypto';
import { access, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, test } from 'node:test';
import { projectFolder, tool, unixPath, wine, windowsVariable } from './support/wine.js';

const projectSettings = await readFile(`${projectFolder}CMakeLists.txt`, 'utf8');
const version = projectSettings.match(/project\(kivaro VERSION (\d+\.\d+\.\d+)/)[1];
const updateAddress = projectSettings.match(/set\(KIVARO_UPDATE_ADDRESS "([^"]+)"\)/)[1];

/** Runs a command of this machine; resolves with its status and output. */
function run(command, args, environment = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, {
      cwd: projectFolder,
      stdio: ['ignore', 'pipe', 'pipe'],
      env: { ...process.env, ...environment },
    });
    let output = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    child.stderr.on('data', (chunk) => (output += chunk));
    child.on('error', reject);
    child.on('close', (status) => resolve({ status, output }));
  });
}

const exists = (path) =>
  access(path).then(
    () => true,
    () => false,
  );

let work;
let keys;
let released;

before(async () => {
  work = await mkdtemp(join(tmpdir(), 'kivaro-release-test-'));
  keys = {
    KIVARO_UPDATE_SIGNING_KEY: join(work, 'update-key.pem'),
    KIVARO_CODE_SIGNING_CERT: join(work, 'code-signing.pem'),
    KIVARO_CODE_SIGNING_KEY: join(work, 'code-signing-key.pem'),
  };
  await tool('openssl', ['genpkey', '-algorithm', 'ed25519', '-out', keys.KIVARO_UPDATE_SIGNING_KEY]);
  await tool('openssl', [
    'req',
    '-x509',
    '-newkey',
    'rsa:3072',
    '-nodes',
    '-days',
    '2',
    '-subj',
    '/CN=Kivaro test code signing',
    '-addext',
    'extendedKeyUsage=codeSigning',
    '-addext',
    'keyUsage=critical,digitalSignature',
    '-keyout',
    keys.KIVARO_CODE_SIGNING_KEY,
    '-out',
    keys.KIVARO_CODE_SIGNING_CERT,
  ]);
  released = join(work, 'release');
});

after(() => rm(work, { recursive: true, force: true }));

/** Whether the file's Authenticode signature verifies against the throwaway certificate. */
async function signatureVerifies(file) {
  const { status } = await run('osslsigncode', ['verify', '-CAfile', keys.KIVARO_CODE_SIGNING_CERT, '-in', file]);
  return status === 0;
}

/** The names of the sections of a Windows program. */
async function sections(file) {
  const listing = (await tool('x86_64-w64-mingw32-objdump', ['-h', file])).toString();
  return [...listing.matchAll(/^\s+\d+\s+(\S+)/gm)].map((match) => match[1]);
}

test('keys that are missing or of the wrong kind stop the release before it builds', async () => {
  const wrong = join(work, 'not-a-key.pem');
  await writeFile(wrong, 'not a key\n');
  /** @type {[Record<string, string>, RegExp][]} */
  const rows = [
    [{ KIVARO_UPDATE_SIGNING_KEY: '' }, /KIVARO_UPDATE_SIGNING_KEY is not set/],
    [{ KIVARO_UPDATE_SIGNING_KEY: join(work, 'absent.pem') }, /not a readable file/],
    [{ KIVARO_UPDATE_SIGNING_KEY: keys.KIVARO_CODE_SIGNING_KEY }, /must name an Ed25519 private key/],
    [{ KIVARO_CODE_SIGNING_CERT: wrong }, /must name a PEM certificate/],
    [{ KIVARO_CODE_SIGNING_KEY: keys.KIVARO_UPDATE_SIGNING_KEY }, /is not the key of the certificate/],
  ];
  for (const [change, message] of rows) {
    const { status, output } = await run('scripts/release', ['--output', released, 'windows'], { ...keys, ...change });
    assert.equal(status, 1, output);
    assert.match(output, message);
    assert.doesNotMatch(output, /==/, 'nothing was built');
  }
});

test('the release: a signed installer, a signed manifest naming it, debug information kept beside', async () => {
  const { status, output } = await run('scripts/release', ['--output', released, 'windows'], {
    ...keys,
    KIVARO_RELEASE_NOTES: 'Receipts for every payment.',
  });
  assert.equal(status, 0, output.slice(-4000));
  assert.doesNotMatch(output, /PRIVATE KEY/);

  const installer = join(released, 'windows', `Kivaro-${version}-setup.exe`);
  const manifestText = await readFile(join(released, 'windows', 'manifest.json'));
  const manifest = JSON.parse(manifestText.toString());
  const installerBytes = await readFile(installer);
  assert.equal(manifest.version, version);
  assert.equal(manifest.installer, `${updateAddress}Kivaro-${version}-setup.exe`);
  assert.equal(manifest.size, installerBytes.length);
  assert.equal(manifest.sha256, createHash('sha256').update(installerBytes).digest('hex'));
  assert.equal(manifest.notes, 'Receipts for every payment.');
  assert.match(manifest.issued, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
  assert.equal((Date.parse(manifest.expires) - Date.parse(manifest.issued)) / 86_400_000, 30);
  const publicKey = createPublicKey(await readFile(keys.KIVARO_UPDATE_SIGNING_KEY));
  const signature = await readFile(join(released, 'windows', 'manifest.json.sig'));
  assert.equal(signature.length, 64);
  assert.ok(verify(null, manifestText, publicKey, signature), 'the manifest is signed with the update key');

  assert.ok(await signatureVerifies(installer), 'the installer is signed');
  const changed = join(work, 'changed-setup.exe');
  const changedBytes = Buffer.from(installerBytes);
  changedBytes[Math.floor(changedBytes.length / 2)] ^= 0x01;
  await writeFile(changed, changedBytes);
  assert.equal(await signatureVerifies(changed), false, 'a changed byte breaks the signature');

  const debug = join(released, 'debug', `kivaro-${version}.exe.debug`);
  assert.ok((await sections(debug)).includes('.debug_info'), 'the debug information is kept');

  // Installed, the program and the uninstaller are signed too, and the program is stripped.
  const programs = await unixPath(`${await windowsVariable('LOCALAPPDATA')}\\Programs\\Kivaro`);
  const install = await wine([installer, '/S']);
  assert.equal(install.status, 0, install.stderr);
  try {
    assert.ok(await signatureVerifies(`${programs}/kivaro.exe`), 'the program is signed');
    assert.ok(await signatureVerifies(`${programs}/Uninstall Kivaro.exe`), 'the uninstaller is signed');
    const programSections = await sections(`${programs}/kivaro.exe`);
    assert.ok(programSections.includes('.gnu_debuglink'), 'the program names its debug information');
    assert.ok(!programSections.some((name) => name.startsWith('.debug')), 'the program carries no debug information');
  } finally {
    await wine([`${programs}/Uninstall Kivaro.exe`, '/S']);
    for (let waited = 0; waited < 30_000 && (await exists(programs)); waited += 250) await sleep(250);
  }
});
