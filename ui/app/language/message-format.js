// Messages in ICU message syntax, as far as the page's catalogues use it: placeholders
// ("Hi {name}") and one/other plurals ("{count, plural, one {# day} other {# days}}",
// "#" standing for the count written in the language's digits), with the apostrophe
// quoting ICU gives it ("''" is an apostrophe, "'{'" a brace; any other apostrophe is
// itself). The plural branch is chosen by the language's Intl.PluralRules.

/**
 * @typedef {{name: string}} Placeholder
 * @typedef {{name: string, branches: Record<string, Part[]>}} Plural
 * @typedef {string | Placeholder | Plural | {count: true}} Part
 */

const NAME = /^[A-Za-z][A-Za-z0-9]*$/;

/**
 * @param {string} text
 * @returns {Part[]}
 */
export function parseMessage(text) {
  const reader = { text, at: 0 };
  const parts = readParts(reader, false);
  if (reader.at < text.length) throw new SyntaxError(`Unmatched "}" in message: ${text}`);
  return parts;
}

/**
 * Reads parts up to the end of the text or, inside a plural branch, its closing brace.
 * @param {{text: string, at: number}} reader
 * @param {boolean} inPlural whether "#" stands for the count
 * @returns {Part[]}
 */
function readParts(reader, inPlural) {
  /** @type {Part[]} */
  const parts = [];
  let literal = '';
  const { text } = reader;
  while (reader.at < text.length) {
    const character = text[reader.at];
    if (character === '}') break;
    if (character === "'") {
      literal += readQuoted(reader, inPlural);
    } else if (character === '{') {
      if (literal) parts.push(literal);
      literal = '';
      parts.push(readArgument(reader));
    } else if (character === '#' && inPlural) {
      if (literal) parts.push(literal);
      literal = '';
      parts.push({ count: true });
      reader.at += 1;
    } else {
      literal += character;
      reader.at += 1;
    }
  }
  if (literal) parts.push(literal);
  return parts;
}

/**
 * @param {{text: string, at: number}} reader at an apostrophe
 * @param {boolean} inPlural
 */
function readQuoted(reader, inPlural) {
  const { text } = reader;
  const next = text[reader.at + 1];
  if (next === "'") {
    reader.at += 2;
    return "'";
  }
  const special = next === '{' || next === '}' || (inPlural && next === '#');
  if (!special) {
    reader.at += 1;
    return "'";
  }
  const end = text.indexOf("'", reader.at + 1);
  if (end < 0) throw new SyntaxError(`Unclosed quote in message: ${text}`);
  const quoted = text.slice(reader.at + 1, end);
  reader.at = end + 1;
  return quoted;
}

/**
 * @param {{text: string, at: number}} reader at an opening brace
 * @returns {Placeholder | Plural}
 */
function readArgument(reader) {
  const { text } = reader;
  const close = text.indexOf('}', reader.at);
  const comma = text.indexOf(',', reader.at);
  if (close < 0) throw new SyntaxError(`Unclosed "{" in message: ${text}`);
  if (comma < 0 || comma > close) {
    const name = text.slice(reader.at + 1, close).trim();
    if (!NAME.test(name)) throw new SyntaxError(`Bad placeholder "${name}" in message: ${text}`);
    reader.at = close + 1;
    return { name };
  }
  const [name, kind] = text
    .slice(reader.at + 1, text.indexOf(',', comma + 1))
    .split(',')
    .map((piece) => piece.trim());
  if (!NAME.test(name) || kind !== 'plural') throw new SyntaxError(`Only plurals are read, in message: ${text}`);
  reader.at = text.indexOf(',', comma + 1) + 1;
  /** @type {Record<string, Part[]>} */
  const branches = {};
  for (;;) {
    skipSpaces(reader);
    if (text[reader.at] === '}') break;
    const open = text.indexOf('{', reader.at);
    if (open < 0) throw new SyntaxError(`Unclosed plural in message: ${text}`);
    const selector = text.slice(reader.at, open).trim();
    if (!/^(zero|one|two|few|many|other|=\d+)$/.test(selector)) {
      throw new SyntaxError(`Bad plural selector "${selector}" in message: ${text}`);
    }
    reader.at = open + 1;
    branches[selector] = readParts(reader, true);
    if (text[reader.at] !== '}') throw new SyntaxError(`Unclosed plural branch in message: ${text}`);
    reader.at += 1;
  }
  if (!branches.other) throw new SyntaxError(`A plural needs its "other" branch, in message: ${text}`);
  reader.at += 1;
  return { name, branches };
}

/** @param {{text: string, at: number}} reader */
function skipSpaces(reader) {
  while (/\s/.test(reader.text[reader.at] ?? '')) reader.at += 1;
}

/**
 * Fills a parsed message. A missing value leaves its placeholder empty.
 * @param {Part[]} parts
 * @param {Record<string, unknown>} values
 * @param {string} locale e.g. "sw-KE"
 * @param {number} [count] the count "#" stands for, inside a plural branch
 * @returns {string}
 */
export function formatParts(parts, values, locale, count) {
  let text = '';
  for (const part of parts) {
    if (typeof part === 'string') text += part;
    else if ('count' in part) text += numberText(count ?? 0, locale);
    else if ('branches' in part) {
      const value = Number(values[part.name]);
      const branch =
        part.branches[`=${value}`] ?? part.branches[pluralRules(locale).select(value)] ?? part.branches.other;
      text += formatParts(branch, values, locale, value);
    } else {
      const value = values[part.name];
      text += value === undefined || value === null ? '' : String(value);
    }
  }
  return text;
}

/** @type {Map<string, Intl.PluralRules>} */
const rulesByLocale = new Map();
/** @type {Map<string, Intl.NumberFormat>} */
const numbersByLocale = new Map();

/** @param {string} locale */
function pluralRules(locale) {
  let rules = rulesByLocale.get(locale);
  if (!rules) rulesByLocale.set(locale, (rules = new Intl.PluralRules(locale)));
  return rules;
}

/**
 * @param {number} value
 * @param {string} locale
 */
function numberText(value, locale) {
  let format = numbersByLocale.get(locale);
  if (!format) numbersByLocale.set(locale, (format = new Intl.NumberFormat(locale, { maximumFractionDigits: 1 })));
  return format.format(value);
}

/**
 * The placeholders a message names, and for each plural its branches: what a
 * translation must keep.
 * @param {Part[]} parts
 * @returns {string[]} e.g. ["name", "count: one other"]
 */
export function messageShape(parts) {
  /** @type {Set<string>} */
  const shape = new Set();
  for (const part of parts) {
    if (typeof part === 'string' || 'count' in part) continue;
    if ('branches' in part) {
      shape.add(`${part.name}: ${Object.keys(part.branches).sort().join(' ')}`);
      for (const branch of Object.values(part.branches)) for (const inner of messageShape(branch)) shape.add(inner);
    } else shape.add(part.name);
  }
  return [...shape].sort();
}
