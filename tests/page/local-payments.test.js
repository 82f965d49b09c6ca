// The payment book (lib/local-payments.js, state/payment-book.js, and the start and
// report of a payment in payment/): what it keeps, how it reads back what storage
// holds, and when a payment may be the same one made again. The device is far from Nairobi, so a time
// right only by the device's zone would show.
process.env.TZ = 'America/Los_Angeles';

import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { MemoryStorage, installLocalStorage } from './support/memory-storage.js';
import {
  MOST_PAYMENTS,
  addPayment,
  withEnding,
  maskPhone,
  paymentsFromStorage,
  unconfirmedDuplicate,
} from '../../ui/app/lib/local-payments.js';
import { fmtNairobiDateTime } from '../../ui/app/lib/formats.js';
import { reportAddress, reportText } from '../../ui/app/payment/book-list.js';
import { startPayment } from '../../ui/app/payment/flow.js';
import { clearPayments, endPayment, paymentsOf } from '../../ui/app/state/payment-book.js';
import { ApiError } from '../../ui/api/api-error.js';
import { RENEWAL_PAYMENT } from '../support/fixtures.js';

const MINUTE = 60_000;
/** 23:55 on 15 Dec in Nairobi, still 15 Dec in UTC and on the device. */
const LATE_EVENING = Date.parse('2026-12-15T20:55:00Z');
/** Ten past midnight on 16 Dec in Nairobi; on the device it is the afternoon of 15 Dec. */
const AFTER_MIDNIGHT = Date.parse('2026-12-15T21:10:00Z');

/** @returns {import('../../ui/app/lib/local-payments.js').LocalPayment} */
const receipt = (fields = {}) => ({
  ...RENEWAL_PAYMENT,
  at: LATE_EVENING,
  ending: 'unconfirmed',
  ...fields,
});

/** @type {MemoryStorage} */
let storage;
beforeEach(() => {
  storage = new MemoryStorage();
  installLocalStorage(storage);
  clearPayments('home');
  clearPayments('hotspot');
});

test('only the last three digits of a phone are kept', () => {
  for (const [phone, kept] of [
    ['254712345789', '789'],
    ['0712 345 789', '789'],
    ['+254-712-345-789', '789'],
    ['12', ''],
    ['', ''],
    [null, ''],
    ['<b>0712345789</b>', '789'],
  ]) {
    assert.equal(maskPhone(phone), kept, String(phone));
  }
});

test('a stored book is read back with what does not parse dropped and a payment left waiting not confirmed', () => {
  /** @type {any[]} */
  const rows = [
    ['not a list', { 0: receipt() }, []],
    ['text', 'receipts', []],
    ['null', null, []],
    ['entries of the wrong kind', [null, 5, 'x', [receipt()]], []],
    [
      'time missing, not a number, or not a moment',
      [receipt({ at: '1' }), receipt({ at: NaN }), receipt({ at: 0 })],
      [],
    ],
    [
      'amount missing or not positive',
      [receipt({ amount: '2000' }), receipt({ amount: -5 }), receipt({ amount: 0 })],
      [],
    ],
    ['an ending the page never writes', [receipt({ ending: 'PAID' }), receipt({ ending: undefined })], []],
    [
      'fields of the wrong type read as empty, a longer phone as none',
      [{ ...receipt(), what: 7, currency: {}, phoneEnd: '0712345789', provider: null, reference: ['x'] }],
      [receipt({ what: '', currency: '', phoneEnd: '', provider: '', reference: '' })],
    ],
    [
      'markup stays text, for the screen to escape',
      [receipt({ what: '<img src=x>' })],
      [receipt({ what: '<img src=x>' })],
    ],
    ['waiting when the page closed', [receipt({ ending: 'pending' })], [receipt({ ending: 'unconfirmed' })]],
    ['seen paid stays paid', [receipt({ ending: 'paid' })], [receipt({ ending: 'paid' })]],
    [
      'newest first',
      [receipt({ at: 1000 }), receipt({ at: 3000 }), receipt({ at: 2000 })],
      [receipt({ at: 3000 }), receipt({ at: 2000 }), receipt({ at: 1000 })],
    ],
  ];
  for (const [label, stored, expected] of rows) {
    assert.deepEqual(paymentsFromStorage(stored), expected, label);
  }
});

test('the book keeps the newest hundred, whether stored that way or grown to it', () => {
  const many = Array.from({ length: MOST_PAYMENTS + 1 }, (_, index) => receipt({ at: 1000 + index }));
  const read = paymentsFromStorage(many);
  assert.equal(read.length, 100);
  assert.equal(read[0].at, 1000 + 100);
  assert.equal(read.at(-1)?.at, 1001, 'the oldest went');

  const grown = addPayment(read, receipt({ at: 5000 }));
  assert.deepEqual([grown.length, grown[0].at, grown.at(-1)?.at], [100, 5000, 1002]);
  assert.equal(addPayment(read, receipt({ amount: Number('abc') })), read, 'a payment with no amount is not kept');
});

test('a payment seen paid is never taken back; one not confirmed may still be seen paid', () => {
  const book = [receipt({ at: 1, ending: 'paid' }), receipt({ at: 2, ending: 'unconfirmed' })];
  assert.deepEqual(
    withEnding(book, 1, 'unconfirmed').map((entry) => entry.ending),
    ['paid', 'unconfirmed'],
  );
  assert.deepEqual(
    withEnding(book, 2, 'paid').map((entry) => entry.ending),
    ['paid', 'paid'],
  );
});

