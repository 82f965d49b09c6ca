// kivaro.exe under wine, against the stand-in web view: the page starts in the user's
// display language, which the program gives the web view environment as its language.
// Wine takes the display language from the session's locale, which must exist: the test
// makes the two it needs in a folder of its own (LOCPATH).
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';
import { startStandIn } from './stand-in/driver.js';
import { startKivaro } from './support/kivaro-with-stand-in.js';

let standIn;
let locales;
before(async () => {
  locales = await mkdtemp(join(tmpdir(), 'kivaro-locales-'));
  for (const locale of ['sw_KE', 'en_GB']) {
    await promisify(execFile)('localedef', ['-i', locale, '-f', 'UTF-8', join(locales, `${locale}.UTF-8`)]);
  }
  standIn = await startStandIn();
});
after(async () => {
  await standIn?.stop();
  await rm(locales, { recursive: true, force: true });
});

test('the first screen speaks the user’s display language', { timeout: 300_000 }, async () => {
  /** @type {[string, string, string][]} */
  const rows = [
    ['sw_KE.UTF-8', 'sw', 'Mtoa huduma wako wa intaneti ni nani?'],
    ['en_GB.UTF-8', 'en', 'Who is your internet provider?'],
  ];
  for (const [locale, lang, heading] of rows) {
    const kivaro = await startKivaro(standIn, {
      environment: { LOCPATH: locales, LANG: locale, LC_ALL: '', LC_MESSAGES: '', LANGUAGE: '' },
    });
    try {
      const page = await kivaro.firstScreen();
      const view = kivaro.ours((message) => message.type === 'createView').at(-1);
      assert.equal(view?.language.split('-')[0], lang, locale);
      await page.waitForFunction((expected) => document.documentElement.lang === expected, lang);
      assert.equal(await page.$eval('#app h1', (element) => element.textContent), heading, locale);
      await kivaro.close();
      assert.deepEqual(await kivaro.exited, { status: 0, stderr: '' });
    } finally {
      await kivaro.remove();
    }
  }
});
