// Writes the Windows program's update manifest for an installer to standard output:
// its version, address, size and SHA-256, when it was issued and until when the program
// accepts it, and the release's short notes (KIVARO_RELEASE_NOTES, at most 500
// characters). scripts/release signs what this writes, byte for byte.
// Usage: node scripts/update-manifest.js <installer file> <version> <installer address> <valid days>
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';

const [file, version, address, validDays] = process.argv.slice(2);
const notes = process.env.KIVARO_RELEASE_NOTES ?? '';
if (!file || !/^\d+\.\d+\.\d+$/.test(version ?? '') || !address?.startsWith('https://') || !(Number(validDays) > 0)) {
  console.error('usage: node scripts/update-manifest.js <installer file> <version> <installer address> <valid days>');
  process.exit(1);
}
if (notes.length > 500) {
  console.error('KIVARO_RELEASE_NOTES holds more than the 500 characters a manifest may carry');
  process.exit(1);
}

const installer = readFileSync(file);
const issued = Math.floor(Date.now() / 1000);
/** The one form the program reads: "2026-12-18T09:00:00Z". */
const utc = (/** @type {number} */ seconds) => new Date(seconds * 1000).toISOString().replace('.000Z', 'Z');
const manifest = {
  version,
  installer: address,
  size: installer.length,
  sha256: createHash('sha256').update(installer).digest('hex'),
  issued: utc(issued),
  expires: utc(issued + Number(validDays) * 86400),
  notes,
};
process.stdout.write(`${JSON.stringify(manifest, null, 2)}\n`);
