// The page in English and Kiswahili: the starting language, the "English | Kiswahili"
// choice redrawing the screen in place, dates and amounts in each language, and the
// Kiswahili screens' accessibility.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle, stored, toastShows } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { stubService, ok } from './support/stub-service.js';
import { ACME, DEMO, DEMO_WIFI, HOME, RENEWAL_PAYMENT } from '../support/fixtures.js';

const suite = suiteForFile();

const HEADINGS = {
  en: 'Who is your internet provider?',
  sw: 'Mtoa huduma wako wa intaneti ni nani?',
};

/** What says which language the page speaks: its lang, its title and the first heading. */
const spoken = (page) =>
  page.evaluate(() => ({
    lang: document.documentElement.lang,
    title: document.title,
    heading: document.querySelector('h1')?.textContent,
    pressed: [...document.querySelectorAll('.language button')].map(
      (button) => `${button.textContent}: ${button.getAttribute('aria-pressed')}`,
    ),
  }));

test('the page starts in the web view’s language, and a choice the customer kept wins', async () => {
  const rows = [
    { label: 'Kiswahili of Kenya', locale: 'sw-KE', storage: {}, language: 'sw' },
    { label: 'Kiswahili of Tanzania', locale: 'sw-TZ', storage: {}, language: 'sw' },
    { label: 'English of Kenya', locale: 'en-KE', storage: {}, language: 'en' },
    { label: 'a language the page does not speak', locale: 'fr-FR', storage: {}, language: 'en' },
    { label: 'English kept on a Kiswahili system', locale: 'sw-KE', storage: { language: 'en' }, language: 'en' },
    { label: 'Kiswahili kept on an English system', locale: 'en-US', storage: { language: 'sw' }, language: 'sw' },
  ];
  for (const { label, locale, storage, language } of rows) {
    const { page, pageErrors } = await suite.open({ locale, storage });
    await page.waitForSelector('h1');
    assert.deepEqual(
      await spoken(page),
      {
        lang: language,
        title: 'Kivaro',
        heading: HEADINGS[language],
        pressed: [`English: ${language === 'en'}`, `Kiswahili: ${language === 'sw'}`],
      },
      label,
    );
    assert.deepEqual(pageErrors, [], label);
    await page.context().close();
  }
});

test('choosing Kiswahili on the provider screen redraws it in place, keeps what was typed and the focus, and is kept', async () => {
  const { page, pageErrors } = await suite.open({ locale: 'en-US' });
  await page.waitForSelector('#pform input[name="p"]');
  await page.fill('#pform input[name="p"]', 'acme.zarvion');
  await page.evaluate(() => Object.assign(window, { notReloaded: true }));
  await page.focus('.language button[data-language="sw"]');
  await page.keyboard.press('Enter');
  await page.waitForFunction((heading) => document.querySelector('h1')?.textContent === heading, HEADINGS.sw);

  const after = await page.evaluate(() => ({
    typed: /** @type {HTMLInputElement} */ (document.querySelector('#pform input[name="p"]')).value,
    focused: document.activeElement?.outerHTML,
    notReloaded: 'notReloaded' in window,
    placeholder: document.querySelector('#pform input[name="p"]')?.getAttribute('placeholder'),
    button: document.querySelector('#pform button')?.textContent,
  }));
  assert.deepEqual(after, {
    typed: 'acme.zarvion',
    focused:
      '<button type="button" class="btn link" lang="sw" data-language="sw" aria-pressed="true">Kiswahili</button>',
    notReloaded: true,
    placeholder: 'k.m. fibrenet.zarvion.net',
    button: 'Endelea',
  });
  assert.deepEqual((await spoken(page)).pressed, ['English: false', 'Kiswahili: true']);
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'sw');
  assert.equal(await stored(page, 'language'), 'sw');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  // Kept: a new start speaks Kiswahili whatever the system says.
  await page.reload();
  await page.waitForFunction((heading) => document.querySelector('h1')?.textContent === heading, HEADINGS.sw);

  await page.click('.language button[data-language="en"]');
  await page.waitForFunction((heading) => document.querySelector('h1')?.textContent === heading, HEADINGS.en);
  assert.equal(await stored(page, 'language'), 'en');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  assert.deepEqual(pageErrors, []);
});

test('the choice on Help redraws the frame too: tabs, headings and the buttons of the account', async () => {
  const { page, pageErrors } = await suite.open({
    storage: { provider: DEMO, home: HOME, wifi: DEMO_WIFI, config: { features: { usage: true, support: true } } },
    hash: '#/help',
  });
  await page.waitForSelector('.language');
  const frame = () =>
    page.evaluate(() => ({
      title: document.querySelector('.bar h1')?.textContent,
      tabs: [...document.querySelectorAll('nav.tabs span')].map((label) => label.textContent),
      tabsLabel: document.querySelector('nav.tabs')?.getAttribute('aria-label'),
      signOut: [...document.querySelectorAll('#out-home, #out-wifi')].map((button) => button.textContent),
    }));
  assert.deepEqual(await frame(), {
    title: 'Help',
    tabs: ['Home', 'Usage', 'Hotspot', 'Help'],
    tabsLabel: 'Main',
    signOut: ['Sign out', 'Sign out'],
  });
  await page.click('.language button[data-language="sw"]');
  await page.waitForFunction(() => document.querySelector('.bar h1')?.textContent === 'Msaada');
  assert.deepEqual(await frame(), {
    title: 'Msaada',
    tabs: ['Nyumbani', 'Matumizi', 'Hotspot', 'Msaada'],
    tabsLabel: 'Menyu kuu',
    signOut: ['Toka', 'Toka'],
  });
  assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('data-language')), 'sw');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });

  // A sheet, a toast and another screen speak it too.
  await page.click('#switch');
  await page.waitForSelector('.sheet');
  assert.deepEqual(
    await page.$$eval('.sheet h2, .sheet p, .sheet button', (parts) => parts.map((part) => part.textContent)),
    ['Ubadilishe mtoa huduma?', 'Utatolewa kwenye akaunti zako hapa.', 'Ghairi', 'Badilisha'],
  );
  await page.keyboard.press('Escape');
  await page.click('nav.tabs a[href="#/hotspot"]');
  await page.waitForSelector('#app .bundle');
  assert.equal(await page.textContent('.bar h1'), 'Hotspot Wi-Fi');
  assert.equal(await page.textContent('#voucher button'), 'Ongeza');
  assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
  assert.deepEqual(pageErrors, []);
});

