// Back on the desktop, in the real window with real X input: Alt+Left, the mouse's
// Back button and Escape go back one screen through the page's back hook, close an
// open sheet, and do nothing more where the page has nowhere to go back to.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { DEMO } from '../support/fixtures.js';
import { storeScript } from '../support/stored-items.js';
import { makeHome } from '../support/kivaro.js';
import { patient, sleep, waitFor } from '../support/wait.js';
import { startDriver, startSession } from '../support/webdriver.js';
import { clickButton, findWindow, pressKeys } from './support/x-input.js';

// The demo provider answers inside the page and trusts any token.
const DEMO_HOME = { token: 'demo-home-token', username: 'jane.mwikali', fullName: 'Jane Mwikali' };

const press = {
  'Alt+Left': (window) => pressKeys(window, 'alt+Left'),
  Escape: (window) => pressKeys(window, 'Escape'),
  'the mouse Back button': (window) => clickButton(window, 8),
};

describe('Back from the keyboard and the mouse', () => {
  let home;
  let driver;
  let session;
  let window;

  const hash = () => session.execute('return location.hash');
  const heading = () => session.execute("return document.querySelector('h1')?.textContent ?? ''");

  // Opens a screen and waits until it is drawn with the heading it should have.
  async function open(address, title) {
    await session.execute('location.hash = arguments[0]', [address]);
    assert.equal(
      await waitFor(async () => (await heading()) === title && title, { timeoutMs: patient(10_000) }),
      title,
    );
  }

  before(async () => {
    home = await makeHome();
    driver = await startDriver({ env: home.env });
    session = await startSession(driver, home.launcher);
    await session.execute(
      `${storeScript({ provider: DEMO, home: DEMO_HOME })}
       window.beforeReload = true;
       location.reload();`,
    );
    // A script run too soon still meets the old document, where a new address is lost to
    // the reload: wait for the reloaded page's first screen.
    assert.ok(
      await waitFor(
        () => session.execute("return !window.beforeReload && document.querySelector('#app h1') !== null"),
        { timeoutMs: patient(10_000) },
      ),
    );
    window = await findWindow('Kivaro');
  });

  after(async () => {
    await session?.end().catch(() => {});
    await driver?.stop();
    await home?.remove();
  });

  for (const [input, from, title, to, landing] of [
    ['Alt+Left', '#/pay', 'Renew', '#/home', null],
    ['the mouse Back button', '#/plans', 'Change plan', '#/home', null],
    ['Escape', '#/ticket', 'Report a problem', '#/help', 'Help'],
  ]) {
    test(`${input} goes back one screen`, async () => {
      await open(from, title);
      await press[input](window);
      assert.equal(await waitFor(async () => (await hash()) === to && to), to);
      if (landing) assert.equal(await waitFor(async () => (await heading()) === landing && landing), landing);
    });
  }

  test('Escape in a field being edited stays with the field; Alt+Left still goes back', async () => {
    await open('#/ticket', 'Report a problem');
    await session.click('textarea[name="desc"]');
    await pressKeys(window, 'Escape');
    await sleep(500);
    assert.equal(await hash(), '#/ticket');
    assert.equal(await session.execute('return document.activeElement?.name'), 'desc');
    await pressKeys(window, 'alt+Left');
    assert.equal(await waitFor(async () => (await hash()) === '#/help' && '#/help'), '#/help');
  });

  test('Escape closes an open sheet, which answers no, and goes no further', async () => {
    await open('#/plans', 'Change plan');
    await session.click('button[data-plan]');
    assert.ok(await waitFor(() => session.execute("return document.querySelector('.sheet-backdrop') !== null")));
    await pressKeys(window, 'Escape');
    assert.ok(await waitFor(() => session.execute("return document.querySelector('.sheet-backdrop') === null")));
    await sleep(700);
    assert.equal(await hash(), '#/plans');
    assert.equal(await heading(), 'Change plan');
    assert.equal(await session.execute("return document.querySelector('#toast.show')?.textContent ?? null"), null);
  });

  test('where the page has nowhere to go back to, nothing happens', async () => {
    await open('#/help', 'Help');
    for (const input of Object.keys(press)) {
      await press[input](window);
      await sleep(400);
      assert.equal(await hash(), '#/help', input);
      assert.equal(await heading(), 'Help', input);
    }
    assert.equal(await session.title(), 'Kivaro');
  });
});
