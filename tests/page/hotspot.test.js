// The hotspot screens' pure parts (ui/app/screens/hotspot.js, buy.js) and the payment
// watch they share (ui/app/payment/flow.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { shownBundles, bundleStatus, deviceLine, offerLine, offersOnSale } from '../../ui/app/screens/hotspot.js';
import { knownBundles, newBundleWatch } from '../../ui/app/screens/buy.js';
import { paymentPending, watchPayment } from '../../ui/app/payment/flow.js';
import { fmtDate } from '../../ui/app/lib/formats.js';
import { PAYMENT_CHECKS, PAYMENT_CHECK_MS } from '../../ui/app/lib/payment.js';
import { ApiError } from '../../ui/api/api-error.js';

const NOW = Date.parse('2025-03-10T12:00:00Z');
const HOUR = 3_600_000;
const at = (offset) => new Date(NOW + offset).toISOString();

test('bundles are shown in state order, keeping the order received within a state', () => {
  /** @type {any[]} */
  const rows = [
    [
      'one of each, shuffled, with an expired one',
      ['NOT_STARTED', 'EXPIRED', 'ACTIVE', 'UP_NEXT', 'PAUSED'],
      ['ACTIVE', 'PAUSED', 'UP_NEXT', 'NOT_STARTED'],
    ],
    [
      'several of a state',
      ['NOT_STARTED:a', 'ACTIVE:b', 'NOT_STARTED:c', 'ACTIVE:d'],
      ['ACTIVE:b', 'ACTIVE:d', 'NOT_STARTED:a', 'NOT_STARTED:c'],
    ],
    ['only states outside the table', ['EXPIRED', 'USED_UP', 'active'], []],
    ['none', [], []],
  ];
  for (const [label, received, expected] of rows) {
    const bundles = received.map((entry) => {
      const [state, id = state] = entry.split(':');
      return { id, state, planName: id, code: 'C', maxDevices: 1, devices: [] };
    });
    const shown = shownBundles(bundles).map((bundle) =>
      bundle.id === bundle.state ? bundle.state : `${bundle.state}:${bundle.id}`,
    );
    assert.deepEqual(shown, expected, label);
  }
});

test('each shown state has its status line and tag', () => {
  const useBy = '2025-04-09T23:59:00';
  /** @type {any[]} */
  const rows = [
    [
      'active, 14 hours left',
      { state: 'ACTIVE', expiresAt: at(14 * HOUR) },
      { status: '14 h 0 min left', tag: 'Active' },
    ],
    [
      'active, 2 days 3 hours left',
      { state: 'ACTIVE', expiresAt: at(51 * HOUR) },
      { status: '2 d 3 h left', tag: 'Active' },
    ],
    ['active, already past', { state: 'ACTIVE', expiresAt: at(-HOUR) }, { status: '0 min left', tag: 'Active' }],
    ['paused', { state: 'PAUSED', expiresAt: at(HOUR) }, { status: 'Paused', tag: 'Paused' }],
    ['up next', { state: 'UP_NEXT' }, { status: 'Starts when the current one ends', tag: 'Next' }],
    ['not started, no use-by date', { state: 'NOT_STARTED' }, { status: 'Not started', tag: 'Ready' }],
    [
      'not started, with a use-by date',
      { state: 'NOT_STARTED', useBy },
      { status: `Not started · use by ${fmtDate(useBy)}`, tag: 'Ready' },
    ],
  ];
  for (const [label, bundle, expected] of rows) assert.deepEqual(bundleStatus(bundle, NOW), expected, label);
});

test('the device line names the devices, or says how to start', () => {
  const phone = { mac: 'A4:83:E7:11:22:33', label: 'This phone' };
  const unlabelled = { mac: '3C:52:82:5D:10:FE' };
  const start = 'On the hotspot, open the Wi-Fi page and enter this code to connect';
  /** @type {any[]} */
  const rows = [
    ['one labelled device of two', { maxDevices: 2, devices: [phone] }, '1 of 2 devices: This phone'],
    [
      'a device without a label goes by its MAC',
      { maxDevices: 3, devices: [phone, unlabelled] },
      '2 of 3 devices: This phone, 3C:52:82:5D:10:FE',
    ],
    [
      'an empty label counts as none',
      { maxDevices: 2, devices: [{ ...unlabelled, label: '' }] },
      '1 of 2 devices: 3C:52:82:5D:10:FE',
    ],
    ['devices without maxDevices', { devices: [phone] }, '1 of 1 devices: This phone'],
    [
      'devices with maxDevices 0',
      { maxDevices: 0, devices: [phone, unlabelled] },
      '2 of 1 devices: This phone, 3C:52:82:5D:10:FE',
    ],
    ['no device, one allowed', { maxDevices: 1, devices: [] }, `${start}.`],
    ['no device, three allowed', { maxDevices: 3, devices: [] }, `${start} (up to 3 devices).`],
    ['no device list at all', { maxDevices: 2 }, `${start} (up to 2 devices).`],
  ];
  for (const [label, bundle, expected] of rows) assert.equal(deviceLine(bundle), expected, label);
});

