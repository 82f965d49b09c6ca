import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok, fail, ABORT } from './support/stub-service.js';
import { ACME, DEMO, HOSTILE, signedIn } from '../support/fixtures.js';

// The router screen's sections, once drawn; the help screen the tests start on has
// section headings too.
const ROUTER_SECTIONS = '.screen:has(.bar h1:text-is("My router")) h2.section';

const ROUTER = 'GET /api/portal/router';
const WIFI = 'GET /api/portal/router/wifi';
const SET_WIFI = 'POST /api/portal/router/wifi';
const CLIENTS = 'GET /api/portal/router/clients';
const REBOOT = 'POST /api/portal/router/reboot';
const NAME_HINT = 'Letters, numbers, spaces and symbols';
const PASSWORD_HINT = '8 to 63 letters, numbers or symbols, no spaces';

const suite = suiteForFile();

/**
 * The router screen as the customer reads it: the signal card, then each section with
 * its rows (icon tile class, bold text, small text, link).
 * @param {import('playwright-core').Page} page
 */
const routerScreen = (page) =>
  page.evaluate(() => {
    const content = /** @type {Element} */ (document.querySelector('.content'));
    const card = content.firstElementChild;
    const text = (/** @type {Element | null | undefined} */ element) => element?.textContent ?? null;
    return {
      signal: {
        tile: card?.querySelector('.ic')?.className,
        words: text(card?.querySelector('.grow b')),
        label: text(card?.querySelector('.grow small')),
        power: text(card?.querySelector('.row > span:last-child:not(.grow)')),
        light: [...(card?.children ?? [])].slice(1).map((element) => [element.className, element.textContent]),
      },
      sections: [...content.querySelectorAll('h2.section')].map((heading) => [
        heading.textContent,
        [...(heading.nextElementSibling?.children ?? [])].map((row) =>
          [
            row.getAttribute('href') ?? row.tagName,
            text(row.querySelector('b') ?? row),
            text(row.querySelector('small')),
          ].filter((part) => part !== null),
        ),
      ]),
    };
  });

test('the demo router: signal, Wi-Fi networks and every tool, under the Router tab', async () => {
  const { page, pageErrors } = await suite.open({ storage: signedIn(DEMO), hash: '#/router' });
  assert.equal(await page.textContent('h1'), 'My router');
  assert.equal(await page.locator('.bar a.iconbtn').count(), 0, 'a tab screen has no back arrow');
  assert.equal(await page.textContent('.tabs a.on'), 'Router');
  assert.deepEqual(await routerScreen(page), {
    signal: {
      tile: 'ic good',
      words: 'Signal is good',
      label: 'HG8145V5 · online',
      power: '-19.4 dBm',
      light: [['muted', 'Light level on the fibre is in the normal range (−8 to −25 dBm).']],
    },
    sections: [
      [
        'Wi-Fi',
        [
          ['DIV', 'Mwikali-Home', '2.4 GHz'],
          ['DIV', 'Mwikali-Home-5G', '5 GHz'],
          ['#/router-wifi', 'Change Wi-Fi name or password'],
        ],
      ],
      [
        'Tools',
        [
          ['#/clients', 'Connected devices', '4 online now'],
          ['#/speed', 'Speed test', "Check the speed you're getting"],
          ['#/dns', 'Safe browsing', 'Block sites for everyone at home'],
          ['BUTTON', 'Restart router', 'Fixes most "no internet" problems'],
        ],
      ],
    ],
  });
  assert.equal(await page.getAttribute('a[href="#/router-wifi"] .grow', 'class'), 'grow accent');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  // Restart: asked first, in the danger style; the screen stays as it is.
  await page.evaluate(() => document.querySelector('.content')?.setAttribute('data-drawn', 'once'));
  await page.click('#restart');
  assert.equal(await page.textContent('.sheet h2'), 'Restart your router?');
  assert.equal(
    await page.textContent('.sheet p'),
    'Everyone at home loses internet for about 2 minutes while it restarts.',
  );
  await page.click('.sheet button.btn.danger');
  await page.waitForSelector('#toast.show');
  assert.equal(
    await page.textContent('#toast'),
    'Your router is restarting. Internet will be back in about 2 minutes.',
  );
  assert.equal(await page.getAttribute('.content', 'data-drawn'), 'once');
  assert.deepEqual(pageErrors, []);
});

