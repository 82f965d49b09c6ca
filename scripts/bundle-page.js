#!/usr/bin/env node
// Bundles the page's modules, from ui/app/main.js on, into the one shipped app.js.
// The service client stays a file of its own beside the bundle: every import of
// ui/api.js is kept as the import of "./api.js". The bundle is unminified ES2022, so
// names and the order of the modules survive for whoever reads the shipped page.
//
//   node scripts/bundle-page.js OUTPUT
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const ENTRY = path.join(root, 'ui/app/main.js');
const SERVICE_CLIENT = path.join(root, 'ui/api.js');

/** @type {esbuild.Plugin} */
const serviceClientApart = {
  name: 'service-client-apart',
  setup(build) {
    build.onResolve({ filter: /api\.js$/ }, (args) =>
      path.resolve(args.resolveDir, args.path) === SERVICE_CLIENT ? { path: './api.js', external: true } : undefined,
    );
  },
};

/**
 * @param {string | null} outfile where to write the bundle; null keeps it in memory
 * @returns {Promise<{text: string, imports: esbuild.Metafile['outputs'][string]['imports']}>}
 */
export async function bundlePage(outfile) {
  const result = await esbuild.build({
    // Paths in the bundle's module comments read from the repository's root.
    absWorkingDir: root,
    entryPoints: [ENTRY],
    bundle: true,
    format: 'esm',
    target: 'es2022',
    minify: false,
    charset: 'utf8',
    legalComments: 'inline',
    plugins: [serviceClientApart],
    metafile: true,
    logLevel: 'warning',
    write: outfile !== null,
    ...(outfile === null ? { outdir: path.join(root, 'build/in-memory') } : { outfile }),
  });
  const [output] = Object.values(result.metafile.outputs);
  const text = result.outputFiles ? result.outputFiles[0].text : '';
  return { text, imports: output.imports };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [outfile] = process.argv.slice(2);
  if (!outfile) {
    console.error('usage: node scripts/bundle-page.js OUTPUT');
    process.exit(2);
  }
  await bundlePage(path.resolve(outfile));
}