// 15:00 in Nairobi on 10 March 2025.
const NOW = Date.parse('2025-03-10T15:00:00+03:00');

test('dates and amounts on the overview and in the receipt book, as each language writes them', async () => {
  const expected = {
    en: {
      pay: 'Pay KES 2,500',
      due: 'Paid to 13 Mar · 3 days left',
      note: 'Renew before 13 Mar to stay connected.',
      payments: [
        ['KES 2,000', 'M-PESA · QK1', '5 Mar'],
        ['KES 1,500', 'M-PESA · QK2', '5 Feb'],
      ],
      receipts: [['KES 2,000 · Home 10 Mbps', '9 Mar, 21:30 · Phone ending 789 · Acme Fibre', 'Ref ws_CO_1', 'Paid']],
    },
    sw: {
      pay: 'Lipa Ksh 2,500',
      due: 'Imelipiwa hadi 13 Machi · zimebaki siku 3',
      note: 'Lipia kabla ya 13 Machi ili intaneti isikatike.',
      payments: [
        ['Ksh 2,000', 'M-PESA · QK1', '5 Machi'],
        ['Ksh 1,500', 'M-PESA · QK2', '5 Februari'],
      ],
      receipts: [
        [
          'Ksh 2,000 · Home 10 Mbps',
          '9 Machi, saa 21:30 · Simu inayoishia 789 · Acme Fibre',
          'Nambari ws_CO_1',
          'Yamelipwa',
        ],
      ],
    },
  };
  for (const language of /** @type {const} */ (['en', 'sw'])) {
    const { page, app, pageErrors } = await suite.open({
      storage: {
        provider: ACME,
        home: HOME,
        config: { features: { makePayment: true, payments: true } },
        language,
        'receipts-home': [{ ...RENEWAL_PAYMENT, at: Date.parse('2025-03-09T21:30:00+03:00'), ending: 'paid' }],
      },
      hash: '#/help',
      now: NOW,
    });
    await stubService(page, {
      'GET /api/portal/config': ok({ features: { makePayment: true, payments: true } }),
      'GET /api/portal/me': ok({ planName: 'Home 10 Mbps', price: 2500, subscriptionEnd: '2025-03-13T12:00:00' }),
      'GET /api/portal/payments': ok([
        { amount: 2000, method: 'M-PESA', ref: 'QK1', date: '2025-03-05T10:00:00' },
        { amount: 1500, method: 'M-PESA', ref: 'QK2', date: '2025-02-05T10:00:00' },
      ]),
    });
    await app.evaluate((app) => app.go('#/home'));
    await page.waitForSelector('.status');
    const overview = await page.evaluate(() => ({
      pay: document.querySelector('a[href="#/pay"]')?.textContent,
      due: document.querySelector('.status .due')?.textContent,
      note: document.querySelector('p.note.warn')?.textContent,
      payments: [...document.querySelectorAll('.card.list .row')].map((row) =>
        [...row.querySelectorAll('b, small')].map((part) => part.textContent),
      ),
    }));
    await app.evaluate((app) => app.go('#/pay'));
    await page.waitForSelector('#receipts .row');
    const receipts = await page.$$eval('#receipts .row', (rows) =>
      rows.map((row) => [...row.querySelectorAll('b, small, .tag')].map((part) => part.textContent)),
    );
    assert.deepEqual({ ...overview, receipts }, expected[language], language);
    if (language === 'sw') assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] });
    assert.deepEqual(pageErrors, [], language);
    await settle(page);
    await page.context().close();
  }
});

test('the demo gives its own hints in the page’s language', async () => {
  const { page, pageErrors } = await suite.open({ storage: { provider: DEMO, language: 'sw' }, hash: '#/signin' });
  await page.waitForSelector('#f1');
  await page.fill('#f1 input[name="who"]', '0002');
  await page.click('#f1 button.btn');
  await page.waitForSelector('#f2');
  assert.equal(
    await page.textContent('#f2 > p:first-child'),
    'Tumetuma msimbo kwa 07•• ••• 789 (onyesho: tumia 907513)',
  );
  await page.fill('input[name="code"]', '111111');
  await page.click('#f2 button.btn:not(.ghost)');
  await toastShows(page, 'Msimbo huo si sahihi. Kwenye onyesho, tumia 907513.');
  assert.deepEqual(pageErrors, []);
});
