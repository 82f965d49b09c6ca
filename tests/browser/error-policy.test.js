import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle, storedKeys, toast } from './support/app-page.js';
import { BOTH_SESSIONS } from '../support/fixtures.js';

const suite = suiteForFile();

/**
 * @param {import('playwright-core').Page} page
 * @param {number} status
 * @param {unknown} body
 */
function answerEveryCall(page, status, body) {
  return page.route('**/api/api/**', (route) =>
    route.fulfill({ status, contentType: 'application/json', body: JSON.stringify(body) }),
  );
}

test('a refused token during drawing signs out only its session and opens its sign-in', async () => {
  /** @type {any[]} */
  const rows = [
    // label, the call the screen makes (group, operation, credentials), where it leads, the keys left
    ['hotspot call', ['hotspot', 'bundles', 'ws'], '#/signin?mode=hotspot', ['kiv.config', 'kiv.home', 'kiv.provider']],
    ['home call', ['home', 'usage', 'hs'], '#/signin?mode=home', ['kiv.provider', 'kiv.wifi']],
  ];
  for (const [label, call, target, keys] of rows) {
    const { page, app, api } = await suite.open({ storage: BOTH_SESSIONS, hash: '#/help' });
    await answerEveryCall(page, 401, { success: false, message: 'Token expired' });
    await app.evaluate(
      (app, [api, [group, operation, credentials]]) => {
        app.views.usage = async () => {
          await api[group][operation](app[credentials]());
          return app.page({ title: 'Usage' });
        };
        app.go('#/usage');
      },
      [api, call],
    );
    await page.waitForFunction((target) => location.hash === target, target);
    await settle(page);
    assert.deepEqual(await toast(page), ['toast show', 'Please sign in again.'], label);
    assert.deepEqual(await storedKeys(page), keys, label);
    assert.notEqual(await page.locator('#app h1').textContent(), 'Something went wrong', label);
  }
});

test('a failed action behind busy signs out on 401 and shows other failures as an error toast', async () => {
  /** @type {any[]} */
  const rows = [
    [
      401,
      { message: 'Token expired' },
      ['toast show', 'Please sign in again.'],
      ['kiv.provider', 'kiv.wifi'],
      '#/signin?mode=home',
    ],
    [
      500,
      { success: false, message: 'The router did not answer.' },
      ['toast show bad', 'The router did not answer.'],
      ['kiv.config', 'kiv.home', 'kiv.provider', 'kiv.wifi'],
      '#/ticket',
    ],
  ];
  for (const [status, body, shown, keys, hash] of rows) {
    const { page, app, api } = await suite.open({ storage: BOTH_SESSIONS, hash: '#/help' });
    await answerEveryCall(page, status, body);
    await app.evaluate((app, api) => {
      app.views.ticket = async () => ({
        html: app.page({
          title: 'Restart',
          back: '#/help',
          body: app.html`<button class="btn" id="go">Restart</button>`,
        }),
        mount(root) {
          const button = root.querySelector('#go');
          button.addEventListener('click', () => app.busy(button, () => api.home.reboot(app.hs())));
        },
      });
      app.go('#/ticket');
    }, api);
    await page.waitForSelector('h1:text-is("Restart")');
    await page.click('#go');
    await page.waitForFunction((hash) => location.hash === hash && document.querySelector('#toast'), hash);
    await settle(page);
    assert.deepEqual(await toast(page), shown, String(status));
    assert.deepEqual(await storedKeys(page), keys, String(status));
  }
});

test('a screen failing with the service’s message shows it on the error page', async () => {
  const { page, app, api } = await suite.open({ storage: BOTH_SESSIONS, hash: '#/help' });
  await answerEveryCall(page, 404, {});
  await app.evaluate((app, api) => {
    app.views.usage = async () => {
      await api.home.usage(app.hs());
      return app.page({ title: 'Usage' });
    };
    app.go('#/usage');
  }, api);
  await page.waitForSelector('h1:text-is("Something went wrong")');
  assert.equal(await page.locator('#app .card p').textContent(), 'Not available.');
  assert.deepEqual(await storedKeys(page), ['kiv.config', 'kiv.home', 'kiv.provider', 'kiv.wifi']);
});
