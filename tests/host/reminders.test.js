// `kivaro --remind` in a desktop session of its own: the kept reminders that are due go
// out as notifications, each once, after the service was asked afresh with the token the
// Secret Service keeps, never a false "ends tomorrow" after a renewal, and as of the last
// known time when the service cannot be reached.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { buildFolder, kivaroTestBinary, makeHome } from '../support/kivaro.js';
import { startTestService } from '../support/test-service.js';
import { patient, waitFor } from '../support/wait.js';
import { ACME, HOME } from '../support/fixtures.js';
import { storeScript } from '../support/stored-items.js';
import { startDriver, startSession } from '../support/webdriver.js';
import { startDesktopSession } from './support/desktop-session.js';

const run = promisify(execFile);

// 10:00 in Nairobi.
const NOW = '2026-12-18T07:00:00Z';
const KNOWN_AT = '2026-12-17T20:00:00Z';
const TOKEN = 'throw-away-session-token';
const SESSION_SECRET = { 'xdg:schema': 'africa.kivaro.app.Session', mode: 'home', provider: 'ACME' };

/** The file the program keeps its reminders in, under the home's data folder. */
const remindersFile = (/** @type {string} */ data) => join(data, 'africa.kivaro.app', 'reminders');

/**
 * @param {string} end the kept end, UTC
 * @param {string[]} [reminded]
 */
function keptHome(end, reminded = []) {
  return {
    home: {
      provider: 'ACME',
      providerName: 'Acme Fibre',
      plan: 'Home 10',
      language: 'en',
      end,
      knownAt: KNOWN_AT,
      reminded,
    },
  };
}

/** The service's subscriber record with the paid-to moment given (Nairobi's clock). */
const meAnswer = (/** @type {string} */ subscriptionEnd) =>
  JSON.stringify({ success: true, message: '', data: { planName: 'Home 10', subscriptionEnd } });

/**
 * @typedef {object} Row
 * @property {string} name
 * @property {{home: {end: string}} | null} kept the reminders file, null for none
 * @property {{status: number, body: string} | null} service the answer to /api/portal/me;
 *   null: nothing listens
 * @property {string | null} body the notification's text, null for none
 * @property {string | null} [endAfter] the kept end after the run; null: nothing kept
 */

/** @type {Row[]} */
const rows = [
  {
    name: 'ends tomorrow',
    kept: keptHome('2026-12-19T11:00:00Z'),
    service: { status: 200, body: meAnswer('2026-12-19T14:00:00') },
    body: 'Your internet ends tomorrow at 14:00. Renew to stay connected.',
  },
  {
    name: 'ends today',
    kept: keptHome('2026-12-18T15:00:00Z'),
    service: { status: 200, body: meAnswer('2026-12-18T18:00:00') },
    body: 'Your internet ends today at 18:00. Renew to stay connected.',
  },
  {
    name: 'ended yesterday',
    kept: keptHome('2026-12-17T06:00:00Z'),
    service: { status: 200, body: meAnswer('2026-12-17T09:00:00') },
    body: 'Your internet ended yesterday. Renew to get back online.',
  },
  {
    name: 'far away',
    kept: keptHome('2026-12-28T06:00:00Z'),
    service: { status: 200, body: meAnswer('2026-12-28T09:00:00') },
    body: null,
  },
  {
    name: 'already reminded',
    kept: keptHome('2026-12-19T11:00:00Z', ['tomorrow']),
    service: { status: 200, body: meAnswer('2026-12-19T14:00:00') },
    body: null,
  },
  {
    name: 'renewed meanwhile',
    kept: keptHome('2026-12-19T11:00:00Z'),
    service: { status: 200, body: meAnswer('2027-01-18T14:00:00') },
    body: null,
    endAfter: '2027-01-18T11:00:00Z',
  },
  {
    name: 'service unreachable',
    kept: keptHome('2026-12-19T11:00:00Z'),
    service: null,
    body: 'Your internet ends tomorrow at 14:00. Renew to stay connected. As of yesterday at 23:00.',
  },
  {
    name: 'session gone',
    kept: keptHome('2026-12-19T11:00:00Z'),
    service: { status: 401, body: '{"success":false,"message":"Unauthorized"}' },
    body: null,
    endAfter: null,
  },
  { name: 'signed out', kept: null, service: { status: 200, body: meAnswer('2026-12-19T14:00:00') }, body: null },
];