test('capability flags decide what loads and what shows', async () => {
  const { page, app } = await suite.open({
    storage: signedIn(ACME, { router: true, safeBrowsing: true }),
    hash: '#/help',
  });
  const service = await stubService(page, {
    [ROUTER]: ok({
      model: HOSTILE,
      signal: 'weak',
      canChangeWifi: false,
      canListClients: false,
      canReboot: false,
      canSpeedTest: false,
    }),
    [WIFI]: ok([{ ssid: 'Never asked for', band: '2.4 GHz', enabled: true }]),
    [CLIENTS]: ok({ clients: [] }),
  });
  await app.evaluate((app) => app.go('#/router'));
  await page.waitForSelector(ROUTER_SECTIONS);
  const screen = await routerScreen(page);
  assert.equal(screen.signal.label, HOSTILE, 'the model shows as text');
  assert.deepEqual(screen.sections, [
    [
      'Tools',
      [
        ['#/speed', 'Speed test', "Check the speed you're getting"],
        ['#/dns', 'Safe browsing', 'Block sites for everyone at home'],
      ],
    ],
  ]);
  assert.deepEqual(
    service.calls.map((call) => call.key),
    [ROUTER],
    'nothing is requested for a flag that is false',
  );

  // The safe-browsing row follows the feature switch, not the router.
  await page.evaluate(() => {
    localStorage.setItem('kiv.config', JSON.stringify({ features: { router: true, safeBrowsing: false } }));
  });
  await page.reload();
  await page.waitForSelector(ROUTER_SECTIONS);
  assert.deepEqual((await routerScreen(page)).sections, [
    ['Tools', [['#/speed', 'Speed test', "Check the speed you're getting"]]],
  ]);
  assert.equal(await page.evaluate(() => '__pwned' in window), false);
});

