import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle } from './support/app-page.js';
import { ACME } from '../support/fixtures.js';

const suite = suiteForFile();

const toastState = (page) =>
  page.evaluate(() => {
    const toasts = document.querySelectorAll('#toast');
    const element = toasts[0];
    return {
      count: toasts.length,
      role: element?.getAttribute('role'),
      className: element?.className,
      text: element?.textContent,
    };
  });

test('a toast shows at once, a newer one replaces it, and each stays 4200 ms from its own start', async () => {
  const { page, app } = await suite.open({ storage: { provider: ACME }, hash: '#/help', clock: true });
  // The installed clock still flows with real time until paused.
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
  await app.evaluate((app) => app.toast('Saved <b>.'));
  assert.deepEqual(await toastState(page), { count: 1, role: 'status', className: 'toast show', text: 'Saved <b>.' });

  await page.clock.runFor(1000);
  await app.evaluate((app) => app.toast('Not saved.', 'bad'));
  assert.deepEqual(await toastState(page), {
    count: 1,
    role: 'status',
    className: 'toast show bad',
    text: 'Not saved.',
  });

  await page.clock.runFor(4199);
  assert.equal((await toastState(page)).className, 'toast show bad', 'the first toast’s timer no longer hides it');
  await page.clock.runFor(1);
  assert.equal((await toastState(page)).className, 'toast');
});

/** Opens a sheet whose answer lands in window.answer. */
async function openSheet(app, danger = false) {
  await app.evaluate((app, danger) => {
    Object.assign(window, { answer: 'pending' });
    app.confirmSheet('Restart your <router>?', 'It takes "2" minutes.', 'Restart', danger).then((yes) => {
      Object.assign(window, { answer: yes });
    });
  }, danger);
}

test('a confirmation sheet is a labelled modal dialog with the focus on OK', async () => {
  const { page, app } = await suite.open({ storage: { provider: ACME }, hash: '#/help' });
  await openSheet(app, true);
  const sheet = await page.evaluate(() => {
    const dialog = document.querySelector('body > .sheet-backdrop > .sheet');
    return {
      role: dialog?.getAttribute('role'),
      modal: dialog?.getAttribute('aria-modal'),
      labelledBy: dialog?.getAttribute('aria-labelledby'),
      title: dialog?.querySelector('h2#sheet-t')?.textContent,
      text: dialog?.querySelector('p')?.textContent,
      buttons: [...(dialog?.querySelectorAll('.row2 button') ?? [])].map((button) => [
        button.className,
        button.textContent,
      ]),
      focused: document.activeElement?.textContent,
    };
  });
  assert.deepEqual(sheet, {
    role: 'dialog',
    modal: 'true',
    labelledBy: 'sheet-t',
    title: 'Restart your <router>?',
    text: 'It takes "2" minutes.',
    buttons: [
      ['btn ghost', 'Cancel'],
      ['btn danger', 'Restart'],
    ],
    focused: 'Restart',
  });
  await page.click('.sheet h2');
  assert.equal(await page.locator('.sheet-backdrop').count(), 1, 'a click inside the sheet does nothing');
  await page.click('.sheet button.btn.danger');
  await settle(page);
  assert.equal(await page.evaluate(() => window.answer), true);
  assert.equal(await page.locator('.sheet-backdrop').count(), 0);
});

test('Cancel, the backdrop, Escape and a navigation each answer no', async () => {
  const { page, app } = await suite.open({ storage: { provider: ACME }, hash: '#/help' });
  const ways = {
    Cancel: () => page.click('.sheet button.ghost'),
    backdrop: () => page.click('.sheet-backdrop', { position: { x: 5, y: 5 } }),
    Escape: () => page.keyboard.press('Escape'),
    navigation: () =>
      page.evaluate(() => {
        location.hash = '#/ticket';
      }),
  };
  for (const [way, answer] of Object.entries(ways)) {
    await openSheet(app);
    assert.equal(await page.locator('.sheet button:not(.ghost)').getAttribute('class'), 'btn', way);
    await answer();
    await settle(page);
    assert.equal(await page.evaluate(() => window.answer), false, way);
    assert.equal(await page.locator('.sheet-backdrop').count(), 0, way);
  }
});

/** Draws a screen with two buttons; the first runs a held action through busy. */
async function busyScreen(page, app) {
  await app.evaluate((app) => {
    app.views.ticket = async () => ({
      html: app.page({
        title: 'Busy',
        back: '#/help',
        body: app.html`<button class="btn" id="send" type="button"><b>Send</b></button><button class="btn" id="other" type="button">Other</button>`,
      }),
      mount(root) {
        const button = root.querySelector('#send');
        Object.assign(window, { sendButton: button });
        button.addEventListener('click', () => {
          Object.assign(window, { result: 'pending' });
          app
            .busy(
              button,
              () => new Promise((resolve, reject) => Object.assign(window, { action: { resolve, reject } })),
            )
            .then((result) => Object.assign(window, { result }));
        });
      },
    });
    app.go('#/ticket');
  });
  await page.waitForSelector('h1:text-is("Busy")');
}

const buttonState = (page, selector = '#send') =>
  page.$eval(selector, (button) => ({
    disabled: button.disabled,
    busy: button.getAttribute('aria-busy'),
    name: button.getAttribute('aria-label'),
    html: button.innerHTML,
  }));

test('a busy button spins, keeping its name, while its action runs and comes back as it was', async () => {
  const { page, app } = await suite.open({ storage: { provider: ACME }, hash: '#/help' });
  await busyScreen(page, app);
  await page.click('#send');
  assert.deepEqual(await buttonState(page), {
    disabled: true,
    busy: 'true',
    name: 'Send',
    html: '<span class="spin" aria-hidden="true"></span>',
  });
  assert.equal((await buttonState(page, '#other')).disabled, false, 'other buttons stay usable');
  await page.evaluate(() => window.action.resolve(42));
  await settle(page);
  assert.deepEqual(await buttonState(page), { disabled: false, busy: null, name: null, html: '<b>Send</b>' });
  assert.equal(await page.evaluate(() => window.result), 42);

  await page.click('#send');
  await page.evaluate(() => window.action.reject(new Error('Not sent.')));
  await settle(page);
  assert.deepEqual(await buttonState(page), { disabled: false, busy: null, name: null, html: '<b>Send</b>' });
  assert.equal(await page.evaluate(() => window.result), undefined);
  assert.deepEqual(await page.$eval('#toast', (toast) => [toast.className, toast.textContent]), [
    'toast show bad',
    'Not sent.',
  ]);
});

test('an action that outlives its screen leaves the new screen untouched', async () => {
  const { page, app, pageErrors } = await suite.open({ storage: { provider: ACME }, hash: '#/help' });
  await busyScreen(page, app);
  await page.click('#send');
  await app.evaluate((app) => {
    app.views.help = async () =>
      app.page({ title: 'Help', body: app.html`<button class="btn" id="send" type="button">New</button>` });
    app.go('#/help');
  });
  await page.waitForSelector('h1:text-is("Help")');
  await page.evaluate(() => window.action.resolve('done'));
  await settle(page);
  assert.deepEqual(await buttonState(page), { disabled: false, busy: null, name: null, html: 'New' });
  assert.equal(await page.evaluate(() => window.result), 'done');
  const left = await page.evaluate(() => [window.sendButton.disabled, window.sendButton.getAttribute('aria-busy')]);
  assert.deepEqual(left, [true, 'true'], 'the replaced button is left as it was');
  assert.deepEqual(pageErrors, []);
});