for (const row of rows) {
  test(`--remind: ${row.name}`, async () => {
    const home = await makeHome();
    const data = home.env.XDG_DATA_HOME;
    const desktop = await startDesktopSession(data);
    const service = row.service
      ? await startTestService(buildFolder, {
          '/api/portal/me': (_request, response) => {
            response.writeHead(row.service?.status, { 'Content-Type': 'application/json' });
            response.end(row.service?.body);
          },
        })
      : null;
    try {
      if (row.kept) {
        await mkdir(join(data, 'africa.kivaro.app'), { recursive: true });
        await writeFile(remindersFile(data), JSON.stringify(row.kept), { mode: 0o600 });
        await desktop.storeSecret(SESSION_SECRET, TOKEN);
      }
      const { stderr } = await run(kivaroTestBinary, ['--remind'], {
        env: { ...process.env, ...home.env, ...desktop.env, KIVARO_TEST_NOW: NOW },
        timeout: patient(30_000),
      });
      assert.equal(stderr.replace(/^.*fd limit.*\n/gm, ''), '');

      const notifications = await desktop.notifications();
      if (row.body === null) {
        assert.deepEqual(notifications, []);
      } else {
        assert.equal(notifications.length, 1);
        const [shown] = notifications;
        assert.equal(shown.summary, 'Acme Fibre');
        assert.equal(shown.body, row.body);
        assert.equal(shown.appName, 'Kivaro');
        assert.match(shown.desktopEntry, /^africa\.kivaro\.app\./);
        // The default action and one button, "Renew", both opening the renewal screen.
        assert.deepEqual(shown.actions, ['default', '', 'app.open::renew', 'Renew']);
      }

      for (const request of service?.received ?? []) {
        assert.equal(request.url, '/api/portal/me');
        assert.equal(request.headers['x-tenant-code'], 'ACME');
        assert.equal(request.headers.authorization, `Bearer ${TOKEN}`);
      }
      const asked = row.kept !== null && !['far away', 'already reminded'].includes(row.name) && row.service !== null;
      assert.equal((service?.received.length ?? 0) > 0, asked, 'whether the service was asked');

      if (row.kept) {
        const after = await readFile(remindersFile(data), 'utf8').catch(() => null);
        if (row.endAfter === null) {
          assert.equal(after, null);
          assert.equal(await desktop.lookupSecret(SESSION_SECRET), null, 'the token is forgotten');
        } else {
          const kept = JSON.parse(String(after));
          assert.equal(kept.home.end, row.endAfter ?? row.kept.home.end);
          assert.equal((await stat(remindersFile(data))).mode & 0o777, 0o600);
          assert.ok(!String(after).includes(TOKEN));
        }
      }

      // Once per end: a second run the same day shows nothing more.
      await run(kivaroTestBinary, ['--remind'], {
        env: { ...process.env, ...home.env, ...desktop.env, KIVARO_TEST_NOW: NOW },
        timeout: patient(30_000),
      });
      assert.equal((await desktop.notifications()).length, row.body === null ? 0 : 1);
    } finally {
      await service?.stop();
      await desktop.stop();
      await home.remove();
    }
  });
}

test('the page hands its fresh answers to the host, the token to the keyring, and withdraws them on sign-out', async () => {
  // The keyring keeps its file in a folder of its own; the program's environment names
  // the session, so the session comes first.
  const keyringData = await mkdtemp(join(tmpdir(), 'kivaro-keyring-'));
  const session = await startDesktopSession(keyringData);
  const program = await makeHome({ env: session.env });
  const service = await startTestService(buildFolder, {
    '/api/portal/config': (_request, response) => {
      response.writeHead(200, { 'Content-Type': 'application/json' });
      response.end(JSON.stringify({ success: true, data: { features: {} } }));
    },
    '/api/portal/me': (_request, response) => {
      response.writeHead(200, { 'Content-Type': 'application/json' });
      response.end(meAnswer('2026-12-19T14:00:00'));
    },
  });
  const driver = await startDriver({ env: program.env });
  try {
    const window = await startSession(driver, program.launcher);
    await window.execute(`${storeScript({ provider: ACME, home: HOME })} location.hash = '#/home'; location.reload();`);
    const file = remindersFile(program.env.XDG_DATA_HOME);
    assert.ok(
      await waitFor(
        () =>
          readFile(file).then(
            () => true,
            () => false,
          ),
        { timeoutMs: patient(15_000) },
      ),
    );
    const kept = JSON.parse(await readFile(file, 'utf8'));
    assert.deepEqual(
      { provider: kept.home.provider, name: kept.home.providerName, plan: kept.home.plan, end: kept.home.end },
      { provider: 'ACME', name: 'Acme Fibre', plan: 'Home 10', end: '2026-12-19T11:00:00Z' },
    );
    assert.equal((await stat(file)).mode & 0o777, 0o600);
    assert.ok(!(await readFile(file, 'utf8')).includes(HOME.token));
    const secret = { 'xdg:schema': 'africa.kivaro.app.Session', mode: 'home', provider: 'ACME' };
    assert.ok(await waitFor(async () => (await session.lookupSecret(secret)) === HOME.token));

    await window.execute("location.hash = '#/help'");
    await waitFor(() => window.execute("return document.querySelector('#out-home') !== null"));
    await window.click('#out-home');
    assert.ok(
      await waitFor(() =>
        readFile(file).then(
          () => false,
          () => true,
        ),
      ),
      'the reminder stays',
    );
    assert.ok(await waitFor(async () => (await session.lookupSecret(secret)) === null), 'the token stays');
    await window.end().catch(() => {});
  } finally {
    await driver.stop();
    await program.kill();
    await service.stop();
    await session.stop();
    await program.remove();
    await rm(keyringData, { recursive: true, force: true });
  }
});