test('a second payment of the same amount within ten minutes of one not confirmed, across midnight in Nairobi', () => {
  /** @type {any[]} */
  const rows = [
    ['9 minutes later, past midnight', receipt(), 2000, LATE_EVENING + 9 * MINUTE, true],
    ['15 minutes later, past midnight', receipt(), 2000, AFTER_MIDNIGHT, false],
    ['a minute short of ten', receipt({ at: AFTER_MIDNIGHT - 9 * MINUTE }), 2000, AFTER_MIDNIGHT, true],
    ['exactly ten minutes', receipt({ at: AFTER_MIDNIGHT - 10 * MINUTE }), 2000, AFTER_MIDNIGHT, false],
    ['still waiting', receipt({ ending: 'pending' }), 2000, LATE_EVENING + MINUTE, true],
    ['seen paid', receipt({ ending: 'paid' }), 2000, LATE_EVENING + MINUTE, false],
    ['refused', receipt({ ending: 'failed' }), 2000, LATE_EVENING + MINUTE, false],
    ['another amount', receipt(), 3000, LATE_EVENING + MINUTE, false],
    ['the same in whole shillings', receipt({ amount: 2000.4 }), 2000, LATE_EVENING + MINUTE, true],
    ['a payment after now: the clock was put back', receipt(), 2000, LATE_EVENING - MINUTE, false],
  ];
  for (const [label, kept, amount, now, asks] of rows) {
    assert.equal(unconfirmedDuplicate([kept], amount, now) === kept, asks, label);
  }
});

test('times are Nairobi times whatever the device zone', () => {
  assert.equal(fmtNairobiDateTime(LATE_EVENING), '15 Dec, 23:55');
  assert.equal(fmtNairobiDateTime(AFTER_MIDNIGHT), '16 Dec, 00:10');
  assert.equal(fmtNairobiDateTime(NaN), '');
});

test('the report of a payment not confirmed names the amount, the time and the checkout reference', () => {
  assert.equal(
    reportText(receipt({ at: AFTER_MIDNIGHT })),
    "M-Pesa payment of KES 2,000 for Home 10 Mbps on 16 Dec, 00:10, checkout reference ws_CO_1. It hasn't shown yet.",
  );
  assert.equal(
    reportText(receipt({ what: '', reference: '', currency: 'KES', amount: 30 })),
    "M-Pesa payment of KES 30 on 15 Dec, 23:55. It hasn't shown yet.",
  );
  const address = reportAddress(receipt({ what: 'a&b=c #1' }));
  assert.ok(address.startsWith('#/ticket?'));
  const params = new URLSearchParams(address.slice('#/ticket?'.length));
  assert.equal(params.get('kind'), 'PAYMENT');
  assert.equal(params.get('text'), reportText(receipt({ what: 'a&b=c #1' })));
});

test('a payment is kept as it starts, with its reference and never the full phone', async () => {
  const details = { what: 'Home 10 Mbps', amount: 2000, phone: '254712345789' };
  const { entry: kept } = await startPayment(
    'home',
    details,
    async () => ({ checkoutRequestId: 'ws_CO_7', message: 'Check your phone' }),
    LATE_EVENING,
  );
  assert.deepEqual(kept, receipt({ reference: 'ws_CO_7', ending: 'pending', provider: '' }));
  assert.deepEqual(paymentsOf('home'), [kept]);
  assert.deepEqual(paymentsOf('hotspot'), [], 'each kind of customer has a book of its own');
  assert.ok(!storage.getItem('kiv.receipts-home')?.includes('712345'), 'the phone is masked before it is stored');

  for (const [label, failure, ending] of [
    ['refused by the service', new ApiError(400, 'No.'), 'failed'],
    ['no answer: the prompt may have gone out', new ApiError(0, 'Out of reach.'), 'unconfirmed'],
  ]) {
    await assert.rejects(
      startPayment('hotspot', { ...details, amount: 30 }, () => Promise.reject(failure), AFTER_MIDNIGHT),
      failure,
    );
    assert.deepEqual([paymentsOf('hotspot')[0].ending, paymentsOf('hotspot')[0].reference], [ending, ''], label);
  }
});

test('a payment left waiting shows as not confirmed on a later visit, unless it was seen paid', async () => {
  await startPayment('home', { what: 'A', amount: 2000, phone: '0712345789' }, async () => ({}), 1000);
  await startPayment('home', { what: 'B', amount: 2000, phone: '0712345789' }, async () => ({}), 2000);
  endPayment('home', 2000, 'paid');
  assert.deepEqual(
    paymentsOf('home').map((entry) => [entry.what, entry.ending]),
    [
      ['B', 'paid'],
      ['A', 'pending'],
    ],
  );
  const laterVisit = await import(`../../ui/app/state/payment-book.js?visit=${Date.now()}`);
  assert.deepEqual(
    laterVisit.paymentsOf('home').map((entry) => [entry.what, entry.ending]),
    [
      ['B', 'paid'],
      ['A', 'unconfirmed'],
    ],
  );
  laterVisit.clearPayments('home');
  assert.equal(storage.getItem('kiv.receipts-home'), null);
});

test('a payment answered after its book was cleared is kept in no book, and ending it writes nothing', async () => {
  /** @type {(answer: unknown) => void} */
  let answer = () => {};
  const paying = startPayment(
    'hotspot',
    { what: 'Daily 1 GB', amount: 30, phone: '0712345789' },
    () => new Promise((resolve) => (answer = resolve)),
    LATE_EVENING,
  );
  clearPayments('hotspot');
  answer({ checkoutRequestId: 'ws_CO_9' });
  const { entry: late } = await paying;
  assert.deepEqual(paymentsOf('hotspot'), []);
  endPayment('hotspot', late.at, 'paid');
  assert.equal(storage.getItem('kiv.receipts-wifi'), null);
});
