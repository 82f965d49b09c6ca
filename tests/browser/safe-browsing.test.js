import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok, fail, ABORT } from './support/stub-service.js';
import { ACME, DEMO, HOSTILE, signedIn } from '../support/fixtures.js';

const LOAD = 'GET /api/portal/dns';
const SAVE = 'PUT /api/portal/dns';
const INVALID_SITE = 'Enter a site like example.com';
const NOT_ON =
  " hasn't switched on Safe browsing yet. When they do, you'll be able to block adult sites, betting, scams and more for every device at home.";

const suite = suiteForFile();

/** @param {import('playwright-core').Page} page */
const dnsScreen = (page) =>
  page.evaluate(() => {
    const main = /** @type {HTMLInputElement} */ (document.querySelector('#dns-enabled'));
    const lists = document.querySelectorAll('.card.list');
    return {
      main: [
        main.closest('label')?.querySelector('b')?.textContent,
        main.closest('label')?.querySelector('small')?.textContent,
        main.checked,
      ],
      stats: document.querySelector('.card.stack > small')?.textContent,
      categories: [...lists[0].querySelectorAll('label')].map((row) => {
        const input = /** @type {HTMLInputElement} */ (row.querySelector('input'));
        return [
          row.querySelector('b')?.textContent,
          row.querySelector('small')?.textContent,
          input.checked,
          input.disabled,
        ];
      }),
      blocked: [...lists[1].querySelectorAll('.row:not(form)')].map((row) => [
        row.querySelector('.grow')?.textContent,
        row.querySelector('button')?.getAttribute('aria-label'),
      ]),
    };
  });

/** @param {import('playwright-core').Page} page */
const checked = (page) =>
  page.$$eval('.card.list label input', (inputs) =>
    Object.fromEntries(
      inputs.map((input) => [
        /** @type {HTMLInputElement} */ (input).dataset.category,
        /** @type {HTMLInputElement} */ (input).checked,
      ]),
    ),
  );

/** Marks the drawn screen, so that a redraw can be waited for. */
async function markScreen(/** @type {import('playwright-core').Page} */ page) {
  await page.evaluate(() => document.querySelector('.content')?.setAttribute('data-drawn', 'before'));
}

async function redrawn(/** @type {import('playwright-core').Page} */ page) {
  await page.waitForSelector('.content:not([data-drawn]) #dns-enabled');
}

