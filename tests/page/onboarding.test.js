// The provider and sign-in screens' pure parts (ui/app/screens/provider.js, signin.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { matchProviders, DIRECTORY_LIMIT } from '../../ui/app/screens/provider.js';
import { sentToFrom } from '../../ui/app/screens/signin.js';

const entry = (tenantCode, companyName) => ({ tenantCode, companyName });
const DIRECTORY = [
  entry('FIBRENET', 'FibreNet Kenya'),
  entry('AIRLINK', 'Airlink Wireless'),
  entry('KSM01', 'Lakeside Fibre'),
  entry('NONAME', undefined),
];
const codes = (entries) => entries.map((found) => found.tenantCode);

test('the directory search matches name or code, ignoring case and surrounding spaces', () => {
  /** @type {any[]} */
  const rows = [
    ['empty shows all in order', '', ['FIBRENET', 'AIRLINK', 'KSM01', 'NONAME']],
    ['part of a name', 'fibre', ['FIBRENET', 'KSM01']],
    ['name in capitals, spaces around', '  LAKESIDE ', ['KSM01']],
    ['part of a code only', 'ksm', ['KSM01']],
    ['code in lower case', 'airlink', ['AIRLINK']],
    ['an entry without a name is found by its code', 'nonam', ['NONAME']],
    ['nothing matches', 'zzz', []],
  ];
  for (const [label, search, expected] of rows)
    assert.deepEqual(codes(matchProviders(DIRECTORY, search)), expected, label);
});

test('at most the first thirty entries are shown, in directory order', () => {
  const many = Array.from({ length: 45 }, (_, index) => entry(`ISP${index}`, `Provider ${index}`));
  assert.equal(DIRECTORY_LIMIT, 30);
  assert.deepEqual(codes(matchProviders(many, '')), codes(many.slice(0, 30)));
  assert.deepEqual(codes(matchProviders(many, 'provider 4')), ['ISP4', 'ISP40', 'ISP41', 'ISP42', 'ISP43', 'ISP44']);
});

test('a code request answer decides the message and whether the customer is told what to check', () => {
  /** @type {any[]} */
  const rows = [
    [
      'home with a masked phone',
      'home',
      { message: 'We sent a code to 07•• ••• 789', maskedPhone: '07•• ••• 789' },
      { who: '0002', message: 'We sent a code to 07•• ••• 789', unsure: false },
    ],
    [
      'home without a masked phone',
      'home',
      { message: 'If that account exists we sent a code.' },
      { who: '0002', message: 'If that account exists we sent a code.', unsure: true },
    ],
    [
      'home answer without a message',
      'home',
      { maskedPhone: '07•• ••• 789' },
      { who: '0002', message: 'We sent you a code.', unsure: false },
    ],
    ['home answer with nothing at all', 'home', null, { who: '0002', message: 'We sent you a code.', unsure: true }],
    ['hotspot never unsure', 'hotspot', { message: 'Sent.' }, { who: '0002', message: 'Sent.', unsure: false }],
  ];
  for (const [label, mode, answer, expected] of rows)
    assert.deepEqual(sentToFrom(mode, '0002', answer), expected, label);
});
