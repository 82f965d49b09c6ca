import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle, storedKeys, toast } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok, fail } from './support/stub-service.js';
import { ACME, DEMO, DEMO_WIFI, HOME, HOSTILE, WIFI } from '../support/fixtures.js';

const DEMO_HOME = { token: 'demo-home-7f3c9a51', username: '0002', fullName: 'Jane Mwikali' };
const DEMO_CONFIG = {
  features: { usage: true, router: true, support: true },
  supportPhone: '0700 000 000',
  supportEmail: 'help@samplefibre.co.ke',
  tenantCode: 'DEMO',
  username: '0002',
  fullName: 'Jane Mwikali',
};
const DEMO_SIGNED_IN = { provider: DEMO, home: DEMO_HOME, wifi: DEMO_WIFI, config: DEMO_CONFIG };

const REACHABLE_ACME = { ...ACME, phone: '0711 111 111', email: 'care@acme.example' };
const UNNAMED_HOME = { ...HOME, fullName: '' };
const SUPPORT = { features: { support: true } };

const suite = suiteForFile();

/** The Help screen as the customer reads it. */
const helpScreen = (page) =>
  page.evaluate(() => {
    const rowsOf = (card) =>
      [...(card?.querySelectorAll('.row') ?? [])].map((row) => ({
        kind:
          row.tagName === 'A'
            ? `link ${row.getAttribute('href')}`
            : row.tagName === 'BUTTON'
              ? `button${row.id ? ' #' + row.id : ''}`
              : 'row',
        title: row.querySelector('.grow b')?.textContent,
        subtitle: row.querySelector('.grow small')?.textContent,
        ...(row.querySelector('.ic') && { icon: !!row.querySelector('.ic svg.i') }),
        ...(row.querySelector('.tag') && {
          tag: [row.querySelector('.tag')?.className, row.querySelector('.tag')?.textContent],
        }),
        ...(row.querySelector(':scope > .btn') && {
          action: [
            row.querySelector(':scope > .btn')?.id,
            row.querySelector(':scope > .btn')?.className,
            row.querySelector(':scope > .btn')?.textContent,
          ],
        }),
      }));
    const content = document.querySelector('#app main.content');
    const cards = [...(content?.querySelectorAll(':scope > .card.list') ?? [])];
    const sectionCard = (name) =>
      cards.find(
        (card) =>
          card.previousElementSibling?.matches('h2.section') && card.previousElementSibling.textContent === name,
      );
    return {
      contacts: rowsOf(cards[0]),
      contactsEmpty: cards[0]?.querySelector('.muted.center.pad')?.textContent ?? null,
      reportButton: content?.querySelector(':scope > a.btn[href="#/ticket"]')?.textContent ?? null,
      sections: [...(content?.querySelectorAll(':scope > h2.section') ?? [])].map((heading) => heading.textContent),
      reports: rowsOf(sectionCard('Your reports')),
      reportsEmpty: sectionCard('Your reports')?.querySelector('.muted.center.pad')?.textContent ?? null,
      account: rowsOf(sectionCard('Account')),
      last: content?.lastElementChild?.outerHTML,
      pwned: '__pwned' in window,
    };
  });

/** Records what the page asks to open: in a new browsing context, or through the host. */
const recordOpening = (page) =>
  page.evaluate(() => {
    Object.assign(window, { opened: [] });
    window.open = (...args) => {
      window.opened.push(['window', ...args]);
      return null;
    };
  });

