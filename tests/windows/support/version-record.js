// Reads a version record (VS_VERSIONINFO) as Windows stores it in a program's
// resources: a tree of nodes, each a length, a value length, a type, a UTF-16 key
// and a value, aligned to four bytes.

const align = (offset) => (offset + 3) & ~3;

function readNode(buffer, offset) {
  const length = buffer.readUInt16LE(offset);
  const valueLength = buffer.readUInt16LE(offset + 2);
  const isText = buffer.readUInt16LE(offset + 4) === 1;
  let keyEnd = offset + 6;
  while (buffer.readUInt16LE(keyEnd) !== 0) keyEnd += 2;
  const key = buffer.toString('utf16le', offset + 6, keyEnd);
  const valueStart = align(keyEnd + 2);
  // A text value's length counts UTF-16 units, its terminating zero included.
  const valueBytes = isText ? valueLength * 2 : valueLength;
  const value = buffer.subarray(valueStart, valueStart + valueBytes);
  const children = [];
  const end = offset + length;
  for (let child = align(valueStart + valueBytes); child < end;) {
    const node = readNode(buffer, child);
    children.push(node);
    child = align(child + node.length);
  }
  return { key, length, isText, value, children };
}

const versionText = (mostSignificant, leastSignificant) =>
  [mostSignificant >>> 16, mostSignificant & 0xffff, leastSignificant >>> 16, leastSignificant & 0xffff].join('.');

/**
 * The fixed versions and the texts of the record.
 * @param {Buffer} buffer
 */
export function readVersionRecord(buffer) {
  const root = readNode(buffer, 0);
  const fixed = root.value;
  if (root.key !== 'VS_VERSION_INFO' || fixed.readUInt32LE(0) !== 0xfeef04bd) {
    throw new Error('not a version record');
  }
  const texts = {};
  for (const table of root.children.find((node) => node.key === 'StringFileInfo')?.children ?? []) {
    for (const entry of table.children) {
      texts[entry.key] = entry.value.toString('utf16le').replace(/\0+$/, '');
    }
  }
  return {
    fileVersion: versionText(fixed.readUInt32LE(8), fixed.readUInt32LE(12)),
    productVersion: versionText(fixed.readUInt32LE(16), fixed.readUInt32LE(20)),
    texts,
  };
}
