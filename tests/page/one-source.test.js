// The values the host and the page share (ui/api/settings.js, frame/page.js,
// screens/speed.js) against the CMake project.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { API_HOST } from '../../ui/api/settings.js';
import { VERSION } from '../../ui/app/frame/page.js';
import { SPEED_TEST_ORIGIN } from '../../ui/app/screens/speed.js';

// The version and the origins the host and the page share are set once, in the CMake
// project, which generates the host's copies. These are the copies the page and npm keep.
const read = (path) => readFileSync(new URL(`../../${path}`, import.meta.url), 'utf8');
const cmake = read('CMakeLists.txt');
const projectVersion = cmake.match(/^project\(kivaro VERSION (\S+) /m)?.[1];
const setting = (name) => cmake.match(new RegExp(`^set\\(${name} "([^"]+)"\\)$`, 'm'))?.[1];

test('package.json, its lock and the page footer carry the project version', () => {
  assert.match(projectVersion ?? '', /^\d+\.\d+\.\d+$/);
  const lock = JSON.parse(read('package-lock.json'));
  assert.deepEqual(
    {
      packageJson: JSON.parse(read('package.json')).version,
      lock: lock.version,
      lockRoot: lock.packages[''].version,
      footer: VERSION,
    },
    { packageJson: projectVersion, lock: projectVersion, lockRoot: projectVersion, footer: projectVersion },
  );
});

test('the page reaches the service API and the speed test at the origins the host allows', () => {
  assert.equal(API_HOST, setting('KIVARO_SERVICE_API_ORIGIN'));
  assert.equal(SPEED_TEST_ORIGIN, setting('KIVARO_SPEED_TEST_ORIGIN'));
});