test('the demo’s Help screen: contacts opened outside, reports, account and the footer', async () => {
  const { page, pageErrors } = await suite.open({ storage: DEMO_SIGNED_IN, hash: '#/help' });
  await page.waitForSelector('#app a.btn[href="#/ticket"]');
  const shown = await helpScreen(page);
  assert.deepEqual(shown.contacts, [
    { kind: 'button', title: 'Call Sample Fibre', subtitle: '0700 000 000', icon: true },
    { kind: 'button', title: 'WhatsApp', subtitle: 'Chat with support', icon: true },
    { kind: 'button', title: 'Email', subtitle: 'help@samplefibre.co.ke', icon: true },
  ]);
  assert.equal(shown.reportButton, 'Report a problem');
  assert.deepEqual(shown.sections, ['Your reports', 'Account']);
  assert.equal(shown.reports.length, 1);
  assert.match(shown.reports[0].subtitle, /^T-2291 · \d{1,2} \w{3,4}$/);
  assert.deepEqual(
    { ...shown.reports[0], subtitle: undefined },
    {
      kind: 'row',
      title: 'Internet slow in the evening',
      subtitle: undefined,
      tag: ['tag ok', 'Fixed'],
    },
  );
  assert.deepEqual(shown.account, [
    {
      kind: 'row',
      title: 'Jane Mwikali',
      subtitle: 'Home internet · 0002',
      action: ['out-home', 'btn small ghost', 'Sign out'],
    },
    {
      kind: 'row',
      title: '0712345789',
      subtitle: 'Hotspot Wi-Fi',
      action: ['out-wifi', 'btn small ghost', 'Sign out'],
    },
    { kind: 'button #switch', title: 'Change provider', subtitle: 'Now: Sample Fibre' },
  ]);
  assert.equal(shown.last, '<footer class="footer">Kivaro 0.1.4</footer>');
  assert.equal(await page.$('.bar .iconbtn'), null, 'no back link');
  assert.equal(await page.$eval('.tabs a.on', (tab) => tab.getAttribute('href')), '#/help');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  await recordOpening(page);
  for (const title of ['Call Sample Fibre', 'WhatsApp', 'Email'])
    await page.click(`#app .row:has(b:text-is("${title}"))`);
  // Inside the host the system opens it; a refusal, or an opener that throws, shows nothing.
  await page.evaluate(() => {
    let refusals = 0;
    Object.assign(window, {
      kivaroHost: {
        links: {
          openAddress: (address) => {
            window.opened.push(['host', address]);
            refusals += 1;
            if (refusals === 1) return Promise.reject(new Error('refused'));
            throw new Error('no handler');
          },
        },
      },
    });
  });
  await page.click('#app .row:has(b:text-is("WhatsApp"))');
  await page.click('#app .row:has(b:text-is("Email"))');
  await settle(page);
  assert.deepEqual(await page.evaluate(() => window.opened), [
    ['window', 'tel:0700000000', '_blank', 'noopener'],
    ['window', 'https://wa.me/254700000000', '_blank', 'noopener'],
    ['window', 'mailto:help@samplefibre.co.ke', '_blank', 'noopener'],
    ['host', 'https://wa.me/254700000000'],
    ['host', 'mailto:help@samplefibre.co.ke'],
  ]);
  assert.equal(await page.$('#toast'), null);
  assert.deepEqual(pageErrors, []);
});

test('a report sent on the demo gets T-2301 and is listed first', async () => {
  const { page, app, api } = await suite.open({ storage: DEMO_SIGNED_IN, hash: '#/help' });
  await page.click('#app a.btn[href="#/ticket"]');
  await page.waitForSelector('form#tf');
  const form = await page.evaluate(() => ({
    title: document.querySelector('.bar h1')?.textContent,
    back: document.querySelector('.bar a.iconbtn')?.getAttribute('href'),
    tabs: !!document.querySelector('.tabs'),
    className: document.querySelector('form#tf')?.className,
    legend: document.querySelector('fieldset.choices legend')?.textContent,
    kinds: [...document.querySelectorAll('fieldset.choices label')].map((label) => {
      const radio = /** @type {HTMLInputElement} */ (label.querySelector('input[type="radio"][name="kind"]'));
      return [label.textContent, radio.checked];
    }),
    field: [
      document.querySelector('label.field')?.firstChild?.textContent,
      document.querySelector('textarea')?.name,
      document.querySelector('textarea')?.rows,
      document.querySelector('textarea')?.placeholder,
    ],
    send: [document.querySelector('form#tf button')?.className, document.querySelector('form#tf button')?.textContent],
    hint: document.querySelector('form#tf + p.hint')?.textContent,
  }));
  assert.deepEqual(form, {
    title: 'Report a problem',
    back: '#/help',
    tabs: false,
    className: 'card stack',
    legend: "What's wrong?",
    kinds: [
      ['No internet', true],
      ['Internet is slow', false],
      ['Payment not showing', false],
      ['Something else', false],
    ],
    field: ['Tell us more', 'desc', 4, 'When did it start? Which lights are on the router?'],
    send: ['btn', 'Send'],
    hint: "Your provider sees your account and router details, so you don't need to add them.",
  });
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
  assert.equal(await app.evaluate((app) => app.kivBack()), true, 'the Back key leads back to Help');
  await page.waitForSelector('#app a.btn[href="#/ticket"]');
  assert.equal(await app.evaluate((app) => app.kivBack()), false, 'on the Help tab the host decides');

  await page.click('#app a.btn[href="#/ticket"]');
  await page.click('label:has-text("Internet is slow")');
  await page.fill('textarea[name="desc"]', '   ');
  await page.click('button:text-is("Send")');
  await page.waitForFunction(() => location.hash === '#/help' && document.querySelector('#app a.btn[href="#/ticket"]'));
  assert.deepEqual(await toast(page), ['toast show', 'Sent. Your reference is T-2301.']);
  const reports = (await helpScreen(page)).reports;
  assert.deepEqual(
    reports.map((report) => [report.title, report.subtitle.split(' · ')[0], report.tag]),
    [
      ['Internet is slow', 'T-2301', ['tag', 'Open']],
      ['Internet slow in the evening', 'T-2291', ['tag ok', 'Fixed']],
    ],
  );
  const [sent] = await app.evaluate((app, api) => api.home.tickets(app.hs()), api);
  assert.deepEqual(
    [sent.subject, sent.description, sent.category],
    ['Internet is slow', 'Internet is slow', 'TECHNICAL_SUPPORT'],
  );
});

