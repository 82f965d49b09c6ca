// `kivaro.exe --remind` under wine, with the stand-in web view runtime and the loopback
// test service: the page hands over the home reminder (the provider, the plan, the
// paid-to moment and the session's token, which the program seals for the user), and
// `--remind` asks the service afresh with that token and shows the reminder as a balloon
// of the notification area. Wine shows the balloon as a tooltip of its own tray, whose
// text the notification probe reads; a click on the icon (on Windows, on the balloon or
// its toast) takes the running window to the renewal screen, and `--remind` ends.
// Needs an X display (the Windows tests run under Xvfb).
import assert from 'node:assert/strict';
import { readFile, rm } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';
import { createDemo } from '../../ui/demo/main.js';
import { ACME, HOME } from '../support/fixtures.js';
import { storeScript } from '../support/stored-items.js';
import { bodyOf, respondAsDemo, startTlsService } from '../support/test-service.js';
import { waitFor } from '../support/wait.js';
import { startStandIn } from './stand-in/driver.js';
import { startKivaro, testProgram } from './support/kivaro-with-stand-in.js';
import { buildFolder, unixPath, wine } from './support/wine.js';

const notificationProbe = `${buildFolder}host/win32/testing/notification_probe.exe`;

/** 10:00 in Nairobi on the day before the Nairobi day of `end` (UTC text). */
function dayBefore(end) {
  const nairobi = new Date(Date.parse(end) + 3 * 3600_000);
  const day = new Date(Date.UTC(nairobi.getUTCFullYear(), nairobi.getUTCMonth(), nairobi.getUTCDate() - 1, 7));
  return day.toISOString().replace('.000Z', 'Z');
}

describe('kivaro.exe --remind', () => {
  let standIn;
  let service;
  /** @type {string[]} */
  const received = [];
  let dataFolder = '';
  before(async () => {
    standIn = await startStandIn();
    const demo = createDemo({ setTimeout: (action) => action() });
    service = await startTlsService({
      buildFolder,
      http2: true,
      onRequest: async (request, response) => {
        received.push(`${request.url} ${request.headers.authorization ?? ''}`);
        await respondAsDemo(demo, request, response, await bodyOf(request));
      },
    });
    dataFolder = await unixPath(
      'C:\\users\\' +
        (await wine(['cmd', '/c', 'echo %USERNAME%'])).stdout.trim() +
        '\\AppData\\Local\\africa.kivaro.app',
    );
  });
  after(async () => {
    await standIn?.stop();
    await service?.stop();
    for (const kept of ['reminders', 'session-home', 'session-hotspot']) {
      await rm(`${dataFolder}/${kept}`, { force: true });
    }
  });

  test(
    'asks the service afresh with the sealed token, shows a balloon, and a click opens the renewal screen',
    { timeout: 300_000 },
    async () => {
      const kivaro = await startKivaro(standIn, { binary: testProgram });
      try {
        const page = await kivaro.firstScreen();
        await page.evaluate(storeScript({ provider: ACME, home: HOME }));
        await page.reload();
        await page.waitForSelector('#app h1', { timeout: 20_000 });

        // The home overview's fresh answers are handed over: the reminder in its file, the
        // token sealed beside it.
        /** @type {any} */
        let kept = null;
        assert.ok(
          await waitFor(
            async () => {
              kept = JSON.parse(await readFile(`${dataFolder}/reminders`, 'utf8').catch(() => 'null'));
              return kept?.home?.end;
            },
            { timeoutMs: 30_000 },
          ),
          'nothing handed over',
        );
        assert.equal(kept.home.provider, 'ACME');
        const sealed = await readFile(`${dataFolder}/session-home`);
        assert.ok(sealed.length > 0);
        assert.equal(sealed.includes(HOME.token), false, 'the token is kept in the clear');

        const asked = received.length;
        const remind = wine([`${kivaro.folder}/kivaro.exe`, '--remind'], {
          timeout: 120_000,
          environment: { KIVARO_TEST_NOW: dayBefore(kept.home.end) },
        });
        const probed = await wine([notificationProbe, '60000', 'click'], { timeout: 90_000 });
        assert.equal(probed.status, 0, probed.stderr);
        assert.match(
          probed.stdout,
          /^balloon\tYour internet ends tomorrow at \d\d:\d\d\. Renew to stay connected\.\r?\n$/,
        );
        assert.ok(
          received.slice(asked).some((line) => line === `/api/portal/me Bearer ${HOME.token}`),
          `not asked afresh: ${received.slice(asked).join(', ')}`,
        );
        assert.ok(
          await waitFor(async () => (await page.evaluate(() => location.hash)) === '#/pay', { timeoutMs: 30_000 }),
          `the click did not open the renewal screen: ${await page.evaluate(() => location.hash)}`,
        );
        assert.deepEqual(await remind, { status: 0, stdout: '', stderr: '' });
        // Reminded once for this end.
        const after = JSON.parse(await readFile(`${dataFolder}/reminders`, 'utf8'));
        assert.deepEqual(after.home.reminded, ['tomorrow']);

        await kivaro.close();
        assert.deepEqual(await kivaro.exited, { status: 0, stderr: '' });
      } finally {
        await kivaro.remove();
      }
    },
  );
});