test('the demo settings: switches, blocked sites and the add form; every change saved at once', async () => {
  const { page, pageErrors } = await suite.open({ storage: signedIn(DEMO), hash: '#/dns' });
  assert.equal(await page.textContent('h1'), 'Safe browsing');
  assert.equal(await page.getAttribute('.bar a.iconbtn', 'href'), '#/router');
  assert.equal(await page.locator('.tabs').count(), 0);
  assert.deepEqual(await dnsScreen(page), {
    main: ['Safe browsing', 'Works on every device on your home internet. No app needed on them.', true],
    stats: '214 requests blocked today',
    categories: [
      ['Adult content', 'Pornography and explicit sites', true, false],
      ['Betting & gambling', 'Betting sites and apps', true, false],
      ['Scams & malware', 'Phishing, fake shops, viruses (recommended)', true, false],
      ['Ads & trackers', 'Fewer ads, faster pages', false, false],
      ['Social media', 'TikTok, Instagram, Facebook, X…', false, false],
      ['Video streaming', 'YouTube, Netflix… (saves data)', false, false],
    ],
    blocked: [['betting-example.com', 'Unblock betting-example.com']],
  });
  const form = await page.evaluate(() => {
    const input = /** @type {HTMLInputElement} */ (document.querySelector('#site'));
    return [
      input.placeholder,
      input.getAttribute('autocapitalize'),
      input.spellcheck,
      input.getAttribute('aria-label'),
      document.querySelector('#add-site button')?.getAttribute('aria-label'),
    ];
  });
  assert.deepEqual(form, ['e.g. example.com', 'none', false, 'Site to block', 'Add']);
  assert.equal(
    await page.textContent('.hint'),
    'Changes reach your devices within a few minutes. A device using its own private DNS (some VPNs, "Private DNS" on Android) can get around it.',
  );
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await markScreen(page);
  await page.click('label:has([data-category="ads"])');
  await redrawn(page);
  assert.equal(await page.textContent('#toast'), 'Saved.');
  assert.equal((await checked(page)).ads, true);

  await markScreen(page);
  await page.fill('#site', '  HTTPS://WWW.Example.COM/Some/Path?q=1 ');
  await page.click('#add-site button');
  await redrawn(page);
  assert.deepEqual(
    (await dnsScreen(page)).blocked.map(([site]) => site),
    ['betting-example.com', 'example.com'],
  );

  await markScreen(page);
  await page.click('[aria-label="Unblock betting-example.com"]');
  await redrawn(page);
  assert.deepEqual(
    (await dnsScreen(page)).blocked.map(([site]) => site),
    ['example.com'],
  );

  // With the main switch off the categories are disabled; the sites can still change.
  await markScreen(page);
  await page.click('#dns-enabled');
  assert.deepEqual(
    (await dnsScreen(page)).categories.map((row) => row[3]),
    Array(6).fill(true),
    'at once',
  );
  await redrawn(page);
  assert.deepEqual(
    (await dnsScreen(page)).categories.map((row) => row[3]),
    Array(6).fill(true),
    'and as stored',
  );
  assert.equal((await dnsScreen(page)).main[2], false);
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
  await markScreen(page);
  await page.fill('#site', 'tiktok.com');
  await page.press('#site', 'Enter');
  await redrawn(page);
  assert.deepEqual(
    (await dnsScreen(page)).blocked.map(([site]) => site),
    ['example.com', 'tiktok.com'],
  );
  assert.deepEqual(pageErrors, []);
});

