// kivaro.exe on a Windows without the web view runtime (wine has none): it says where
// to get the runtime in the task dialog, and once the dialog is dismissed it stops
// as a failed start-up does. Needs an X display (the Windows tests run under Xvfb).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { buildFolder, program, wine } from './support/wine.js';

const probe = `${buildFolder}host/win32/testing/window_probe.exe`;

test('without the runtime the program shows the task dialog, then stops fast', async () => {
  const running = wine([program], { timeout: 120_000 });
  const seen = await wine([probe, 'Error', 'OK', '60000'], { timeout: 90_000 });
  const ended = await running;

  assert.equal(seen.status, 0, seen.stderr);
  const texts = seen.stdout.split(/\r?\n/).map((line) => line.split('\t')[1] ?? '');
  assert.equal(texts[0], 'Error');
  const shown = texts.join('\n');
  assert.match(
    shown,
    /Could not find the WebView2 Runtime\. {2}Make sure it is installed or download it from <A HREF="https:\/\/[^"]+">https:\/\/[^<]+<\/A> {2}You may have it installed on another user account, but it is not available for this one\./,
  );
  assert.ok(texts.includes('OK'), shown);

  assert.notEqual(ended.status, 0, 'a fail-fast stop, not a clean exit');
  assert.match(ended.stderr, /^Failed to setup app: the WebView2 runtime is not available: .*\r?\n$/);
});