test('signal classes, light levels, router labels and networks as the service reports them', async () => {
  const { page, app } = await suite.open({ storage: signedIn(), hash: '#/help' });
  const service = await stubService(page, {});
  const weak =
    'The light reaching your router is low. If the internet is slow or drops, report it in Help and a technician will check the cable.';
  const bad =
    'The light reaching your router is outside the normal range. If the internet is slow or drops, report it in Help and a technician will check the cable.';
  /** @type {any[]} */
  const cases = [
    [
      { signal: 'good', rxPowerDbm: -19.4, model: 'HG8145V5', status: 'ONLINE' },
      'ic good',
      'Signal is good',
      'HG8145V5 · online',
      '-19.4 dBm',
      [['muted', 'Light level on the fibre is in the normal range (−8 to −25 dBm).']],
    ],
    [
      { signal: 'weak', rxPowerDbm: -26, name: 'Home ONU', status: 'ONLINE' },
      'ic weak',
      'Signal is weak',
      'Home ONU · online',
      '-26 dBm',
      [['note warn', weak]],
    ],
    [
      { signal: 'bad', rxPowerDbm: -7.5, model: '', name: 'Home ONU' },
      'ic bad',
      'Signal problem',
      'Home ONU',
      '-7.5 dBm',
      [['note warn', bad]],
    ],
    [
      { signal: 'excellent', rxPowerDbm: -30, status: 'OFFLINE' },
      'ic unknown',
      'Signal not known',
      'Your router · offline',
      '-30 dBm',
      [],
    ],
    [{}, 'ic unknown', 'Signal not known', 'Your router', null, []],
    [null, 'ic unknown', 'Signal not known', 'Your router', null, []],
  ];
  for (const [record, tile, words, label, power, light] of cases) {
    service.answers[ROUTER] = ok(record);
    await app.evaluate((app) => app.go('#/router'));
    await page.waitForSelector(ROUTER_SECTIONS);
    assert.deepEqual((await routerScreen(page)).signal, { tile, words, label, power, light }, JSON.stringify(record));
    await app.evaluate((app) => app.go('#/help'));
  }

  service.answers[ROUTER] = ok({ canChangeWifi: true, canListClients: true });
  service.answers[WIFI] = ok([
    { ssid: HOSTILE, band: '5 GHz', enabled: false },
    { ssid: 'Guest', band: '2.4 GHz' },
    { ssid: 'No band', enabled: true },
  ]);
  service.answers[CLIENTS] = ok({
    clients: [
      { name: 'a', active: true },
      { name: 'b', active: false },
      { name: 'c', active: true },
    ],
  });
  await app.evaluate((app) => app.go('#/router'));
  await page.waitForSelector(ROUTER_SECTIONS);
  assert.deepEqual((await routerScreen(page)).sections, [
    [
      'Wi-Fi',
      [
        ['DIV', HOSTILE, '5 GHz · off'],
        ['DIV', 'Guest', '2.4 GHz'],
        ['DIV', 'No band', ''],
        ['#/router-wifi', 'Change Wi-Fi name or password'],
      ],
    ],
    [
      'Tools',
      [
        ['#/clients', 'Connected devices', '2 online now'],
        ['#/speed', 'Speed test', "Check the speed you're getting"],
        ['#/dns', 'Safe browsing', 'Block sites for everyone at home'],
      ],
    ],
  ]);
  assert.equal(await page.evaluate(() => '__pwned' in window), false);

  // Failures of the lists leave the empty line and no devices online.
  service.answers[WIFI] = fail(500, 'Router busy.');
  service.answers[CLIENTS] = ABORT;
  await app.evaluate((app) => app.go('#/help'));
  await app.evaluate((app) => app.go('#/router'));
  await page.waitForSelector(ROUTER_SECTIONS);
  const sections = (await routerScreen(page)).sections;
  assert.deepEqual(sections[0], [
    'Wi-Fi',
    [
      ['P', 'No Wi-Fi networks reported yet.'],
      ['#/router-wifi', 'Change Wi-Fi name or password'],
    ],
  ]);
  assert.deepEqual(sections[1][1][0], ['#/clients', 'Connected devices', '0 online now']);
  assert.equal(await page.locator('#toast.show').count(), 0, 'those failures are not reported');
});

