// The stand-in web view runtime's own tests: its test program checks the promises it
// keeps to a program under wine, one by one, against the driver; this file adds what
// only the driver sees (violations, strings left unfreed, recorded calls). kivaro.exe
// itself meets the stand-in in web-view.test.js. Needs an X display (the Windows tests
// run under Xvfb).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startStandIn } from './stand-in/driver.js';
import { buildFolder, wine } from './support/wine.js';

const standInFolder = `${buildFolder}tests/windows/stand-in/bin/`;

let standIn;
before(async () => {
  standIn = await startStandIn();
});
after(async () => {
  await standIn?.stop();
});

/** The last strings report of each connection: what the program never freed. */
function unfreedStrings(records) {
  const last = new Map();
  for (const { connection, message } of records) {
    if (message.type === 'strings') last.set(connection, message);
  }
  return [...last.values()].flatMap((report) => report.outstanding);
}

test('the stand-in keeps its promises to a program under wine', { timeout: 480_000 }, async () => {
  const run = await wine([`${standInFolder}stand_in_test.exe`], {
    timeout: 460_000,
    environment: { KIVARO_STAND_IN_PORT: String(standIn.port) },
  });
  assert.equal(run.status, 0, `${run.stdout}\n${run.stderr}`);
  // The one its test program makes on purpose.
  assert.equal(standIn.violations.length, 1, standIn.violations.join('\n'));
  assert.match(standIn.violations[0], /^a message loop ran inside a handler/);
  const reports = standIn.records.filter(({ message }) => message.type === 'strings');
  assert.ok(
    reports.some(({ message }) => message.outstanding.includes('ICoreWebView2::get_Source')),
    'the string kept past Close was reported',
  );
  const calls = new Set(
    standIn.records.filter(({ message }) => message.type === 'record').map(({ message }) => message.call),
  );
  for (const call of [
    'ICoreWebView2Controller::put_Bounds',
    'ICoreWebView2Controller::MoveFocus',
    'ICoreWebView2Controller::NotifyParentWindowPositionChanged',
  ]) {
    assert.ok(calls.has(call), `${call} recorded`);
  }
  // Every window the page opened was handled by the program: none stayed open.
  assert.deepEqual(
    standIn.records.filter(({ message }) => message.type === 'note' && message.what === 'windowOpened'),
    [],
  );
});

// Unfinished: the report an environment sends as it goes has not been seen after a
// controller's Close, so the string the program's test frees late still counts.
test(
  'every string handed out was freed by the end',
  { todo: 'the last strings report of an environment does not reach the driver yet' },
  () => {
    assert.deepEqual(unfreedStrings(standIn.records), []);
  },
);
