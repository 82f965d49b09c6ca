import { test } from 'node:test';
import assert from 'node:assert/strict';
import { accentFor, relativeLuminance, DEFAULT_ACCENT } from '../../ui/app/lib/brand.js';

test('the accent is the provider colour darkened until white text reaches 4.5:1', () => {
  /** @type {any[]} */
  const rows = [
    // colour given, accent used
    ['#0E7490', '#0E7490'], // passes at once and keeps its letter case
    ['#0e7490', '#0e7490'],
    ['#22C55E', '#178640'], // three steps
    ['#FFFFFF', '#767676'], // six steps
    ['#ffffff', '#767676'],
    ['#15803D', '#15803D'],
    ['#abc', DEFAULT_ACCENT],
    ['green', DEFAULT_ACCENT],
    ['#GGGGGG', DEFAULT_ACCENT],
    ['#22C55E ', DEFAULT_ACCENT],
    ['#22C55E\n', DEFAULT_ACCENT],
    ['22C55E', DEFAULT_ACCENT],
    ['', DEFAULT_ACCENT],
    [undefined, DEFAULT_ACCENT],
    [null, DEFAULT_ACCENT],
    [0x22c55e, DEFAULT_ACCENT],
  ];
  for (const [color, accent] of rows) assert.equal(accentFor(color), accent, String(color));
});

test('relative luminance follows the WCAG formula', () => {
  const close = (actual, expected) => assert.ok(Math.abs(actual - expected) < 1e-4, `${actual} ≈ ${expected}`);
  close(relativeLuminance('#FFFFFF'), 1);
  close(relativeLuminance('#000000'), 0);
  // A channel at or below 0.03928 is linear: 10/255 = 0.0392.
  close(relativeLuminance('#0A0000'), 0.2126 * (10 / 255 / 12.92));
  // The default accent carries white text at about 5.02:1.
  close(1.05 / (relativeLuminance(DEFAULT_ACCENT) + 0.05), 5.0156);
});
