// The page's five scripts as scripts/bundle-page.js bundles them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bundlePage } from '../../scripts/bundle-page.js';

/** @param {string} text a bundle */
const importedSpecifiers = (text) =>
  [...text.matchAll(/^\s*(?:import|export)\b[^'"]*?\bfrom\s*["']([^"']+)["']/gm)].map((match) => match[1]);

test('the bundle imports nothing but the service client beside it, and loads only the Kiswahili catalogue and the QR code generator later', async () => {
  const { text, imports } = await bundlePage('app.js', null);
  assert.deepEqual(
    imports.map(({ path, kind, external }) => ({ path, kind, external })),
    [
      { path: './api.js', kind: 'import-statement', external: true },
      { path: './kiswahili.js', kind: 'dynamic-import', external: true },
      { path: './qr.js', kind: 'dynamic-import', external: true },
    ],
  );
  assert.deepEqual(importedSpecifiers(text), ['./api.js']);
  assert.deepEqual(
    [...text.matchAll(/\bimport\s*\(([^)]*)\)/g)].map((match) => match[1]),
    ['"./kiswahili.js"', '"./qr.js"'],
    'the two modules loaded later',
  );
  assert.ok(!text.includes('Hitilafu imetokea'), 'no Kiswahili text in the bundle');
  assert.ok(!text.includes('qrcode-generator'), 'no QR code generator in the bundle');
});

test('the bundle stays readable ES2022: names survive and nothing is minified', async () => {
  const { text } = await bundlePage('app.js', null);
  for (const name of ['function applyErrorPolicy', 'function resolveRoute', 'function kivBack']) {
    assert.ok(text.includes(name), name);
  }
  assert.match(text, /^\/\/ ui\/app\/main\.js$/m, 'each module is headed by its path');
});

test('the service client imports nothing but the demo provider beside it, and the demo, the Kiswahili catalogue and the QR code generator nothing', async () => {
  const cases = [
    { name: 'api.js', imports: ['./demo.js'], names: ['function createServiceClient', 'function payloadOf'] },
    { name: 'demo.js', imports: [], names: ['function createDemo', 'function routerRoutes'] },
    { name: 'kiswahili.js', imports: [], names: ['var kiswahili = {'] },
    { name: 'qr.js', imports: [], names: ['qrcode-generator', 'qrcode'] },
  ];
  for (const { name, imports: expected, names } of cases) {
    const { text, imports } = await bundlePage(name, null);
    assert.deepEqual(
      imports.map(({ path, kind, external }) => ({ path, kind, external })),
      expected.map((path) => ({ path, kind: 'import-statement', external: true })),
      name,
    );
    assert.deepEqual(importedSpecifiers(text), expected, name);
    assert.doesNotMatch(text, /\bimport\s*\(/, `${name}: no module is loaded later`);
    for (const wanted of names) assert.ok(text.includes(wanted), `${name}: ${wanted}`);
  }
});

test('each shipped script carries the exports the page and its tests import', async () => {
  const exportsOf = async (name) => {
    const { text } = await bundlePage(name, null);
    const list = text.match(/^export \{([^}]*)\};$/m)?.[1] ?? '';
    return list
      .split(',')
      .map((entry) =>
        entry
          .trim()
          .split(/\s+as\s+/)
          .pop(),
      )
      .filter(Boolean)
      .sort();
  };
  assert.deepEqual(await exportsOf('api.js'), [
    'API_HOST',
    'ApiError',
    'DEFAULT_MESSAGE',
    'DEMO_CODE',
    'SIGN_IN_AGAIN_MESSAGE',
    'absolute',
    'createServiceClient',
    'demoPayments',
    'demoSpeedTests',
    'home',
    'hotspot',
    'providerDirectory',
    'providerInfo',
    'request',
    'resolveProvider',
  ]);
  assert.deepEqual(await exportsOf('demo.js'), ['createDemo', 'demoFetch', 'demoPayments', 'demoSpeedTests']);
  assert.deepEqual(await exportsOf('kiswahili.js'), ['kiswahili']);
  assert.deepEqual(await exportsOf('qr.js'), ['qrcode']);
});

test('modules lean one way: no module imports one that imports it back', async () => {
  for (const name of ['app.js', 'api.js', 'demo.js', 'kiswahili.js', 'qr.js']) {
    const { inputs } = await bundlePage(name, null);
    /** @type {(module: string, path: string[]) => string[] | null} the first circle found from a module */
    const circleFrom = (module, path) => {
      if (path.includes(module)) return [...path.slice(path.indexOf(module)), module];
      for (const { path: next, external } of inputs[module]?.imports ?? []) {
        const circle = external ? null : circleFrom(next, [...path, module]);
        if (circle) return circle;
      }
      return null;
    };
    for (const module of Object.keys(inputs)) {
      assert.equal(circleFrom(module, [])?.join(' → '), undefined, `${name}: ${module}`);
    }
  }
});
