// The installer, silent, under wine: it puts the program and its web view loader in
// the user's Programs folder with a Start-menu entry and an uninstaller registered
// for the user; the uninstaller takes all of it away again, the reminders' task that
// the program registers for its user included.
import assert from 'node:assert/strict';
import { access, readFile } from 'node:fs/promises';
import { setTimeout as sleep } from 'node:timers/promises';
import { test } from 'node:test';
import { buildFolder, projectFolder, unixPath, wine, windowsVariable } from './support/wine.js';

const projectVersion = (await readFile(`${projectFolder}CMakeLists.txt`, 'utf8')).match(
  /project\(kivaro VERSION (\d+\.\d+\.\d+)/,
)[1];
const installer = `${buildFolder}Kivaro-${projectVersion}-setup.exe`;
const uninstallKey = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\africa.kivaro.app';

const exists = (path) =>
  access(path).then(
    () => true,
    () => false,
  );

async function registered() {
  const { status, stdout } = await wine(['reg', 'query', uninstallKey]);
  return status === 0 ? stdout : null;
}

test('installs for the user alone and uninstalls without a trace', async () => {
  const programs = await unixPath(`${await windowsVariable('LOCALAPPDATA')}\\Programs\\Kivaro`);
  const startMenu = await unixPath(
    `${await windowsVariable('APPDATA')}\\Microsoft\\Windows\\Start Menu\\Programs\\Kivaro.lnk`,
  );
  const installed = [
    `${programs}/kivaro.exe`,
    `${programs}/WebView2Loader.dll`,
    `${programs}/Uninstall Kivaro.exe`,
    startMenu,
  ];

  const install = await wine([installer, '/S']);
  assert.equal(install.status, 0, install.stderr);
  for (const path of installed) {
    assert.ok(await exists(path), `${path} is installed`);
  }
  assert.deepEqual(await readFile(`${programs}/kivaro.exe`), await readFile(`${buildFolder}host/win32/kivaro.exe`));
  const entry = await registered();
  assert.match(entry, /DisplayName\s+REG_SZ\s+Kivaro/);
  assert.match(entry, new RegExp(`DisplayVersion\\s+REG_SZ\\s+${projectVersion.replaceAll('.', '\\.')}`));
  assert.match(
    entry,
    /UninstallString\s+REG_SZ\s+"C:\\users\\[^\\]+\\AppData\\Local\\Programs\\Kivaro\\Uninstall Kivaro\.exe"/,
  );

  // The program registers its task at its start (one-program.test.js); here the task is
  // made from the checked-in definition, as wine's scheduler stores it.
  const user = await windowsVariable('USERNAME');
  const task = `Kivaro reminders for ${user}`;
  const definition = `${projectFolder}host/win32/reminder_task_expected.xml`;
  const created = await wine([
    'schtasks',
    '/create',
    '/tn',
    task,
    '/xml',
    (await wine(['winepath', '-w', definition])).stdout.trim(),
    '/f',
  ]);
  assert.equal(created.status, 0, created.stdout + created.stderr);
  const stored = await unixPath(`C:\\windows\\system32\\tasks\\${task}`);
  assert.ok(await exists(stored), `${stored} is stored`);

  // The uninstaller copies itself away to be able to remove itself, and returns at once.
  const uninstall = await wine([`${programs}/Uninstall Kivaro.exe`, '/S']);
  assert.equal(uninstall.status, 0, uninstall.stderr);
  for (let waited = 0; waited < 30_000 && (await exists(programs)); waited += 250) {
    await sleep(250);
  }
  for (const path of [...installed, programs]) {
    assert.equal(await exists(path), false, `${path} is removed`);
  }
  assert.equal(await registered(), null);
  assert.equal(await exists(stored), false, 'the reminders task is removed');
});
