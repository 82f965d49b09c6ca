#!/usr/bin/env node
// Bundles one of the page's five scripts from its folder of modules, starting at the
// folder's main.js: app.js from ui/app/, api.js (the service client) from ui/api/,
// demo.js (the demo provider) from ui/demo/, kiswahili.js (the Kiswahili catalogue,
// loaded when the page first speaks it) from ui/kiswahili/ and qr.js (the QR code
// generator, loaded with the Wi-Fi screen) from ui/qr/. They stay files of their
// own: an import of another folder's main.js is kept as the import of that folder's
// shipped file ("./api.js", "./demo.js", "./kiswahili.js", "./qr.js"), and an import of any other
// module of another folder is refused, since that module would then be shipped twice.
// The bundles are unminified ES2022, so names and the order of the modules survive
// for whoever reads the shipped page.
//
//   node scripts/bundle-page.js NAME OUTPUT     (NAME: app.js, api.js, demo.js, kiswahili.js or qr.js)
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

/** The shipped scripts, each with the folder under ui/ it is bundled from. */
export const PAGE_SCRIPTS = {
  'app.js': 'ui/app',
  'api.js': 'ui/api',
  'demo.js': 'ui/demo',
  'kiswahili.js': 'ui/kiswahili',
  'qr.js': 'ui/qr',
};

/**
 * Keeps every other shipped script apart from the one being bundled.
 * @param {string} name the script being bundled
 * @returns {esbuild.Plugin}
 */
function otherScriptsApart(name) {
  const others = Object.entries(PAGE_SCRIPTS)
    .filter(([other]) => other !== name)
    .map(([other, folder]) => ({ other, folder: path.join(root, folder) }));
  return {
    name: 'other-scripts-apart',
    setup(build) {
      build.onResolve({ filter: /\.js$/ }, (args) => {
        const resolved = path.resolve(args.resolveDir, args.path);
        const owner = others.find(({ folder }) => resolved.startsWith(folder + path.sep));
        if (!owner) return undefined;
        if (resolved === path.join(owner.folder, 'main.js')) return { path: `./${owner.other}`, external: true };
        const text = `${path.relative(root, resolved)} belongs to ${owner.other}: import its main.js instead`;
        return { errors: [{ text }] };
      });
    },
  };
}

/**
 * @param {string} name which script: app.js, api.js, demo.js, kiswahili.js or qr.js
 * @param {string | null} outfile where to write the bundle; null keeps it in memory
 * @returns {Promise<{text: string, imports: esbuild.Metafile['outputs'][string]['imports'], inputs: esbuild.Metafile['inputs']}>}
 *   the bundle, what it imports, and each bundled module with its own imports
 */
export async function bundlePage(name, outfile) {
  if (!Object.hasOwn(PAGE_SCRIPTS, name)) throw new Error(`${name} is none of the page's scripts`);
  const folder = PAGE_SCRIPTS[/** @type {keyof typeof PAGE_SCRIPTS} */ (name)];
  const result = await esbuild.build({
    // Paths in the bundle's module comments read from the repository's root.
    absWorkingDir: root,
    entryPoints: [path.join(root, folder, 'main.js')],
    bundle: true,
    format: 'esm',
    target: 'es2022',
    minify: false,
    charset: 'utf8',
    legalComments: 'inline',
    plugins: [otherScriptsApart(name)],
    metafile: true,
    logLevel: 'warning',
    write: outfile !== null,
    ...(outfile === null ? { outdir: path.join(root, 'build/in-memory') } : { outfile }),
  });
  const [output] = Object.values(result.metafile.outputs);
  const text = result.outputFiles ? result.outputFiles[0].text : '';
  return { text, imports: output.imports, inputs: result.metafile.inputs };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [name, outfile] = process.argv.slice(2);
  if (!outfile || !Object.hasOwn(PAGE_SCRIPTS, name)) {
    console.error(`usage: node scripts/bundle-page.js ${Object.keys(PAGE_SCRIPTS).join('|')} OUTPUT`);
    process.exit(2);
  }
  await bundlePage(name, path.resolve(outfile));
}