test('a service that does not answer the settings: the not-switched-on view, named after the provider', async () => {
  const provider = { ...ACME, name: `Acme ${HOSTILE}` };
  const { page, app } = await suite.open({
    storage: { ...signedIn(provider), config: { features: { router: false } } },
    hash: '#/help',
  });
  const service = await stubService(page, {});
  /** @type {any[]} */
  const cases = [
    ['404', fail(404, 'Not found.')],
    ['500', fail(500, 'Oops.')],
    ['unreachable', ABORT],
    ['no record', ok(null)],
  ];
  for (const [label, answer] of cases) {
    service.answers[LOAD] = answer;
    await app.evaluate((app) => app.go('#/dns'));
    await page.waitForSelector('.ic.big');
    assert.deepEqual(
      await page.$$eval('.content > *', (elements) =>
        elements.map((element) => [element.className, element.textContent]),
      ),
      [['card stack center', `Acme ${HOSTILE}${NOT_ON}`]],
      label,
    );
    assert.equal(
      await page.getAttribute('.bar a.iconbtn', 'href'),
      '#/home',
      'without the router switch, back goes home',
    );
    assert.equal(await page.locator('#toast.show').count(), 0, `${label}: not reported as an error`);
    await app.evaluate((app) => app.go('#/help'));
  }
  assert.equal(await page.evaluate(() => '__pwned' in window), false);
  await app.evaluate((app) => app.go('#/dns'));
  await page.waitForSelector('.ic.big');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  service.answers[LOAD] = fail(401, 'Expired.');
  await app.evaluate((app) => app.render());
  await page.waitForURL(/#\/signin\?mode=home$/);
  assert.equal(await page.evaluate(() => localStorage.getItem('kiv.home')), null);
});

test('changes send the whole record with one field replaced; bad sites, known sites and failed saves', async () => {
  const { page, app } = await suite.open({ storage: signedIn(), hash: '#/help' });
  const stored = {
    enabled: true,
    categories: { adult: true, malware: true },
    blocked: ['a.com', HOSTILE, 'a.com'],
    allowed: ['school.ac.ke'],
    stats: { queriesToday: 10 },
    schedule: 'always',
  };
  const service = await stubService(page, { [LOAD]: ok(stored), [SAVE]: (call) => ok(call.body) });
  await app.evaluate((app) => app.go('#/dns'));
  await page.waitForSelector('#dns-enabled');
  const screen = await dnsScreen(page);
  assert.equal(screen.stats, '0 requests blocked today');
  assert.deepEqual(screen.blocked, [
    ['a.com', 'Unblock a.com'],
    [HOSTILE, `Unblock ${HOSTILE}`],
    ['a.com', 'Unblock a.com'],
  ]);

  await markScreen(page);
  await page.click('label:has([data-category="ads"])');
  await redrawn(page);
  assert.deepEqual(service.calls.at(-2)?.body, { ...stored, categories: { adult: true, malware: true, ads: true } });
  assert.equal(service.calls.at(-1)?.key, LOAD, 'the redraw loads afresh');
  assert.equal(await page.textContent('#toast'), 'Saved.');

  await markScreen(page);
  await page.click('[aria-label="Unblock a.com"]');
  await redrawn(page);
  assert.deepEqual(service.calls.at(-2)?.body, { ...stored, blocked: [HOSTILE] }, 'every entry equal to the site goes');

  const saves = service.count(SAVE);
  for (const typed of ['localhost', 'bad_name.com', 'example.com:8080', 'example.c', 'example.c0m', 'http://', '']) {
    await page.fill('#site', typed);
    await page.click('#add-site button');
    await page.waitForSelector('#toast.show.bad');
    assert.equal(await page.textContent('#toast'), INVALID_SITE, JSON.stringify(typed));
    assert.equal(await page.inputValue('#site'), typed, 'the field keeps the text');
    await page.evaluate(() => document.querySelector('#toast')?.classList.remove('show'));
  }
  await page.fill('#site', 'https://A.com/');
  await page.click('#add-site button');
  await settle(page);
  assert.equal(await page.locator('#toast.show').count(), 0, 'a site already blocked: nothing happens');
  assert.equal(service.count(SAVE), saves);

  service.answers[SAVE] = fail(400, 'Too many sites.');
  await markScreen(page);
  await page.click('label:has([data-category="social"])');
  await redrawn(page);
  assert.equal(await page.textContent('#toast'), 'Too many sites.');
  assert.equal(await page.getAttribute('#toast', 'class'), 'toast show bad');
  assert.equal((await checked(page)).social, false, 'the switch shows the stored state again');

  service.answers[LOAD] = ok({ enabled: false, categories: {}, blocked: [] });
  await app.evaluate((app) => app.render());
  assert.equal((await dnsScreen(page)).stats, undefined, 'no stats, no line');
  assert.equal(await page.evaluate(() => '__pwned' in window), false);
});

test('a change made while an earlier save is out goes after it, built on everything saved before it', async () => {
  const { page, app } = await suite.open({ storage: signedIn(), hash: '#/help' });
  let stored = { enabled: true, categories: { adult: true }, blocked: [] };
  /** @type {(() => void)[]} */
  const held = [];
  const service = await stubService(page, {
    [LOAD]: () => ok(stored),
    [SAVE]: ({ body }) =>
      new Promise((resolve) =>
        held.push(() => {
          stored = body;
          resolve(ok(body));
        }),
      ),
  });
  await app.evaluate((app) => app.go('#/dns'));
  await page.waitForSelector('#dns-enabled');

  await page.click('label:has([data-category="ads"])');
  await service.called(SAVE, 1);
  await page.click('label:has([data-category="social"])');
  await settle(page);
  assert.equal(service.count(SAVE), 1, 'the second save waits for the first answer');

  // The first answer sends the second save and redraws from a load it has not reached yet.
  await markScreen(page);
  held.shift()?.();
  await service.called(SAVE, 2);
  assert.deepEqual(service.calls.find((call) => call.key === SAVE && call.body.categories.social)?.body.categories, {
    adult: true,
    ads: true,
    social: true,
  });
  await redrawn(page);
  assert.deepEqual(await checked(page), {
    adult: true,
    gambling: false,
    malware: false,
    ads: true,
    social: false,
    streaming: false,
  });
  await page.click('label:has([data-category="streaming"])');

  await markScreen(page);
  held.shift()?.();
  await service.called(SAVE, 3);
  assert.deepEqual(service.calls.at(-1)?.body.categories, { adult: true, ads: true, social: true, streaming: true });
  await redrawn(page);
  await markScreen(page);
  held.shift()?.();
  await redrawn(page);
  assert.deepEqual(await checked(page), {
    adult: true,
    gambling: false,
    malware: false,
    ads: true,
    social: true,
    streaming: true,
  });
});

test('a late answer does not redraw a screen the customer has moved on to', async () => {
  const { page, app } = await suite.open({ storage: signedIn(), hash: '#/help' });
  /** @type {(() => void)[]} */
  const held = [];
  const service = await stubService(page, {
    [LOAD]: ok({ enabled: true, categories: {}, blocked: [] }),
    [SAVE]: ({ body }) => new Promise((resolve) => held.push(() => resolve(ok(body)))),
  });
  await app.evaluate((app) => app.go('#/dns'));
  await page.waitForSelector('#dns-enabled');
  await page.click('label:has([data-category="ads"])');
  await service.called(SAVE);
  await app.evaluate((app) => app.go('#/help'));
  await page.waitForSelector('.content:not(:has(#dns-enabled))');
  await markScreen(page);
  held.shift()?.();
  await page.waitForSelector('#toast.show');
  await settle(page);
  assert.equal(await page.getAttribute('.content', 'data-drawn'), 'before');
  assert.equal(service.count(LOAD), 1);
});

test('a save’s redraw keeps a site half typed and its focus; a change whose save failed is never carried', async () => {
  const LOADED = { enabled: true, categories: { adult: true }, blocked: ['a.com'] };
  /** @type {[string, import('./support/stub-service.js').Outcome, Record<string, boolean>][]} */
  const rows = [
    ['the first save fails', fail(400, 'Not now.'), { adult: true, social: true }],
    ['the first save succeeds', ok({}), { adult: true, ads: true, social: true }],
  ];
  for (const [name, firstAnswer, lastCategories] of rows) {
    const { page, app } = await suite.open({ storage: signedIn(), hash: '#/help' });
    let stored = LOADED;
    /** @type {((outcome: any) => void)[]} */
    const held = [];
    const service = await stubService(page, {
      [LOAD]: () => ok(stored),
      [SAVE]: ({ body }) =>
        new Promise((resolve) =>
          held.push((outcome) => {
            if (outcome.status === 200) stored = body;
            resolve(outcome);
          }),
        ),
    });
    await app.evaluate((app) => app.go('#/dns'));
    await page.waitForSelector('#dns-enabled');

    await page.click('label:has([data-category="ads"])');
    await service.called(SAVE, 1);
    await page.click('label:has([data-category="social"])');
    await page.click('#site');
    await page.keyboard.type('exam');
    await markScreen(page);
    held.shift()?.(firstAnswer);
    await redrawn(page);
    assert.deepEqual(
      await page.evaluate(() => {
        const field = /** @type {HTMLInputElement} */ (document.querySelector('#site'));
        return [field.value, document.activeElement === field, field.selectionStart];
      }),
      ['exam', true, 4],
      `${name}: the site being typed survives the redraw`,
    );
    await page.keyboard.type('ple.org');

    await service.called(SAVE, 2);
    await markScreen(page);
    held.shift()?.(ok({}));
    await redrawn(page);
    await page.waitForFunction(() => document.querySelector('#toast.show')?.textContent === 'Saved.');
    assert.deepEqual(
      service.calls.filter((call) => call.key === SAVE).at(-1)?.body,
      { ...LOADED, categories: lastCategories },
      name,
    );
    assert.equal(await page.inputValue('#site'), 'example.org', `${name}: typing went on in the same field`);
    await page.context().close();
  }
});
