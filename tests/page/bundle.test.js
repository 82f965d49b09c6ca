import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bundlePage } from '../../scripts/bundle-page.js';

test('the bundle imports nothing but the service client beside it', async () => {
  const { text, imports } = await bundlePage(null);
  assert.deepEqual(
    imports.map(({ path, kind, external }) => ({ path, kind, external })),
    [{ path: './api.js', kind: 'import-statement', external: true }],
  );
  const specifiers = [...text.matchAll(/^\s*(?:import|export)\b[^'"]*?\bfrom\s*["']([^"']+)["']/gm)].map(
    (match) => match[1],
  );
  assert.deepEqual(specifiers, ['./api.js']);
  assert.doesNotMatch(text, /\bimport\s*\(/, 'no module is loaded later');
});

test('the bundle stays readable ES2022: names survive and nothing is minified', async () => {
  const { text } = await bundlePage(null);
  for (const name of ['function applyErrorPolicy', 'function resolveRoute', 'function kivBack']) {
    assert.ok(text.includes(name), name);
  }
  assert.match(text, /^\/\/ ui\/app\/main\.js$/m, 'each module is headed by its path');
});
