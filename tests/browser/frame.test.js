import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle } from './support/app-page.js';
import { ACME, HOME } from '../support/fixtures.js';

const CONFIG = { features: { usage: true, router: true } };
const SIGNED_IN = { provider: { ...ACME, color: '#22C55E' }, home: HOME, config: CONFIG };

const suite = suiteForFile();

const heading = (page) => page.locator('#app h1').textContent();

test('the newest navigation wins whichever drawing finishes last', { timeout: 20_000 }, async () => {
  const { page, app, pageErrors } = await suite.open({ storage: SIGNED_IN, hash: '#/help' });
  // Three screens whose drawing waits until the test lets it finish.
  await app.evaluate((app) => {
    const gates = {};
    Object.assign(window, { gates });
    for (const name of ['usage', 'router', 'clients']) {
      app.views[name] = async () => {
        await new Promise((resolve, reject) => {
          gates[name] = { resolve, reject };
        });
        return app.page({ title: `Slow ${name}` });
      };
    }
  });
  for (const name of ['usage', 'router', 'clients']) {
    await page.evaluate((name) => {
      location.hash = `#/${name}`;
    }, name);
    await page.waitForFunction((name) => name in window.gates, name);
  }
  await page.evaluate(() => window.gates.usage.resolve());
  await settle(page);
  assert.equal(await heading(page), 'Help', 'an older drawing that finishes early draws nothing');
  await page.evaluate(() => window.gates.clients.resolve());
  await page.waitForSelector('h1:text-is("Slow clients")');
  await page.evaluate(() => window.gates.router.reject(new Error('Too late.')));
  await settle(page);
  assert.equal(await heading(page), 'Slow clients', 'an older failure is ignored');
  assert.deepEqual(pageErrors, []);
});

test('go redraws the address already shown and draws a new one once', async () => {
  const { page, app } = await suite.open({ storage: SIGNED_IN, hash: '#/help' });
  await app.evaluate((app) => {
    const drawn = { help: 0, ticket: 0 };
    Object.assign(window, { drawn });
    for (const name of ['help', 'ticket']) {
      app.views[name] = async () => {
        drawn[name] += 1;
        return app.page({ title: name });
      };
    }
  });
  await app.evaluate((app) => app.go('#/help'));
  await app.evaluate((app) => app.go('#/help'));
  await app.evaluate((app) => app.go('#/ticket'));
  await page.waitForSelector('h1:text-is("ticket")');
  await settle(page);
  assert.deepEqual(await page.evaluate(() => window.drawn), { help: 2, ticket: 1 });
});

test('a screen that cannot be drawn shows the error page, and Try again draws it anew', async () => {
  const { page, app } = await suite.open({ storage: SIGNED_IN, hash: '#/help' });
  await app.evaluate((app) => {
    let attempts = 0;
    app.views.usage = async () => {
      attempts += 1;
      if (attempts === 1) throw new Error('The <meter> is asleep.');
      return app.page({ title: 'Usage', tab: 'usage' });
    };
  });
  await page.evaluate(() => {
    location.hash = '#/usage';
  });
  await page.waitForSelector('h1:text-is("Something went wrong")');
  assert.equal(await page.locator('#app .card p').textContent(), 'The <meter> is asleep.');
  assert.equal(await page.locator('#app .bar a.iconbtn').getAttribute('href'), '#/');
  assert.equal(await page.locator('#app nav.tabs').count(), 0);
  assert.equal(await page.locator('#app button#retry.btn').textContent(), 'Try again');
  await page.click('#retry');
  await page.waitForSelector('h1:text-is("Usage")');
  assert.equal(await page.evaluate(() => location.hash), '#/usage');
});