test('the offer line gives the period and the device limit', () => {
  /** @type {any[]} */
  const rows = [
    ['one device', { validityValue: 1, validityUnit: 'HOURS', maxDevices: 1 }, '1 hour'],
    ['three devices', { validityValue: 7, validityUnit: 'DAYS', maxDevices: 3 }, '7 days · up to 3 devices'],
    ['no period, two devices', { maxDevices: 2 }, ' · up to 2 devices'],
    ['a period of 0 is no period', { validityValue: 0, validityUnit: 'DAYS', maxDevices: 1 }, ''],
    ['no unit means days', { validityValue: 30, maxDevices: 2 }, '30 days · up to 2 devices'],
  ];
  for (const [label, offer, expected] of rows) assert.equal(offerLine(offer), expected, label);
});

test('trial offers are not on sale; the others keep their order', () => {
  const catalogue = [{ id: 'a', isTrial: false }, { id: 'trial', isTrial: true }, { id: 'b' }];
  assert.deepEqual(
    offersOnSale(catalogue).map((offer) => offer.id),
    ['a', 'b'],
  );
  assert.deepEqual(offersOnSale(null), []);
  assert.deepEqual(offersOnSale({ content: [] }), []);
});

test('a payment is still pending on 400, 403 and no status; anything else ends the wait', () => {
  /** @type {any[]} */
  const rows = [
    [new ApiError(400, 'Not paid yet'), true],
    [new ApiError(403, 'Not yours yet'), true],
    [new ApiError(0, 'Unreachable'), true],
    [new Error('no status at all'), true],
    [new ApiError(401, 'Please sign in again.'), false],
    [new ApiError(404, 'Not available.'), false],
    [new ApiError(500, 'The service failed.'), false],
  ];
  for (const [failure, pending] of rows) assert.equal(paymentPending(failure), pending, failure.message);
});

/**
 * Runs the watch with instant waits; `outcomes` lists what each check does: a value
 * to answer or an error to throw.
 */
async function watch(outcomes, { shownFor = Infinity } = {}) {
  const waits = [];
  let checks = 0;
  const result = watchPayment(
    async () => {
      const outcome = outcomes[checks++] ?? false;
      if (outcome instanceof Error) throw outcome;
      return outcome;
    },
    () => waits.length <= shownFor,
    async (milliseconds) => waits.push(milliseconds),
  );
  return { result, waits, checks: () => checks };
}

test('the payment watch waits before each check, goes on while pending and stops at the first outcome', async () => {
  const seen = await watch([new ApiError(400), false, new ApiError(0), true]);
  assert.equal(await seen.result, true);
  assert.equal(seen.checks(), 4);
  assert.deepEqual(seen.waits, [PAYMENT_CHECK_MS, PAYMENT_CHECK_MS, PAYMENT_CHECK_MS, PAYMENT_CHECK_MS]);

  const never = await watch([]);
  assert.equal(await never.result, false);
  assert.equal(never.checks(), PAYMENT_CHECKS);

  const failed = await watch([new ApiError(403), new ApiError(500, 'The service failed.'), true]);
  await assert.rejects(failed.result, { status: 500 });
  assert.equal(failed.checks(), 2);

  const left = await watch([], { shownFor: 2 });
  assert.equal(await left.result, false);
  assert.equal(left.checks(), 2, 'no check runs once the screen is gone');
});

test('a purchase is seen when a bundle arrives that was not on the list before, or on the first list when that is unknown', () => {
  const A = { id: 'b1', code: 'K7Q2M9', state: 'ACTIVE' };
  const B = { id: 'b2', code: 'P3X8Z1', state: 'UP_NEXT' };
  const NEW = { id: 'b3', code: 'T5R6W2', state: 'NOT_STARTED' };
  /**
   * The list before the purchase (undefined when its load failed), then what each
   * check sees, and the number of the first check that sees the purchase (0: none).
   * @type {[string, unknown, unknown[], number][]}
   */
  const rows = [
    [
      'a new bundle joins the list',
      [A, B],
      [
        [A, B],
        [A, B, NEW],
      ],
      2,
    ],
    ['one expires as the new one arrives: the count stays', [A, B], [[A], [A, NEW]], 2],
    ['the old ones in another order', [A, B], [[B, A], [B]], 0],
    ['an old one under a new id keeps its code', [A], [[{ ...A, id: 'b9' }]], 0],
    ['an old voucher code read again without its id', [A], [[{ code: A.code }]], 0],
    ['nothing before, nameless entries', [], [[{}, null, 'x'], [{ id: '' }], [NEW]], 3],
    ['unknown before: the old bundles are not the new one', undefined, [[A], [A], [A, NEW]], 3],
    ['unknown before, an empty first list', undefined, [[], [NEW]], 2],
    ['unknown before, no list until later', undefined, [null, { content: [A] }, [A], [A, B]], 4],
    ['before was no list at all', { content: [A] }, [[A], [A, NEW]], 2],
    ['checks that see no list count for nothing', [A], [null, 'oops', [A, NEW]], 3],
    [
      'ids and codes sent as numbers',
      [{ id: 1, code: 4417 }],
      [
        [{ id: 1, code: 4417 }],
        [
          { id: 1, code: 4417 },
          { id: 2, code: 5528 },
        ],
      ],
      2,
    ],
    ['a number and its text name the same bundle', [{ id: 7, code: 4417 }], [[{ id: '7', code: '4417' }]], 0],
  ];
  for (const [label, before, lists, seenAt] of rows) {
    const seen = newBundleWatch(before === undefined ? null : knownBundles(before));
    const first = lists.findIndex((list) => seen(list)) + 1;
    assert.equal(first, seenAt, label);
  }
});
