// The page's line icons.
import { Markup } from './markup.js';

/** @param {string} d */
const path = (d) => `<path d="${d}"/>`;

/** Line icons on a 24 × 24 grid; the style sheet strokes them. */
export const ICONS = /** @type {Record<string, string>} */ ({
  home: path('M3 11 12 4l9 7') + path('M5 10v10h14V10'),
  usage: path('M4 20V10M10 20V4M16 20v-7M22 20H2'),
  router:
    '<rect x="3" y="13" width="18" height="7" rx="2"/>' +
    path('M7 16.5h.01M11 16.5h.01M8 9a6 6 0 0 1 8 0M5 6a10 10 0 0 1 14 0'),
  wifi:
    path('M2 8.5a15 15 0 0 1 20 0M5 12a10 10 0 0 1 14 0M8.5 15.5a5 5 0 0 1 7 0') + '<circle cx="12" cy="19" r="1"/>',
  help: '<circle cx="12" cy="12" r="9"/>' + path('M9.5 9a2.5 2.5 0 1 1 3.5 2.3c-.6.3-1 .9-1 1.6V14M12 17h.01'),
  back: path('m15 6-6 6 6 6'),
  chevron: path('m9 6 6 6-6 6'),
  phone: path('M5 4h4l2 5-2.5 1.5a11 11 0 0 0 5 5L15 13l5 2v4a2 2 0 0 1-2 2A16 16 0 0 1 3 6a2 2 0 0 1 2-2'),
  chat: path('M21 12a8 8 0 0 1-11.6 7.1L4 20l1-4.6A8 8 0 1 1 21 12z'),
  mail: '<rect x="3" y="5" width="18" height="14" rx="2"/>' + path('m3 7 9 6 9-6'),
  shield: path('M12 3 4 6v6c0 5 3.5 8 8 9 4.5-1 8-4 8-9V6z') + path('m9 12 2 2 4-4'),
  restart: path('M20 12a8 8 0 1 1-2.3-5.6M20 4v5h-5'),
  refresh: path('M20 11a8 8 0 0 0-14.6-4.5M4 3v4h4') + path('M4 13a8 8 0 0 0 14.6 4.5M20 21v-4h-4'),
  copy:
    '<rect x="8" y="8" width="12" height="12" rx="2"/>' +
    path('M16 8V6a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2v8a2 2 0 0 0 2 2h2'),
  gauge: path('M12 14l4-4M3.5 18a10 10 0 1 1 17 0'),
  devices:
    '<rect x="2" y="5" width="14" height="10" rx="1"/>' +
    path('M1 19h16') +
    '<rect x="18" y="9" width="5" height="11" rx="1"/>',
  cable: path('M7 3v5M17 3v5M5 8h14v4a7 7 0 0 1-14 0zM12 19v3'),
  signal: path('M4 20v-3M9 20v-7M14 20v-11M19 20V4'),
  plus: path('M12 5v14M5 12h14'),
  x: path('M6 6l12 12M18 6 6 18'),
  eye: path('M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12z') + '<circle cx="12" cy="12" r="3"/>',
  qr:
    '<rect x="3" y="3" width="7" height="7" rx="1"/><rect x="14" y="3" width="7" height="7" rx="1"/>' +
    '<rect x="3" y="14" width="7" height="7" rx="1"/>' +
    path('M14 14h3v3h-3zM21 14v.01M14 21h.01M17 21h4v-4'),
});

/** @param {string} name */
export function icon(name) {
  const drawing = Object.hasOwn(ICONS, name) ? ICONS[name] : '';
  return new Markup(`<svg class="i" viewBox="0 0 24 24" aria-hidden="true">${drawing}</svg>`);
}