test('a new screen starts at the top, mounts, and takes the focus', async () => {
  const { page, app } = await suite.open({ storage: SIGNED_IN, hash: '#/help' });
  await app.evaluate((app) => {
    const tall = app.html`<div style="height: 5000px">Tall</div>`;
    app.views.usage = async () => app.page({ title: 'Usage', tab: 'usage', body: tall });
    app.views.ticket = async () => ({
      html: app.page({
        title: 'Report a problem',
        back: '#/help',
        body: app.html`${tall}<input name="desc" autofocus><input name="second" autofocus>`,
      }),
      mount(root) {
        root.querySelector('input[name="desc"]').value = 'mounted';
      },
    });
  });
  await page.evaluate(() => {
    location.hash = '#/usage';
  });
  await page.waitForSelector('h1:text-is("Usage")');
  const focusedHeading = await page.evaluate(() => ({
    tag: document.activeElement?.tagName,
    tabIndex: document.activeElement?.getAttribute('tabindex'),
  }));
  assert.deepEqual(focusedHeading, { tag: 'H1', tabIndex: '-1' });

  await page.evaluate(() => window.scrollTo(0, 3000));
  await page.evaluate(() => {
    location.hash = '#/ticket';
  });
  await page.waitForSelector('h1:text-is("Report a problem")');
  const state = await page.evaluate(() => ({
    focused: document.activeElement?.getAttribute('name'),
    value: /** @type {HTMLInputElement} */ (document.activeElement).value,
  }));
  assert.deepEqual(state, { focused: 'desc', value: 'mounted' });
  // The focused field lies below the tall block, so focusing it may scroll; the
  // heading's focus must not. Going back to the heading-only screen checks the top.
  await page.evaluate(() => window.scrollTo(0, 3000));
  await page.evaluate(() => {
    location.hash = '#/usage';
  });
  await page.waitForSelector('h1:text-is("Usage")');
  assert.equal(await page.evaluate(() => window.scrollY), 0);
});

test('tabs follow the session and switches; the brand colour is made readable', async () => {
  const { page } = await suite.open({ storage: SIGNED_IN, hash: '#/help' });
  const tabs = await page.$$eval('#app nav.tabs[aria-label="Main"] a', (links) =>
    links.map((link) => [
      link.getAttribute('href'),
      link.textContent,
      link.className,
      link.getAttribute('aria-current'),
    ]),
  );
  assert.deepEqual(tabs, [
    ['#/home', 'Home', '', null],
    ['#/usage', 'Usage', '', null],
    ['#/router', 'Router', '', null],
    ['#/hotspot', 'Hotspot', '', null],
    ['#/help', 'Help', 'on', 'page'],
  ]);
  assert.equal(await page.locator('#app .screen.has-tabs').count(), 1);
  const brand = await page.evaluate(() => ({
    accent: document.documentElement.style.getPropertyValue('--accent'),
    meta: document.querySelector('meta[name="theme-color"]')?.getAttribute('content'),
  }));
  assert.deepEqual(brand, { accent: '#178640', meta: '#178640' });

  const guest = await suite.open({ storage: { provider: { ...ACME, color: 'teal' } }, hash: '#/help' });
  const guestTabs = await guest.page.$$eval('#app nav.tabs a', (links) => links.map((link) => link.textContent));
  assert.deepEqual(guestTabs, ['Hotspot', 'Help']);
  const guestAccent = await guest.page.evaluate(() => document.documentElement.style.getPropertyValue('--accent'));
  assert.equal(guestAccent, '#15803D');
});

test('the back hook closes a sheet, follows a Back link, or leaves the key to the host', async () => {
  const { page, app } = await suite.open({ storage: SIGNED_IN, hash: '#/help' });
  await app.evaluate((app) => {
    app.views.help = async () => app.page({ title: 'Help', tab: 'help' });
    app.views.ticket = async () => app.page({ title: 'Report a problem', back: '#/help' });
    app.go('#/help');
  });
  await page.waitForSelector('h1:text-is("Help")');
  assert.equal(await page.evaluate(() => window.__kivBack()), false, 'a tab screen leaves it to the host');

  await page.evaluate(() => {
    location.hash = '#/ticket';
  });
  await page.waitForSelector('h1:text-is("Report a problem")');
  await app.evaluate((app) => {
    Object.assign(window, { answer: app.confirmSheet('Change provider?', "You'll be signed out here.", 'Change') });
  });
  assert.equal(await page.evaluate(() => window.__kivBack()), true, 'an open sheet is cancelled');
  assert.equal(await page.evaluate(() => window.answer), false);
  assert.equal(await page.locator('.sheet-backdrop').count(), 0);
  assert.equal(await heading(page), 'Report a problem', 'cancelling the sheet stays on the screen');

  assert.equal(await page.evaluate(() => window.__kivBack()), true, 'the Back link is followed');
  await page.waitForSelector('h1:text-is("Help")');
  assert.equal(await page.evaluate(() => location.hash), '#/help');
});
