// Reads the pixels of a screenshot: the 8-bit, non-interlaced RGB or RGBA PNG files
// Chromium writes, so a test can measure what was drawn rather than what was styled.

import { inflateSync } from 'node:zlib';

const SIGNATURE = '89504e470d0a1a0a';

/**
 * @typedef {object} Picture
 * @property {number} width
 * @property {number} height
 * @property {(x: number, y: number) => [number, number, number]} rgb the pixel's colour bytes
 */

/** @param {number} left @param {number} up @param {number} upLeft */
function paeth(left, up, upLeft) {
  const estimate = left + up - upLeft;
  const toLeft = Math.abs(estimate - left);
  const toUp = Math.abs(estimate - up);
  const toUpLeft = Math.abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

/**
 * The value a row filter adds back to each byte.
 * @param {number} filter @param {number} left @param {number} up @param {number} upLeft
 */
function predict(filter, left, up, upLeft) {
  if (filter === 1) return left;
  if (filter === 2) return up;
  if (filter === 3) return (left + up) >> 1;
  if (filter === 4) return paeth(left, up, upLeft);
  return 0;
}

/**
 * @param {Buffer} file
 * @returns {Picture}
 */
export function readPng(file) {
  if (file.subarray(0, 8).toString('hex') !== SIGNATURE) throw new Error('not a PNG file');
  let width = 0;
  let height = 0;
  let channels = 0;
  /** @type {Buffer[]} */
  const data = [];
  for (let offset = 8; offset < file.length;) {
    const length = file.readUInt32BE(offset);
    const type = file.toString('latin1', offset + 4, offset + 8);
    const body = file.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colourType, , , interlace] = body.subarray(8, 13);
      channels = { 2: 3, 6: 4 }[colourType] ?? 0;
      if (depth !== 8 || channels === 0 || interlace !== 0) throw new Error('an unexpected kind of PNG');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const packed = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let row = 0; row < height; row += 1) {
    const filter = packed[row * (stride + 1)];
    const source = packed.subarray(row * (stride + 1) + 1, (row + 1) * (stride + 1));
    const start = row * stride;
    for (let index = 0; index < stride; index += 1) {
      const left = index >= channels ? pixels[start + index - channels] : 0;
      const up = row > 0 ? pixels[start - stride + index] : 0;
      const upLeft = row > 0 && index >= channels ? pixels[start - stride + index - channels] : 0;
      pixels[start + index] = (source[index] + predict(filter, left, up, upLeft)) & 0xff;
    }
  }
  return {
    width,
    height,
    rgb(x, y) {
      const at = y * stride + x * channels;
      return [pixels[at], pixels[at + 1], pixels[at + 2]];
    },
  };
}
