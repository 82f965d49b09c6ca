// The router screens' pure parts (ui/app/screens/router.js, wifi.js, devices.js,
// speed.js, safe-browsing.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { signalClass, signalText } from '../../ui/app/lib/signal.js';
import { wifiNameValid, wifiPasswordValid } from '../../ui/app/screens/wifi.js';
import { orderDevices } from '../../ui/app/screens/devices.js';
import { speedVerdict, routerTestSpeed, routerTestUpload, downloadMbps } from '../../ui/app/screens/speed.js';
import { normaliseSite, siteValid } from '../../ui/app/screens/safe-browsing.js';

const MATCHES = 'That matches your plan.';
const BELOW = 'A bit below your plan.';
const WELL_BELOW = 'Well below your plan. If it stays like this, report it in Help.';

test('the signal class is the service’s word for good, weak and bad, and unknown for anything else', () => {
  /** @type {any[]} */
  const cases = [
    ['good', 'good', 'Signal is good'],
    ['weak', 'weak', 'Signal is weak'],
    ['bad', 'bad', 'Signal problem'],
    ['unknown', 'unknown', 'Signal not known'],
    ['excellent', 'unknown', 'Signal not known'],
    ['GOOD', 'unknown', 'Signal not known'],
    ['', 'unknown', 'Signal not known'],
    [null, 'unknown', 'Signal not known'],
    [undefined, 'unknown', 'Signal not known'],
    [3, 'unknown', 'Signal not known'],
    ['toString', 'unknown', 'Signal not known'],
  ];
  for (const [signal, grade, words] of cases) {
    assert.equal(signalClass(signal), grade, String(signal));
    assert.equal(signalText(signalClass(signal)), words, String(signal));
  }
});

test('a Wi-Fi name is 1 to 32 printable ASCII characters, spaces included but not alone', () => {
  /** @type {any[]} */
  const cases = [
    ['', false],
    ['a', true],
    [' ', false],
    ['   ', false],
    [' a ', true],
    ['  Mwikali-Home  ', true],
    ['~!"#$%&\'()*+,-./:;<=>?@[\\]^_`{|}', true],
    ['x'.repeat(32), true],
    ['x'.repeat(33), false],
    ['Café', false],
    ['Home 📶', false],
    ['tab\there', false],
    ['line\nbreak', false],
    ['del\x7f', false],
    ['<img src=x onerror=alert(1)>', true],
  ];
  for (const [name, valid] of cases) assert.equal(wifiNameValid(name), valid, JSON.stringify(name));
});

test('a Wi-Fi password is 8 to 63 printable ASCII characters without space', () => {
  /** @type {any[]} */
  const cases = [
    ['1234567', false],
    ['12345678', true],
    ['1234 678', false],
    [' 12345678', false],
    ['!~!~!~!~', true],
    ['p'.repeat(63), true],
    ['p'.repeat(64), false],
    ['pässword1', false],
    ['password\t1', false],
    ['', false],
  ];
  for (const [password, valid] of cases) assert.equal(wifiPasswordValid(password), valid, JSON.stringify(password));
});

/**
 * @param {string | null} name
 * @param {boolean} [active]
 * @returns {import('../../ui/app/service.js').Device}
 */
const device = (name, active = true) => ({ name, mac: '', ip: '', connection: 'wifi', active });
/** @param {ReturnType<typeof device>[]} devices */
const names = (devices) => orderDevices(devices).map((entry) => [entry.name, entry.active]);

test('devices connected now come first, each group as people sort names, unnamed devices leading', () => {
  /** @type {any[]} */
  const cases = [
    [
      'the usual household',
      [device('Desktop', false), device('Living room TV'), device(null), device('HP laptop')],
      [
        [null, true],
        ['HP laptop', true],
        ['Living room TV', true],
        ['Desktop', false],
      ],
    ],
    [
      'case and accents do not split the alphabet',
      [device('zebra'), device('Émile'), device('Bob'), device('alice')],
      [
        ['alice', true],
        ['Bob', true],
        ['Émile', true],
        ['zebra', true],
      ],
    ],
    [
      'digits before letters, unnamed before digits',
      [device('TV'), device('2nd phone'), device(''), device(undefined)],
      [
        ['', true],
        [undefined, true],
        ['2nd phone', true],
        ['TV', true],
      ],
    ],
    [
      'unnamed devices lead the offline group too',
      [device('Printer', false), device(null, false), device('Phone')],
      [
        ['Phone', true],
        [null, false],
        ['Printer', false],
      ],
    ],
  ];
  for (const [label, devices, expected] of cases) assert.deepEqual(names(devices), expected, label);
});

test('ordering devices leaves the answer as it came', () => {
  const devices = [device('b'), device('a')];
  orderDevices(devices);
  assert.deepEqual(
    devices.map((entry) => entry.name),
    ['b', 'a'],
  );
});

