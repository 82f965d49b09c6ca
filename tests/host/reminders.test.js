// `kivaro --remind` in a desktop session of its own: the kept reminders that are due go
// out as notifications, each once, after the service was asked afresh with the token the
// Secret Service keeps, never a false "ends tomorrow" after a renewal, and as of the last
// known time when the service cannot be reached.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdir, readFile, stat, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { buildFolder, kivaroTestBinary, makeHome } from '../support/kivaro.js';
import { startTestService } from '../support/test-service.js';
import { patient } from '../support/wait.js';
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
 * @property {object | null} kept the reminders file, null for none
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
