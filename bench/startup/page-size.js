#!/usr/bin/env node
// The shipped page's size as the executable holds it: each file the build embeds (the
// list KIVARO_PAGE_ASSETS in host/assets/CMakeLists.txt), from the built page folder,
// Brotli-compressed as the build compresses it (best quality, the default window), and
// the whole.
//   node bench/startup/page-size.js PAGE_FOLDER
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const listing = fs.readFileSync(path.join(root, 'host/assets/CMakeLists.txt'), 'utf8');
const files =
  listing
    .match(/^set\(KIVARO_PAGE_ASSETS\n([^)]*)\)/m)?.[1]
    .split(/\s+/)
    .filter(Boolean) ?? [];
if (files.length === 0) throw new Error('no KIVARO_PAGE_ASSETS list in host/assets/CMakeLists.txt');

const folder = process.argv[2];
let total = 0;
const rows = files.map((file) => {
  const bytes = zlib.brotliCompressSync(fs.readFileSync(path.join(folder, file)), {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 22 },
  }).length;
  total += bytes;
  return `${file} ${bytes}`;
});
console.log(`shipped page, Brotli-compressed: ${total} bytes (${rows.join(', ')})`);
