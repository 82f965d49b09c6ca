// The connected devices screen (route `clients`).
import { home } from '../service.js';
import { hs } from '../state/sessions.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { nameCollator } from '../lib/formats.js';
import { icon } from '../lib/icons.js';
import { empty, page } from '../frame/page.js';
import { refreshButton } from '../frame/refresh.js';

/** @typedef {import('../frame/navigation.js').View} View */
/** @typedef {import('../service.js').Device} Device */

/** @param {Device} device */
function deviceName(device) {
  return typeof device.name === 'string' && device.name !== '' ? device.name : null;
}

/**
 * Devices connected now first, then by name as people sort; "~" stands in for a
 * missing name, which collates ahead of digits and letters.
 * @param {Device[]} devices
 */
export function orderDevices(devices) {
  return [...devices].sort(
    (first, second) =>
      Number(second.active === true) - Number(first.active === true) ||
      nameCollator().compare(deviceName(first) ?? '~', deviceName(second) ?? '~'),
  );
}

/** @param {Device} device */
function deviceRow(device) {
  const active = device.active === true;
  const cable = device.connection === 'cable';
  const label = html`<span class="grow"><b>${deviceName(device) ?? t('devices.unnamed')}</b><small>${`${device.ip ?? ''} · ${device.mac ?? ''}`}</small></span>`;
  return html`<div class="${active ? 'row' : 'row dim'}"><span class="ic">${icon(cable ? 'cable' : 'wifi')}</span>${label}<small>${t(active ? (cable ? 'devices.cable' : 'devices.wifi') : 'devices.offline')}</small></div>`;
}

/** @type {View} */
export async function devicesView() {
  const answer = await home.routerClients(hs());
  const devices = orderDevices(Array.isArray(answer?.clients) ? answer.clients : []);
  /** @param {string} connection */
  const activeOn = (connection) =>
    devices.filter((device) => device.active === true && device.connection === connection).length;
  const body = html`<div class="row2 stats"><div class="card"><span class="big-num">${activeOn('wifi')}</span><small class="muted">${t('devices.onWifi')}</small></div><div class="card"><span class="big-num">${activeOn('cable')}</span><small class="muted">${t('devices.onCable')}</small></div></div>
<div class="card list">${devices.length ? devices.map(deviceRow) : empty(t('devices.none'))}</div>
<p class="hint">${t('devices.hint')}</p>`;
  return page({ title: t('devices.title'), back: '#/router', action: refreshButton(), body });
}