test('each sign-out ends only its own session and redraws Help', async () => {
  /** @type {any[]} */
  const rows = [
    [
      'home first',
      'out-home',
      ['kiv.provider', 'kiv.wifi'],
      [
        { kind: 'link #/signin?mode=home', title: 'Home internet', subtitle: 'Sign in to see your plan and pay' },
        '0712345789',
        'Change provider',
      ],
    ],
    ['hotspot first', 'out-wifi', ['kiv.config', 'kiv.home', 'kiv.provider'], ['Jane Mwikali', 'Change provider']],
  ];
  for (const [label, button, keys, account] of rows) {
    const { page } = await suite.open({ storage: DEMO_SIGNED_IN, hash: '#/help' });
    await page.waitForSelector('#app .row');
    await page.click(`#${button}`);
    await page.waitForFunction((button) => !document.getElementById(button), button);
    assert.deepEqual(await storedKeys(page), keys, label);
    const rowsShown = (await helpScreen(page)).account;
    assert.deepEqual(
      rowsShown.map((row, index) => (typeof account[index] === 'string' ? row.title : row)),
      account,
      label,
    );
    assert.equal(await page.locator('#app h1').textContent(), 'Help', label);
  }
  const { page } = await suite.open({ storage: DEMO_SIGNED_IN, hash: '#/help' });
  await page.click('#out-home');
  await page.waitForSelector('#app a.row[href="#/signin?mode=home"]');
  assert.deepEqual(await page.$$eval('.tabs a', (tabs) => tabs.map((tab) => tab.textContent)), ['Hotspot', 'Help']);
  await page.click('#out-wifi');
  await page.waitForFunction(() => !document.getElementById('out-wifi'));
  assert.deepEqual(await storedKeys(page), ['kiv.provider']);
});

test('changing provider asks first; yes forgets everything and brings back the default colour', async () => {
  const { page } = await suite.open({ storage: DEMO_SIGNED_IN, hash: '#/help' });
  const accent = () =>
    page.evaluate(() => [
      document.documentElement.style.getPropertyValue('--accent'),
      document.querySelector('meta[name="theme-color"]')?.getAttribute('content'),
    ]);
  await page.waitForSelector('#switch');
  assert.deepEqual(await accent(), ['#0E7490', '#0E7490']);
  await page.click('#switch');
  const sheet = await page.$eval('.sheet', (sheet) => [
    sheet.querySelector('h2')?.textContent,
    sheet.querySelector('p')?.textContent,
    [...sheet.querySelectorAll('button')].map((button) => [button.className, button.textContent]),
  ]);
  assert.deepEqual(sheet, [
    'Change provider?',
    "You'll be signed out here.",
    [
      ['btn ghost', 'Cancel'],
      ['btn', 'Change'],
    ],
  ]);
  await page.click('.sheet button:text-is("Cancel")');
  await settle(page);
  assert.deepEqual(await storedKeys(page), ['kiv.config', 'kiv.home', 'kiv.provider', 'kiv.wifi']);
  assert.deepEqual(await accent(), ['#0E7490', '#0E7490']);
  assert.equal(await page.evaluate(() => location.hash), '#/help');

  await page.click('#switch');
  await page.click('.sheet button:text-is("Change")');
  await page.waitForFunction(() => location.hash === '#/provider');
  assert.deepEqual(await storedKeys(page), []);
  assert.deepEqual(await accent(), ['#15803D', '#15803D']);
  const state = await page.evaluate(() =>
    import('/app.js').then((app) => [app.provider, app.homeSession, app.wifiSession, app.config]),
  );
  assert.deepEqual(state, [null, null, null, null]);
});

