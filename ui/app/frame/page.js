// The frame every screen is drawn in: header bar, content, tab bar, brand row,
// footer and the empty line.
import { feature, homeSession, provider } from '../state/sessions.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { icon } from '../lib/icons.js';

/** @typedef {import('../lib/markup.js').Markup} Markup */

/**
 * @typedef {object} PageParts
 * @property {string} [title] escaped; makes the header bar unless `header` is given
 * @property {string} [back] address of the header bar's Back link
 * @property {Markup} [action] a control at the end of the header bar
 * @property {Markup} [body]
 * @property {string} [tab] id of the current tab; shows the tab bar
 * @property {Markup} [header] a whole header of the screen's own
 */

/** @param {PageParts} parts */
export function page({ title, back, action, body, tab, header }) {
  const backLink = back && html`<a class="iconbtn" href="${back}" aria-label="${t('frame.back')}">${icon('back')}</a>`;
  const bar =
    title !== undefined && title !== null && html`<header class="bar">${backLink}<h1>${title}</h1>${action}</header>`;
  const tabBar =
    tab &&
    html`<nav class="tabs" aria-label="${t('frame.tabs')}">${tabs().map((entry) =>
      entry.id === tab
        ? html`<a href="#/${entry.id}" class="on" aria-current="page">${icon(entry.icon)}<span>${entry.label}</span></a>`
        : html`<a href="#/${entry.id}">${icon(entry.icon)}<span>${entry.label}</span></a>`,
    )}</nav>`;
  return html`<div class="${tab ? 'screen has-tabs' : 'screen'}">${header ?? bar}<main class="content">${body}</main>${tabBar}</div>`;
}

/** @returns {{id: string, label: string, icon: string}[]} */
export function tabs() {
  return [
    homeSession && { id: 'home', label: t('tab.home'), icon: 'home' },
    feature('usage') && { id: 'usage', label: t('tab.usage'), icon: 'usage' },
    feature('router') && { id: 'router', label: t('tab.router'), icon: 'router' },
    { id: 'hotspot', label: t('tab.hotspot'), icon: 'wifi' },
    { id: 'help', label: t('tab.help'), icon: 'help' },
  ].filter((entry) => !!entry);
}

export function brandRow() {
  if (!provider) return html``;
  const name = String(provider.name ?? '');
  const logo = provider.logoUrl
    ? html`<img class="logo" src="${provider.logoUrl}" alt="">`
    : html`<span class="logo mono" aria-hidden="true">${Array.from(name)[0] ?? ''}</span>`;
  return html`<div class="brand">${logo}<span>${name}</span></div>`;
}

const PRODUCT = 'Kivaro';
/** The CMake project's version; a test keeps this copy equal to it. */
export const VERSION = '0.1.4';

/** The product's name and version, closing the provider and help screens. */
export function footer() {
  return html`<footer class="footer">${PRODUCT} ${VERSION}</footer>`;
}

/** @param {string} text */
export function empty(text) {
  return html`<p class="muted center pad">${text}</p>`;
}