test('a router record that fails shows its message alone; a refused one signs out', async () => {
  const { page, app } = await suite.open({ storage: signedIn(), hash: '#/help' });
  const service = await stubService(page, { [ROUTER]: fail(503, `Router ${HOSTILE} unreachable.`) });
  await app.evaluate((app) => app.go('#/router'));
  await page.waitForSelector('.screen:has(.bar h1:text-is("My router")) .content .card');
  assert.equal(await page.textContent('h1'), 'My router');
  assert.equal(await page.textContent('.tabs a.on'), 'Router');
  assert.deepEqual(
    await page.$$eval('.content > *', (elements) =>
      elements.map((element) => [element.className, element.textContent]),
    ),
    [['card', `Router ${HOSTILE} unreachable.`]],
  );
  assert.deepEqual(
    service.calls.map((call) => call.key),
    [ROUTER],
  );
  assert.equal(await page.evaluate(() => '__pwned' in window), false);

  service.answers[ROUTER] = fail(401, 'Expired.');
  await app.evaluate((app) => app.render());
  await page.waitForURL(/#\/signin\?mode=home$/);
  assert.equal(await page.evaluate(() => localStorage.getItem('kiv.home')), null);
});

test('restart: cancel sends nothing, a plain answer reads "Restarting.", a failure restores the row', async () => {
  const { page, app } = await suite.open({ storage: signedIn(), hash: '#/help' });
  const service = await stubService(page, { [ROUTER]: ok({ canReboot: true }), [REBOOT]: ok(null) });
  await app.evaluate((app) => app.go('#/router'));
  await page.click('#restart');
  await page.click('.sheet button.ghost');
  await settle(page);
  assert.equal(service.count(REBOOT), 0);

  await page.click('#restart');
  await page.click('.sheet button.danger');
  await page.waitForSelector('#toast.show');
  assert.equal(await page.textContent('#toast'), 'Restarting.');
  assert.equal(service.count(REBOOT), 1);

  service.answers[REBOOT] = fail(502, 'The router did not answer.');
  await page.click('#restart');
  await page.click('.sheet button.danger');
  await page.waitForSelector('#toast.show.bad');
  assert.equal(await page.textContent('#toast'), 'The router did not answer.');
  await page.waitForSelector('#restart:not([disabled])');
  assert.equal(await page.textContent('#restart b'), 'Restart router');
});

/** @param {import('playwright-core').Page} page @param {string} selector @param {string} value */
const typeAsCustomer = (page, selector, value) =>
  page.$eval(
    selector,
    (input, value) => {
      /** @type {HTMLInputElement} */ (input).value = value;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    },
    value,
  );

/** @param {import('playwright-core').Page} page */
const validity = (page) =>
  page.evaluate(() =>
    ['#ssid', '#pw'].map(
      (selector) => /** @type {HTMLInputElement} */ (document.querySelector(selector)).validationMessage,
    ),
  );

test('the demo Wi-Fi form: prefilled name, hidden password with a show button, the trimmed name in the sheet', async () => {
  const { page, pageErrors } = await suite.open({ storage: signedIn(DEMO), hash: '#/router-wifi' });
  assert.equal(await page.textContent('h1'), 'Wi-Fi name & password');
  assert.equal(await page.getAttribute('.bar a.iconbtn', 'href'), '#/router');
  assert.equal(await page.locator('.tabs').count(), 0);
  const fields = await page.evaluate(() => {
    const name = /** @type {HTMLInputElement} */ (document.querySelector('#ssid'));
    const password = /** @type {HTMLInputElement} */ (document.querySelector('#pw'));
    return {
      name: [
        name.labels?.[0]?.textContent?.trim(),
        name.value,
        name.maxLength,
        name.required,
        name.autocomplete,
        name.spellcheck,
      ],
      password: [
        password.labels?.[0]?.textContent,
        password.value,
        password.type,
        password.minLength,
        password.maxLength,
        password.required,
        password.autocomplete,
      ],
      texts: [...document.querySelectorAll('.content p')].map((paragraph) => [
        paragraph.className,
        paragraph.textContent,
      ]),
      save: document.querySelector('button[type="submit"]')?.textContent,
    };
  });
  assert.deepEqual(fields, {
    name: ['Wi-Fi name', 'Mwikali-Home', 32, true, 'off', false],
    password: ['New password', '', 'password', 8, 63, true, 'new-password'],
    texts: [
      ['hint', "At least 8 characters. Mix words and numbers so neighbours can't guess it."],
      ['note', 'Every phone, TV and laptop will disconnect and need the new password.'],
    ],
    save: 'Save',
  });
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  for (const type of ['text', 'password', 'text']) {
    await page.click('#show-pw');
    assert.equal(await page.getAttribute('#pw', 'type'), type);
    assert.equal(await page.getAttribute('#show-pw', 'aria-label'), 'Show password');
  }

  await page.fill('#ssid', '  Mwikali-Home  ');
  await page.fill('#pw', 'jollof-rice-42');
  await page.click('button[type="submit"]');
  assert.equal(await page.textContent('.sheet h2'), 'Change Wi-Fi?');
  assert.equal(
    await page.textContent('.sheet p'),
    'Devices will disconnect. Join "Mwikali-Home" with the new password afterwards.',
  );
  assert.equal(await page.getAttribute('.sheet .row2 button:last-child', 'class'), 'btn');
  await page.click('.sheet .row2 button:last-child');
  await page.waitForURL(/#\/router$/);
  assert.equal(
    await page.textContent('#toast'),
    'Saved. Your devices will disconnect; join "Mwikali-Home" with the new password.',
  );
  await page.waitForSelector(ROUTER_SECTIONS);
  assert.deepEqual(
    (await routerScreen(page)).sections[0][1][0],
    ['DIV', 'Mwikali-Home', '2.4 GHz'],
    'the demo took the trimmed name',
  );
  assert.deepEqual(pageErrors, []);
});

test('the form lets through only a printable ASCII name of 1 to 32, not spaces alone, and a password of 8 to 63 without spaces', async () => {
  const { page, app } = await suite.open({ storage: signedIn(), hash: '#/help' });
  const service = await stubService(page, { [WIFI]: ok([]), [SET_WIFI]: ok({}) });
  await app.evaluate((app) => app.go('#/router-wifi'));
  await page.waitForSelector('#ssid');
  assert.equal(await page.inputValue('#ssid'), '', 'without a network the name starts empty');
  const goodPassword = 'p'.repeat(63);
  /** @type {any[]} */
  const cases = [
    ['Home', goodPassword, ['', '']],
    ['n'.repeat(32), '12345678', ['', '']],
    ['  a  ', '!~!~!~!~', ['', '']],
    ['   ', '!~!~!~!~', [NAME_HINT, '']],
    ['', goodPassword, [NAME_HINT, '']],
    ['n'.repeat(33), goodPassword, [NAME_HINT, '']],
    ['Café', goodPassword, [NAME_HINT, '']],
    ['Home 📶', goodPassword, [NAME_HINT, '']],
    ['Home', '1234567', ['', PASSWORD_HINT]],
    ['Home', '1234 678', ['', PASSWORD_HINT]],
    ['Home', 'p'.repeat(64), ['', PASSWORD_HINT]],
    ['Home', 'pässword', ['', PASSWORD_HINT]],
  ];
  for (const [name, password, messages] of cases) {
    await typeAsCustomer(page, '#ssid', name);
    await typeAsCustomer(page, '#pw', password);
    assert.deepEqual(await validity(page), messages, `${JSON.stringify(name)} / ${JSON.stringify(password)}`);
  }

  // An invalid form is not submitted: no sheet, nothing sent.
  await typeAsCustomer(page, '#ssid', 'Café');
  await typeAsCustomer(page, '#pw', goodPassword);
  await page.click('button[type="submit"]');
  await settle(page);
  assert.equal(await page.locator('.sheet').count(), 0);
  await typeAsCustomer(page, '#ssid', 'Home');
  await typeAsCustomer(page, '#pw', '1234 678');
  await page.click('button[type="submit"]');
  await settle(page);
  assert.equal(await page.locator('.sheet').count(), 0);
  assert.equal(service.count(SET_WIFI), 0);
});

test('Wi-Fi change: cancel sends nothing, a failure keeps what was typed, a plain answer reads "Saved."', async () => {
  const { page, app } = await suite.open({ storage: signedIn(), hash: '#/help' });
  const service = await stubService(page, {
    [WIFI]: ok([{ ssid: HOSTILE, band: '2.4 GHz', enabled: true }]),
    [SET_WIFI]: fail(400, 'The router refused that password.'),
    [ROUTER]: ok({}),
  });
  await app.evaluate((app) => app.go('#/router-wifi'));
  await page.waitForSelector('#ssid');
  assert.equal(await page.inputValue('#ssid'), HOSTILE, 'a hostile name is a value, not markup');
  await page.fill('#ssid', ' Kamau Home ');
  await page.fill('#pw', 'secret-42!');

  await page.click('button[type="submit"]');
  await page.click('.sheet button.ghost');
  await page.waitForSelector('button[type="submit"]:not([disabled])');
  assert.equal(service.count(SET_WIFI), 0);

  await page.click('button[type="submit"]');
  await page.click('.sheet .row2 button:last-child');
  await page.waitForSelector('#toast.show.bad');
  assert.equal(await page.textContent('#toast'), 'The router refused that password.');
  await page.waitForSelector('button[type="submit"]:not([disabled])');
  assert.equal(await page.textContent('button[type="submit"]'), 'Save');
  assert.deepEqual([await page.inputValue('#ssid'), await page.inputValue('#pw')], [' Kamau Home ', 'secret-42!']);
  assert.deepEqual(service.calls.at(-1)?.body, { ssid: 'Kamau Home', password: 'secret-42!' });
  assert.equal(service.calls.at(-1)?.authorization, 'Bearer home-token');

  service.answers[SET_WIFI] = ok(null);
  await page.click('button[type="submit"]');
  await page.click('.sheet .row2 button:last-child');
  await page.waitForURL(/#\/router$/);
  assert.equal(await page.textContent('#toast'), 'Saved.');
  assert.equal(await page.evaluate(() => '__pwned' in window), false);
});

/** @param {import('playwright-core').Page} page */
const deviceScreen = (page) =>
  page.evaluate(() => ({
    stats: [...document.querySelectorAll('.row2.stats .card')].map((card) => [
      card.querySelector('.big-num')?.textContent,
      card.querySelector('small')?.textContent,
    ]),
    rows: [...document.querySelectorAll('.card.list > .row')].map((row) => [
      row.className,
      row.querySelector('.ic svg')?.innerHTML === document.querySelector('#cable-icon')?.innerHTML ? 'cable' : 'wifi',
      row.querySelector('b')?.textContent,
      row.querySelector('.grow small')?.textContent,
      row.querySelector(':scope > small')?.textContent,
    ]),
    empty: document.querySelector('.card.list > p')?.textContent,
    hint: document.querySelector('.hint')?.textContent,
  }));

/** Puts the cable icon in the page, to compare the tiles with. */
async function markCableIcon(/** @type {any} */ app) {
  await app.evaluate((/** @type {any} */ app) => {
    const holder = document.createElement('template');
    holder.innerHTML = String(app.icon('cable')).replace('<svg', '<svg id="cable-icon"');
    document.body.append(holder.content);
  });
}

test('the demo devices: connected ones first as people sort, unnamed leading, offline ones dimmed', async () => {
  const { page, app, pageErrors } = await suite.open({ storage: signedIn(DEMO), hash: '#/clients' });
  assert.equal(await page.textContent('h1'), 'Connected devices');
  assert.equal(await page.getAttribute('.bar a.iconbtn', 'href'), '#/router');
  assert.equal(await page.locator('.tabs').count(), 0);
  await markCableIcon(app);
  assert.deepEqual(await deviceScreen(page), {
    stats: [
      ['3', 'on Wi-Fi'],
      ['1', 'on cable'],
    ],
    rows: [
      ['row', 'wifi', 'Unnamed device', '192.168.1.12 · D8:3A:DD:42:7B:19', 'Wi-Fi'],
      ['row', 'wifi', 'HP laptop', '192.168.1.9 · 3C:52:82:5D:10:FE', 'Wi-Fi'],
      ['row', 'wifi', 'Jane’s iPhone', '192.168.1.4 · A4:83:E7:11:22:33', 'Wi-Fi'],
      ['row', 'cable', 'Living room TV', '192.168.1.7 · 7C:1C:4E:90:AA:01', 'Cable'],
      ['row dim', 'cable', 'Desktop', '192.168.1.3 · 00:E0:4C:68:01:22', 'Offline'],
    ],
    empty: undefined,
    hint: "As last reported by your router. Pull down or come back in a minute for a fresh list. Don't recognise a device? Change the Wi-Fi password.",
  });
  await page.evaluate(() => document.querySelector('#cable-icon')?.remove());
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
  assert.deepEqual(pageErrors, []);
});

test('devices as the service reports them: odd connections, missing fields, hostile names, none, failures', async () => {
  const { page, app } = await suite.open({ storage: signedIn(), hash: '#/help' });
  const service = await stubService(page, {
    [CLIENTS]: ok({
      fresh: true,
      clients: [
        { name: HOSTILE, mac: 'AA:BB', ip: '192.168.1.20', connection: 'cable', active: true },
        { name: 'Zebra tablet', mac: 'CC:DD', connection: '5g', active: true },
        { name: '', mac: 'EE:FF', ip: '192.168.1.30', connection: 'wifi', active: false },
        { name: 'alarm panel', mac: '11:22', ip: '192.168.1.40', connection: 'wifi' },
      ],
    }),
  });
  await app.evaluate((app) => app.go('#/clients'));
  await page.waitForSelector('.row2.stats');
  await markCableIcon(app);
  const screen = await deviceScreen(page);
  assert.deepEqual(screen.stats, [
    ['0', 'on Wi-Fi'],
    ['1', 'on cable'],
  ]);
  assert.deepEqual(screen.rows, [
    ['row', 'cable', HOSTILE, '192.168.1.20 · AA:BB', 'Cable'],
    ['row', 'wifi', 'Zebra tablet', ' · CC:DD', 'Wi-Fi'],
    ['row dim', 'wifi', 'Unnamed device', '192.168.1.30 · EE:FF', 'Offline'],
    ['row dim', 'wifi', 'alarm panel', '192.168.1.40 · 11:22', 'Offline'],
  ]);
  assert.equal(await page.evaluate(() => '__pwned' in window), false);

  service.answers[CLIENTS] = ok({ fresh: false, clients: [] });
  await app.evaluate((app) => app.render());
  assert.equal((await deviceScreen(page)).empty, 'No devices reported yet.');

  service.answers[CLIENTS] = fail(500, 'Router unreachable.');
  await app.evaluate((app) => app.render());
  assert.equal(await page.textContent('h1'), 'Something went wrong');
  assert.equal(await page.textContent('.card p'), 'Router unreachable.');

  service.answers[CLIENTS] = fail(401, 'Expired.');
  await page.click('#retry');
  await page.waitForURL(/#\/signin\?mode=home$/);
});

/**
 * Sends F5 to the page as the keyboard would, and tells whether the page kept the
 * browser from reloading it.
 * @param {import('playwright-core').Page} page
 * @param {{ctrlKey?: boolean, shiftKey?: boolean}} [modifiers]
 */
const f5Taken = (page, modifiers = {}) =>
  page.evaluate(
    (modifiers) => !window.dispatchEvent(new KeyboardEvent('keydown', { key: 'F5', cancelable: true, ...modifiers })),
    modifiers,
  );

test('the devices screen draws a fresh list from its refresh control or F5, without reloading the page', async () => {
  const { page, app, pageErrors } = await suite.open({ storage: signedIn(), hash: '#/help' });
  const service = await stubService(page, {
    [CLIENTS]: (call, nth) =>
      ok({ clients: [{ name: `Laptop ${nth}`, mac: 'AA:BB', ip: '192.168.1.2', connection: 'wifi', active: true }] }),
  });
  await app.evaluate((app) => app.go('#/clients'));
  await page.waitForSelector('b:text-is("Laptop 1")');
  assert.deepEqual(
    await page.$$eval('#app header.bar > *', (parts) =>
      parts.map((part) => [part.tagName, part.className, part.getAttribute('aria-label')]),
    ),
    [
      ['A', 'iconbtn', 'Back'],
      ['H1', '', null],
      ['BUTTON', 'iconbtn refresh', 'Refresh'],
    ],
  );
  await page.evaluate(() => Object.assign(window, { samePage: true }));

  await page.click('button[aria-label="Refresh"]');
  await page.waitForSelector('b:text-is("Laptop 2")');
  assert.equal(
    await page.evaluate(() => document.activeElement?.getAttribute('aria-label')),
    'Refresh',
    'the new control has the focus',
  );

  await page.keyboard.press('F5');
  await page.waitForSelector('b:text-is("Laptop 3")');
  assert.equal(await page.evaluate(() => 'samePage' in window), true, 'F5 redrew the screen, not the page');

  assert.equal(await f5Taken(page), true);
  await page.waitForSelector('b:text-is("Laptop 4")');
  assert.equal(await f5Taken(page, { ctrlKey: true }), false, 'Ctrl+F5 stays the browser’s reload');
  assert.equal(await f5Taken(page, { shiftKey: true }), false, 'Shift+F5 stays the browser’s reload');
  assert.equal(service.count(CLIENTS), 4);

  await app.evaluate((app) => app.go('#/help'));
  await page.waitForSelector('.bar h1:text-is("Help")');
  assert.equal(await f5Taken(page), false, 'a screen without the control leaves F5 to the browser');
  assert.equal(service.count(CLIENTS), 4);
  assert.deepEqual(pageErrors, []);
});