test('the verdict compares a speed with 0.8 and 0.5 of the plan speed', () => {
  /** @type {any[]} */
  const cases = [
    [8.0, 10, MATCHES],
    [9.6, 10, MATCHES],
    [25, 10, MATCHES],
    [7.9, 10, BELOW],
    [5.0, 10, BELOW],
    [4.9, 10, WELL_BELOW],
    [0, 10, WELL_BELOW],
    // 0.8 × 3 is 2.4000000000000004 in floating point; 2.4 still reaches it.
    [2.4, 3, MATCHES],
    [1.5, 3, BELOW],
    // Just under the threshold as shown: 79.99 would show as "80.0" and match.
    [79.94, 100, BELOW],
    [9.6, null, ''],
    [9.6, undefined, ''],
    [9.6, 0, ''],
  ];
  for (const [speed, plan, verdict] of cases) assert.equal(speedVerdict(speed, plan), verdict, `${speed} of ${plan}`);
});

test('the verdict judges the speed as shown, to one decimal', () => {
  /** @type {[number, number, string, string][]} speed, plan, the figure shown, verdict */
  const cases = [
    [7.96, 10, '8.0', MATCHES],
    [7.95, 10, '8.0', MATCHES],
    [7.949, 10, '7.9', BELOW],
    [4.96, 10, '5.0', BELOW],
    [4.949, 10, '4.9', WELL_BELOW],
    [79.96, 100, '80.0', MATCHES],
    [2.396, 3, '2.4', MATCHES],
    [6.36, 8, '6.4', MATCHES],
    [6.349, 8, '6.3', BELOW],
  ];
  for (const [speed, plan, shown, verdict] of cases) {
    assert.equal(speed.toFixed(1), shown, `${speed} is shown as ${shown}`);
    assert.equal(speedVerdict(speed, plan), verdict, `${shown} of ${plan}`);
  }
});

test('a finished router test reports mbps, else downloadMbps, and fails on an error or no positive number', () => {
  /** @type {any[]} */
  const cases = [
    [{ done: true, mbps: 9.6 }, 9.6],
    [{ done: true, mbps: null, downloadMbps: 9.6 }, 9.6],
    [{ done: true, downloadMbps: 12 }, 12],
    [{ done: true, mbps: '12.5' }, 12.5],
    [{ done: true, mbps: 9.6, error: null }, 9.6],
    [{ done: true, mbps: 9.6, error: '' }, 9.6],
    [{ done: true, mbps: 9.6, error: 'Router busy' }, null],
    [{ done: true }, null],
    [{ done: true, mbps: null, downloadMbps: null }, null],
    [{ done: true, mbps: 0, downloadMbps: 9.6 }, null],
    [{ done: true, mbps: -3 }, null],
    [{ done: true, mbps: 'fast' }, null],
    [{ done: true, mbps: Infinity }, null],
  ];
  for (const [state, speed] of cases)
    assert.equal(routerTestSpeed(/** @type {any} */ (state)), speed, JSON.stringify(state));
});

test('a finished router test reports an upload only as a positive number', () => {
  /** @type {any[]} */
  const cases = [
    [{ done: true, mbps: 9.6, uploadMbps: 3.5 }, 3.5],
    [{ done: true, mbps: 9.6, uploadMbps: '4' }, 4],
    [{ done: true, mbps: 9.6 }, undefined],
    [{ done: true, mbps: 9.6, uploadMbps: null }, undefined],
    [{ done: true, mbps: 9.6, uploadMbps: 0 }, undefined],
    [{ done: true, mbps: 9.6, uploadMbps: 'fast' }, undefined],
    [{ done: true, mbps: 9.6, uploadMbps: Infinity }, undefined],
  ];
  for (const [state, speed] of cases)
    assert.equal(routerTestUpload(/** @type {any} */ (state)), speed, JSON.stringify(state));
});

test('download speed is bits per second over a million', () => {
  /** @type {any[]} */
  const cases = [
    [25_000_000, 20_000, 10],
    [1_000_000, 1000, 8],
    [125_000, 1000, 1],
    [0, 5000, 0],
    [25_000_000, 2500, 80],
  ];
  for (const [bytes, milliseconds, mbps] of cases) {
    assert.equal(downloadMbps(bytes, milliseconds), mbps, `${bytes} bytes in ${milliseconds} ms`);
  }
});

test('a typed site becomes a bare lower-case name, and only a plain domain name is valid', () => {
  /** @type {any[]} */
  const cases = [
    ['HTTPS://WWW.Example.COM/Some/Path?q=1', 'example.com', true],
    ['  bet.co.ke  ', 'bet.co.ke', true],
    ['http://tiktok.com', 'tiktok.com', true],
    ['www.youtube.com/', 'youtube.com', true],
    ['sub-domain.example.org', 'sub-domain.example.org', true],
    ['www.www.example.com', 'www.example.com', true],
    ['  HTTP://x.io', 'x.io', true],
    ['ftp://example.com', 'ftp:', false],
    ['localhost', 'localhost', false],
    ['bad_name.com', 'bad_name.com', false],
    ['example.com:8080', 'example.com:8080', false],
    ['https://example.com:8080/x', 'example.com:8080', false],
    ['example.c', 'example.c', false],
    ['example.c0m', 'example.c0m', false],
    ['example.com.', 'example.com.', false],
    ['münchen.de', 'münchen.de', false],
    ['<img src=x>.com', '<img src=x>.com', false],
    ['/example.com', '', false],
    ['https://', '', false],
    ['', '', false],
  ];
  for (const [typed, site, valid] of cases) {
    assert.equal(normaliseSite(typed), site, JSON.stringify(typed));
    assert.equal(siteValid(site), valid, JSON.stringify(site));
  }
});
