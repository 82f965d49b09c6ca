// The help screen's pure parts (ui/app/screens/help.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { supportContacts, chatAddress, statusWord, CLICK_TO_CHAT_ORIGIN } from '../../ui/app/screens/help.js';
import { callAddress, mailAddress } from '../../ui/app/lib/addresses.js';

const PROVIDER = { phone: '0711 111 111', email: 'care@acme.example' };

test('the portal’s contacts come before the provider’s', () => {
  /** @type {any[]} */
  const rows = [
    ['no portal config', PROVIDER, null, { phone: '0711 111 111', email: 'care@acme.example' }],
    [
      'portal phone and e-mail',
      PROVIDER,
      { supportPhone: '0700 000 000', supportEmail: 'help@portal.example' },
      { phone: '0700 000 000', email: 'help@portal.example' },
    ],
    [
      'empty portal phone, no portal e-mail',
      PROVIDER,
      { supportPhone: '' },
      { phone: '0711 111 111', email: 'care@acme.example' },
    ],
    [
      'portal phone only, provider without contacts',
      { phone: null, email: null },
      { supportPhone: '0700 000 000' },
      { phone: '0700 000 000', email: '' },
    ],
    ['nobody has any', { phone: null, email: null }, {}, { phone: '', email: '' }],
    ['no provider', null, null, { phone: '', email: '' }],
    [
      'a portal phone sent as a number',
      PROVIDER,
      { supportPhone: 254700000000 },
      { phone: '254700000000', email: 'care@acme.example' },
    ],
    ['a provider phone sent as a number', { phone: 711111111, email: null }, null, { phone: '711111111', email: '' }],
    [
      'fields that are neither text nor number count as none',
      { phone: { number: '0711' }, email: ['care@acme.example'] },
      { supportPhone: true, supportEmail: null },
      { phone: '', email: '' },
    ],
  ];
  for (const [label, provider, config, expected] of rows)
    assert.deepEqual(supportContacts(provider, config), expected, label);
});

test('contact addresses: dialled without white space, chatted in international form', () => {
  /** @type {any[]} */
  const rows = [
    ['spaced local number', '0700 000 000', 'tel:0700000000', `${CLICK_TO_CHAT_ORIGIN}/254700000000`],
    ['international with plus', '+254 712 345 789', 'tel:+254712345789', `${CLICK_TO_CHAT_ORIGIN}/254712345789`],
    ['tabs and no-break spaces', '0712\t345\u00a0789', 'tel:0712345789', `${CLICK_TO_CHAT_ORIGIN}/254712345789`],
    ['without the leading 0', '712345789', 'tel:712345789', `${CLICK_TO_CHAT_ORIGIN}/254712345789`],
  ];
  for (const [label, phone, call, chat] of rows) {
    assert.equal(callAddress(phone), call, label);
    assert.equal(chatAddress(phone), chat, label);
  }
  assert.equal(CLICK_TO_CHAT_ORIGIN, 'https://wa.me');
  assert.equal(mailAddress('help@samplefibre.co.ke'), 'mailto:help@samplefibre.co.ke');
});

test('report statuses read as words, settled ones with the ok tag', () => {
  /** @type {any[]} */
  const rows = [
    ['OPEN', { word: 'Open', ok: false }],
    ['IN_PROGRESS', { word: 'Being worked on', ok: false }],
    ['RESOLVED', { word: 'Fixed', ok: true }],
    ['CLOSED', { word: 'Closed', ok: true }],
    ['PENDING', { word: 'Waiting', ok: false }],
    ['ESCALATED', { word: 'ESCALATED', ok: false }],
    ['closed', { word: 'closed', ok: false }],
    ['toString', { word: 'toString', ok: false }],
    [undefined, { word: '', ok: false }],
    [null, { word: '', ok: false }],
  ];
  for (const [status, expected] of rows) assert.deepEqual(statusWord(status), expected, String(status));
});
