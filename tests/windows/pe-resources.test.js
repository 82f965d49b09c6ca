// The resources of kivaro.exe, read back from the file the build made: the icon
// group the shell and the window show, the version record, and the manifest.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readVersionRecord } from './support/version-record.js';
import { program, projectFolder, tool } from './support/wine.js';

// The project's one version number, as the build reads it.
const projectVersion = (await readFile(`${projectFolder}CMakeLists.txt`, 'utf8')).match(
  /project\(kivaro VERSION (\d+\.\d+\.\d+)/,
)[1];

const resource = (type, name) =>
  tool('wrestool', ['-x', '--raw', `--type=${type}`, ...(name ? [`--name=${name}`] : []), program]);

test('icon group 32512 holds the six system sizes in 32-bit colour', async () => {
  const folder = await mkdtemp(join(tmpdir(), 'kivaro-icon-'));
  const iconFile = join(folder, 'icon.ico');
  await writeFile(iconFile, await tool('wrestool', ['-x', '--type=14', '--name=32512', program]));
  const listing = (await tool('icotool', ['-l', iconFile])).toString();
  await rm(folder, { recursive: true });
  const images = listing
    .trim()
    .split('\n')
    .map((line) => {
      const field = (name) => Number(line.match(new RegExp(`--${name}=(\\d+)`))[1]);
      return { size: `${field('width')}x${field('height')}`, bits: field('bit-depth') };
    });
  assert.deepEqual(
    images.map((image) => image.size).sort((a, b) => parseInt(a) - parseInt(b)),
    ['16x16', '24x24', '32x32', '48x48', '64x64', '256x256'],
  );
  assert.ok(
    images.every((image) => image.bits === 32),
    JSON.stringify(images),
  );
});

test('the version record carries the project version and the maker', async () => {
  const record = readVersionRecord(await resource(16));
  assert.equal(projectVersion, '0.1.4');
  assert.equal(record.fileVersion, `${projectVersion}.0`);
  assert.equal(record.productVersion, `${projectVersion}.0`);
  assert.equal(record.texts.FileVersion, projectVersion);
  assert.equal(record.texts.ProductVersion, projectVersion);
  assert.equal(record.texts.ProductName, 'Kivaro');
  assert.equal(record.texts.FileDescription, 'Kivaro');
  assert.equal(record.texts.CompanyName, 'Zarvion Cloud Services');
  assert.match(record.texts.LegalCopyright, /Zarvion Cloud Services/);
});

test('the manifest asks for common controls 6 and per-monitor scaling', async () => {
  const manifest = (await resource(24, 1)).toString('utf8');
  assert.match(manifest, /name="Microsoft\.Windows\.Common-Controls" version="6\.0\.0\.0"/);
  assert.match(manifest, /<dpiAwareness[^>]*>PerMonitorV2/);
  assert.match(manifest, /<dpiAware[^>]*>true\/pm</);
});