test('contacts: the portal’s before the provider’s, rows only for what exists, all shown as text', async () => {
  const hostile = {
    ...REACHABLE_ACME,
    name: `Acme ${HOSTILE}`,
    phone: `07${HOSTILE}`,
    email: `"><b>${HOSTILE}@x.example`,
  };
  /** @type {any[]} */
  const rows = [
    [
      'portal phone wins',
      { provider: REACHABLE_ACME, home: UNNAMED_HOME, config: { supportPhone: '0700 000 000' } },
      [
        ['Call Acme Fibre', '0700 000 000'],
        ['WhatsApp', 'Chat with support'],
        ['Email', 'care@acme.example'],
      ],
      ['tel:0700000000', 'https://wa.me/254700000000', 'mailto:care@acme.example'],
    ],
    [
      'a config left without a home session is not read',
      { provider: REACHABLE_ACME, config: { supportPhone: '0700 000 000' } },
      [
        ['Call Acme Fibre', '0711 111 111'],
        ['WhatsApp', 'Chat with support'],
        ['Email', 'care@acme.example'],
      ],
      ['tel:0711111111', 'https://wa.me/254711111111', 'mailto:care@acme.example'],
    ],
    [
      'e-mail only',
      { provider: { ...REACHABLE_ACME, phone: null } },
      [['Email', 'care@acme.example']],
      ['mailto:care@acme.example'],
    ],
    ['neither', { provider: { ...REACHABLE_ACME, phone: null, email: null } }, [], []],
    [
      'hostile provider',
      { provider: hostile },
      [
        [`Call Acme ${HOSTILE}`, `07${HOSTILE}`],
        ['WhatsApp', 'Chat with support'],
        ['Email', `"><b>${HOSTILE}@x.example`],
      ],
      [
        'tel:071',
        'https://wa.me/25471',
        'mailto:%22%3E%3Cb%3E%3Cimg%20src%3Dx%20onerror%3Dwindow.__pwned%3D1%3E@x.example',
      ],
    ],
  ];
  for (const [label, storage, contacts, addresses] of rows) {
    const { page } = await suite.open({ storage, hash: '#/help' });
    await page.waitForSelector('#switch');
    const shown = await helpScreen(page);
    assert.deepEqual(
      shown.contacts.map((row) => [row.title, row.subtitle]),
      contacts,
      label,
    );
    assert.equal(
      shown.contactsEmpty,
      contacts.length ? null : 'Your provider has not added contact details yet.',
      label,
    );
    await recordOpening(page);
    for (const row of await page.$$('#app .card.list:first-of-type button.row')) await row.click();
    assert.deepEqual(await page.evaluate(() => window.opened.map((opened) => opened[1])), addresses, label);
    assert.equal(shown.pwned, false, label);
  }
});

test('reports: only with the switch and a home session, the first 8, status words; a failed load is quiet', async () => {
  const tickets = Array.from({ length: 12 }, (_, index) => ({
    id: `t${index}`,
    ticketNumber: `T-${100 + index}`,
    subject: `Report ${index}`,
    status: 'OPEN',
    createdAt: '2025-03-05T10:00:00',
  }));
  Object.assign(tickets[0], { subject: HOSTILE, status: 'CLOSED' });
  Object.assign(tickets[1], { status: 'ESCALATED' });
  Object.assign(tickets[2], { status: 'IN_PROGRESS' });
  Object.assign(tickets[3], { status: 'PENDING' });
  Object.assign(tickets[4], { status: undefined, ticketNumber: undefined });

  const { page, pageErrors } = await suite.open({
    storage: { provider: REACHABLE_ACME, home: UNNAMED_HOME, config: SUPPORT },
    hash: '#/ticket',
  });
  const { calls } = await stubService(page, { 'GET /api/portal/tickets': ok(tickets) });
  await page.evaluate(() => {
    location.hash = '#/help';
  });
  await page.waitForSelector('#app a.btn[href="#/ticket"]');
  const shown = await helpScreen(page);
  assert.deepEqual(
    shown.reports.map((report) => [report.title, report.subtitle, report.tag ?? null]),
    [
      [HOSTILE, 'T-100 · 5 Mar', ['tag ok', 'Closed']],
      ['Report 1', 'T-101 · 5 Mar', ['tag', 'ESCALATED']],
      ['Report 2', 'T-102 · 5 Mar', ['tag', 'Being worked on']],
      ['Report 3', 'T-103 · 5 Mar', ['tag', 'Waiting']],
      ['Report 4', ' · 5 Mar', null],
      ['Report 5', 'T-105 · 5 Mar', ['tag', 'Open']],
      ['Report 6', 'T-106 · 5 Mar', ['tag', 'Open']],
      ['Report 7', 'T-107 · 5 Mar', ['tag', 'Open']],
    ],
  );
  assert.equal(shown.pwned, false);
  assert.equal(shown.account[0].title, '0002', 'the user name stands in for a missing full name');
  assert.equal(calls[0]?.authorization, 'Bearer home-token');
  assert.deepEqual(pageErrors, []);

  /** @type {any[]} */

  const rows = [
    ['switch off', { provider: REACHABLE_ACME, home: UNNAMED_HOME, config: { features: { support: false } } }, ok([])],
    ['no home session', { provider: REACHABLE_ACME, config: SUPPORT }, ok([])],
    ['load refused', { provider: REACHABLE_ACME, home: UNNAMED_HOME, config: SUPPORT }, fail(401, 'Expired')],
  ];
  for (const [label, storage, answer] of rows) {
    const opened = await suite.open({ storage, hash: '#/ticket' });
    const { calls: made } = await stubService(opened.page, { 'GET /api/portal/tickets': answer });
    await opened.page.evaluate(() => {
      location.hash = '#/help';
    });
    await opened.page.waitForSelector('#switch');
    await settle(opened.page);
    const help = await helpScreen(opened.page);
    const reporting = label === 'load refused';
    assert.equal(made.length, reporting ? 1 : 0, label);
    assert.equal(help.reportButton, reporting ? 'Report a problem' : null, label);
    assert.equal(help.reportsEmpty, reporting ? 'Nothing reported yet.' : null, label);
    assert.deepEqual(
      await storedKeys(opened.page),
      Object.keys(storage)
        .map((key) => `kiv.${key}`)
        .sort(),
      `${label}: nothing signed out`,
    );
    assert.equal(await opened.page.$('#toast'), null, label);
  }
});

