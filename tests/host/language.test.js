// The page starts in the session's language: the host gives the web view the languages
// LANGUAGE lists, then the locale of messages, whether or not that locale is installed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeHome } from '../support/kivaro.js';
import { patient, waitFor } from '../support/wait.js';
import { startDriver, startSession } from '../support/webdriver.js';

/** Starts the program with the given session settings and reads its first screen. */
async function firstScreenIn(environment) {
  // Only the settings of the row decide: the test run's own are cleared.
  const home = await makeHome({ env: { LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '', LANG: '', ...environment } });
  const driver = await startDriver({ env: home.env });
  try {
    const session = await startSession(driver, home.launcher);
    try {
      const heading = await waitFor(
        () => session.execute('return document.querySelector("#app h1")?.textContent ?? null'),
        { timeoutMs: patient(30_000), intervalMs: 100 },
      );
      const page = await session.execute(
        'return { lang: document.documentElement.lang, languages: [...navigator.languages] }',
      );
      return { heading, ...page };
    } finally {
      await session.closeWindow().catch(() => {});
    }
  } finally {
    await driver.stop();
    await home.remove();
  }
}

test('the first screen speaks the language the session names first', async () => {
  /** @type {[string, Record<string, string>, string, string][]} */
  const rows = [
    [
      'LANGUAGE lists Kiswahili first',
      { LANGUAGE: 'sw_KE:en', LANG: 'en_US.UTF-8' },
      'sw',
      'Mtoa huduma wako wa intaneti ni nani?',
    ],
    ['LANG names Kiswahili', { LANG: 'sw_KE.UTF-8' }, 'sw', 'Mtoa huduma wako wa intaneti ni nani?'],
    [
      'LC_MESSAGES names English over a Kiswahili LANG',
      { LANG: 'sw_KE.UTF-8', LC_MESSAGES: 'en_KE.UTF-8' },
      'en',
      'Who is your internet provider?',
    ],
  ];
  for (const [name, environment, lang, heading] of rows) {
    const screen = await firstScreenIn(environment);
    assert.equal(screen.lang, lang, name);
    assert.equal(screen.heading, heading, name);
  }
});
