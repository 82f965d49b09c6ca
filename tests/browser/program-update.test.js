// The Help screen's offer of the program's own update (ui/app/program-update.js), with a
// host whose update command the test plays.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { DEMO } from '../support/fixtures.js';

const suite = suiteForFile();

/**
 * Runs in the page before its scripts: a host with only the update command. `ready` is
 * its answer to `{}` until a restart is asked; `restart` its answer to the restart.
 */
function playHost({ ready, restart }) {
  const calls = [];
  let offered = ready;
  Object.assign(window, {
    updateCalls: calls,
    kivaroHost: {
      commands: {
        call: async (command, args) => {
          calls.push([command, args]);
          if (command !== 'update' || ready === 'decline') throw new Error('unknown command');
          if (!args.restart) return offered;
          offered = null;
          return restart;
        },
      },
      links: { openAddress: async () => {} },
    },
  });
}

/** The Help screen opened in a page whose host answers as given. */
async function helpWithHost(host) {
  const opened = await suite.open({ storage: { provider: DEMO } });
  if (host) {
    await opened.page.addInitScript(playHost, host);
    await opened.page.reload();
  }
  await opened.page.evaluate(() => (location.hash = '#/help'));
  await opened.page.waitForSelector('#app #switch');
  return opened;
}

const updateRow = (page) =>
  page.evaluate(() => {
    const row = document.querySelector('#app main.content > .card.list:first-child #update');
    return row && { title: row.querySelector('b')?.textContent, notes: row.querySelector('small')?.textContent };
  });

test('a ready update comes first on Help and restarts the program only on yes', async () => {
  const notes = '<img src=x onerror="window.__pwned=1">Receipts for every payment.';
  const { page, pageErrors } = await helpWithHost({ ready: { version: '0.2.0', notes }, restart: true });
  assert.deepEqual(await updateRow(page), { title: 'Kivaro 0.2.0 is ready. Restart to update', notes });
  await auditBothSchemes(page);

  await page.click('#update');
  const sheet = await page.$eval('.sheet', (element) => [
    element.querySelector('h2')?.textContent,
    element.querySelector('p')?.textContent,
    [...element.querySelectorAll('button')].map((button) => button.textContent),
  ]);
  assert.deepEqual(sheet, [
    'Restart Kivaro?',
    'Kivaro closes, updates to 0.2.0 and opens again.',
    ['Cancel', 'Restart'],
  ]);
  await page.click('.sheet button:text-is("Cancel")');
  await settle(page);
  assert.deepEqual(await page.evaluate(() => window.updateCalls), [['update', {}]]);

  await page.click('#update');
  await page.click('.sheet button:text-is("Restart")');
  await settle(page);
  assert.deepEqual(await page.evaluate(() => window.updateCalls), [
    ['update', {}],
    ['update', { restart: true }],
  ]);
  assert.equal(await page.evaluate(() => '__pwned' in window), false);
  assert.deepEqual(pageErrors, []);
});

test('no offer without a host, from a host that does not update itself, or with nothing ready', async () => {
  for (const host of [undefined, { ready: 'decline' }, { ready: null }]) {
    const { page } = await helpWithHost(host);
    assert.equal(await updateRow(page), null, JSON.stringify(host));
    assert.equal(
      await page.$eval('#app main.content > .card.list:first-child .row b', (b) => b.textContent),
      'Call Sample Fibre',
    );
  }
});

test('an update gone by the time of the yes leaves Help drawn again without it', async () => {
  const { page } = await helpWithHost({ ready: { version: '0.2.0', notes: '' }, restart: false });
  assert.deepEqual(await updateRow(page), { title: 'Kivaro 0.2.0 is ready. Restart to update', notes: undefined });
  await page.click('#update');
  await page.click('.sheet button:text-is("Restart")');
  await page.waitForFunction(() => !document.querySelector('#update'));
  assert.equal((await page.$('#app #switch')) !== null, true);
});