test('a report that fails keeps the form; a refused one signs out; without a session it goes without a token', async () => {
  /** @type {any[]} */
  const rows = [
    [
      'service fails',
      { provider: REACHABLE_ACME, home: UNNAMED_HOME, config: SUPPORT },
      fail(500, 'The support desk is closed.'),
      ['toast show bad', 'The support desk is closed.'],
      '#/ticket',
      ['kiv.config', 'kiv.home', 'kiv.provider'],
      'Bearer home-token',
    ],
    [
      'home token refused',
      { provider: REACHABLE_ACME, home: UNNAMED_HOME, config: SUPPORT, wifi: WIFI },
      fail(401, 'Expired'),
      ['toast show', 'Please sign in again.'],
      '#/signin?mode=home',
      ['kiv.provider', 'kiv.wifi'],
      'Bearer home-token',
    ],
    [
      'no home session',
      { provider: REACHABLE_ACME },
      fail(401, 'Sign in first'),
      ['toast show', 'Please sign in again.'],
      '#/signin?mode=home',
      ['kiv.provider'],
      undefined,
    ],
  ];
  for (const [label, storage, answer, shown, address, keys, authorization] of rows) {
    const { page } = await suite.open({ storage, hash: '#/ticket' });
    const { calls } = await stubService(page, {
      'POST /api/portal/tickets': answer,
      'GET /api/portal/tickets': ok([]),
    });
    await page.click('label:has-text("Payment not showing")');
    await page.fill('textarea[name="desc"]', `  Paid 2,000 at 9am ${HOSTILE} \n`);
    await page.click('button:text-is("Send")');
    await page.waitForSelector('#toast.show');
    await page.waitForFunction((address) => location.hash === address, address);
    assert.deepEqual(await toast(page), shown, label);
    assert.deepEqual(await storedKeys(page), keys, label);
    const sent = calls.find((call) => call.key === 'POST /api/portal/tickets');
    assert.deepEqual(
      sent?.body,
      { subject: 'Payment not showing', description: `Paid 2,000 at 9am ${HOSTILE}`, category: 'BILLING' },
      label,
    );
    assert.equal(sent?.authorization, authorization, label);
    if (address === '#/ticket') {
      assert.equal(
        await page.$eval('input[name="kind"]:checked', (radio) => radio.parentElement?.textContent),
        'Payment not showing',
        label,
      );
      assert.equal(await page.inputValue('textarea[name="desc"]'), `  Paid 2,000 at 9am ${HOSTILE} \n`, label);
      assert.deepEqual(
        await page.$eval('button[type="submit"]', (/** @type {HTMLButtonElement} */ button) => [
          button.disabled,
          button.textContent,
        ]),
        [false, 'Send'],
        label,
      );
    }
  }
});
