// The code phones read to join a Wi-Fi network: its text, and the code drawn as
// markup of the page's own, so no image address or script-made style is needed. The
// generator is the script qr.js, loaded the first time a code is to be drawn.
import { html } from './markup.js';

/** Characters with a meaning of their own in the join text; a value holding them escapes them. */
const JOIN_TEXT_SPECIAL = /[\\;,:"]/g;

/** @param {string} value */
function escapeJoinValue(value) {
  return value.replace(JOIN_TEXT_SPECIAL, (character) => `\\${character}`);
}

/**
 * The text phone cameras read as "join this network".
 * @param {string} name the network's name
 * @param {string} password
 */
export function wifiJoinText(name, password) {
  return `WIFI:T:WPA;S:${escapeJoinValue(name)};P:${escapeJoinValue(password)};;`;
}

/** Readers need four modules of light around the code. */
const QUIET_ZONE = 4;

/**
 * The code's dark modules as one path, each run of dark modules in a row one
 * rectangle, so a long text stays a short drawing.
 * @param {{getModuleCount(): number, isDark(row: number, column: number): boolean}} code
 */
function darkModulesPath(code) {
  const size = code.getModuleCount();
  const parts = [];
  for (let row = 0; row < size; row += 1) {
    for (let column = 0; column < size;) {
      if (!code.isDark(row, column)) {
        column += 1;
        continue;
      }
      let run = 1;
      while (column + run < size && code.isDark(row, column + run)) run += 1;
      parts.push(`M${column + QUIET_ZONE} ${row + QUIET_ZONE}h${run}v1h-${run}z`);
      column += run;
    }
  }
  return parts.join('');
}

/**
 * @typedef {(text: string, label: string) => import('./markup.js').Markup} QrDrawing
 *   A QR code of the text (ASCII: every character stands for its one byte) as an inline
 *   drawing, dark modules on light whatever the colour scheme, as readers expect;
 *   `label` says what the code is, for screen readers.
 */

/**
 * Loads the generator and gives the drawing function.
 * @returns {Promise<QrDrawing>}
 */
export async function loadQrDrawing() {
  const { qrcode } = await import('../../qr/main.js');
  return (text, label) => {
    const code = qrcode(0, 'M');
    code.addData(text, 'Byte');
    code.make();
    const side = code.getModuleCount() + 2 * QUIET_ZONE;
    return html`<svg class="qr" viewBox="0 0 ${side} ${side}" role="img" aria-label="${label}" shape-rendering="crispEdges"><rect class="qr-light" width="${side}" height="${side}"/><path class="qr-dark" d="${darkModulesPath(code)}"/></svg>`;
  };
}
