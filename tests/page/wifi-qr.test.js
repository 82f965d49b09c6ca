import { test } from 'node:test';
import assert from 'node:assert/strict';
import jsQR from 'jsqr';
import { loadQrDrawing, wifiJoinText } from '../../ui/app/lib/wifi-qr.js';
import { HOSTILE } from '../support/fixtures.js';

const EVERY_ESCAPED = 'a\\b;c,d:e"f';

test('the join text escapes backslash, semicolon, comma, colon and double quote, in the name and the password', () => {
  /** @type {[string, string, string][]} */
  const rows = [
    ['Mwikali-Home', 'jollof-rice-42', 'WIFI:T:WPA;S:Mwikali-Home;P:jollof-rice-42;;'],
    [EVERY_ESCAPED, EVERY_ESCAPED, 'WIFI:T:WPA;S:a\\\\b\\;c\\,d\\:e\\"f;P:a\\\\b\\;c\\,d\\:e\\"f;;'],
    ['\\\\', ';;;;;;;;', 'WIFI:T:WPA;S:\\\\\\\\;P:\\;\\;\\;\\;\\;\\;\\;\\;;;'],
    ['Home 2 (up)', "it's!~#$%&*", "WIFI:T:WPA;S:Home 2 (up);P:it's!~#$%&*;;"],
    [' edge ', 'WIFI:S:x;;', 'WIFI:T:WPA;S: edge ;P:WIFI\\:S\\:x\\;\\;;;'],
  ];
  for (const [name, password, text] of rows) assert.equal(wifiJoinText(name, password), text, `${name} / ${password}`);
});

/**
 * Paints the drawing's dark modules, as the markup gives them, on white pixels,
 * `scale` pixels a module: what a camera would see of it.
 * @param {string} markup
 * @param {number} scale
 */
function paint(markup, scale) {
  const side = Number(markup.match(/viewBox="0 0 (\d+) \1"/)?.[1]);
  const path = markup.match(/<path class="qr-dark" d="([^"]*)"/)?.[1] ?? '';
  const width = side * scale;
  const pixels = new Uint8ClampedArray(width * width * 4).fill(255);
  for (const [, x, y, run, back] of path.matchAll(/M(\d+) (\d+)h(\d+)v1h-(\d+)z/g)) {
    assert.equal(run, back, 'each run closes on itself');
    for (let row = Number(y) * scale; row < (Number(y) + 1) * scale; row += 1) {
      for (let column = Number(x) * scale; column < (Number(x) + Number(run)) * scale; column += 1) {
        pixels.fill(0, (row * width + column) * 4, (row * width + column) * 4 + 3);
      }
    }
  }
  assert.equal(path.replace(/M\d+ \d+h\d+v1h-\d+z/g, ''), '', 'the path holds nothing but module runs');
  return { pixels, width };
}

test('a decoder reads the drawn code back as the join text, whatever the name and password hold', async () => {
  const rows = [
    ['Mwikali-Home', 'jollof-rice-42'],
    [EVERY_ESCAPED, `${EVERY_ESCAPED}!~`],
    ['n'.repeat(32), '~'.repeat(63)],
    [HOSTILE.slice(0, 32), 'p4ss"word'],
  ];
  const qrDrawing = await loadQrDrawing();
  for (const [name, password] of rows) {
    const text = wifiJoinText(name, password);
    const { pixels, width } = paint(String(qrDrawing(text, `QR code to join ${name}`)), 4);
    assert.equal(jsQR(pixels, width, width)?.data, text, name);
  }
});

test('the drawing is markup of its own: the label escaped, no image address, no style', async () => {
  const qrDrawing = await loadQrDrawing();
  const markup = String(qrDrawing(wifiJoinText('x', 'password'), `QR code to join ${HOSTILE}`));
  assert.match(markup, /^<svg class="qr" viewBox="0 0 \d+ \d+" role="img" aria-label="QR code to join &lt;img /);
  assert.doesNotMatch(markup, /<img|data:|style=|href=/);
});
