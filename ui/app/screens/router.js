// The router screen (route `router`): signal, Wi-Fi networks and the router's tools.
import { home, messageOf, refusedSession } from '../service.js';
import { feature, hs } from '../state/sessions.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { icon } from '../lib/icons.js';
import { signalClass, signalText } from '../lib/signal.js';
import { empty, page } from '../frame/page.js';
import { confirmSheet } from '../frame/sheet.js';
import { busy } from '../frame/busy.js';
import { toast } from '../frame/toast.js';

/** @typedef {import('../frame/navigation.js').View} View */

/**
 * @typedef {import('../service.js').Router} RouterRecord
 * @typedef {import('../service.js').WifiNetwork} WifiNetwork
 */

/** @param {'good' | 'weak' | 'bad' | 'unknown'} grade */
function lightLevel(grade) {
  if (grade === 'good') {
    return html`<small class="muted">${t('router.lightGood')}</small>`;
  }
  if (grade === 'weak') {
    return html`<p class="note warn">${t('router.lightWeak')}</p>`;
  }
  if (grade === 'bad') {
    return html`<p class="note warn">${t('router.lightBad')}</p>`;
  }
  return html``;
}

/** @param {RouterRecord} record */
function signalCard(record) {
  const grade = signalClass(record.signal);
  const label = record.model || record.name || t('router.yourRouter');
  const status = record.status ? ` · ${String(record.status).toLowerCase()}` : '';
  const power =
    record.rxPowerDbm !== undefined &&
    record.rxPowerDbm !== null &&
    html`<span><span class="num">${record.rxPowerDbm}</span><small> dBm</small></span>`;
  return html`<div class="card stack">
<div class="row nobd"><span class="ic ${grade}">${icon('signal')}</span><span class="grow"><b>${signalText(grade)}</b><small>${label}${status}</small></span>${power}</div>
${lightLevel(grade)}</div>`;
}

/** @param {WifiNetwork[]} networks */
function wifiSection(networks) {
  const rows = networks.length
    ? networks.map(
        (network) =>
          html`<div class="row"><span class="ic">${icon('wifi')}</span><span class="grow"><b>${network.ssid}</b><small>${network.band ?? ''}${network.enabled === false ? ` · ${t('router.networkOff')}` : ''}</small></span></div>`,
      )
    : empty(t('router.noNetworks'));
  return html`<h2 class="section">${t('router.wifi')}</h2>
<div class="card list">${rows}<a class="row" href="#/router-wifi"><span class="grow accent">${t('router.changeWifi')}</span>${icon('chevron')}</a></div>`;
}

/**
 * @param {RouterRecord} record
 * @param {number} online devices connected now
 */
function toolsSection(record, online) {
  const devices =
    record.canListClients === true &&
    html`<a class="row" href="#/clients"><span class="ic">${icon('devices')}</span><span class="grow"><b>${t('router.devices')}</b><small>${t('router.devicesOnline', { count: online })}</small></span>${icon('chevron')}</a>`;
  const safeBrowsing =
    feature('safeBrowsing') &&
    html`<a class="row" href="#/dns"><span class="ic">${icon('shield')}</span><span class="grow"><b>${t('router.safeBrowsing')}</b><small>${t('router.safeBrowsingLine')}</small></span>${icon('chevron')}</a>`;
  const restart =
    record.canReboot === true &&
    html`<button class="row" type="button" id="restart"><span class="ic">${icon('restart')}</span><span class="grow"><b>${t('router.restart')}</b><small>${t('router.restartLine')}</small></span></button>`;
  return html`<h2 class="section">${t('router.tools')}</h2>
<div class="card list">${devices}<a class="row" href="#/speed"><span class="ic">${icon('gauge')}</span><span class="grow"><b>${t('router.speedTest')}</b><small>${t('router.speedTestLine')}</small></span>${icon('chevron')}</a>${safeBrowsing}${restart}</div>`;
}

/** @type {View} */
export async function routerView() {
  /** @type {RouterRecord} */
  let record;
  try {
    // A success without a record tells nothing: signal not known, no capabilities.
    record = (await home.router(hs())) ?? /** @type {RouterRecord} */ ({});
  } catch (failure) {
    if (refusedSession(failure)) throw failure;
    return page({ title: t('router.title'), tab: 'router', body: html`<div class="card">${messageOf(failure)}</div>` });
  }
  const [networks, devices] = await Promise.all([
    record.canChangeWifi === true ? home.routerWifi(hs()).catch(() => []) : [],
    record.canListClients === true ? home.routerClients(hs()).catch(() => null) : null,
  ]);
  const clients = Array.isArray(devices?.clients) ? devices.clients : [];
  const online = clients.filter((device) => device.active === true).length;
  const body = html`${signalCard(record)}
${record.canChangeWifi === true && wifiSection(Array.isArray(networks) ? networks : [])}
${toolsSection(record, online)}`;
  return {
    html: page({ title: t('router.title'), tab: 'router', body }),
    mount(root) {
      const restart = root.querySelector('#restart');
      if (!(restart instanceof HTMLButtonElement)) return;
      restart.addEventListener('click', async () => {
        const confirmed = await confirmSheet(
          t('router.restartTitle'),
          t('router.restartText'),
          t('router.restartConfirm'),
          true,
        );
        if (!confirmed) return;
        await busy(restart, async () => {
          toast(messageOf(await home.reboot(hs()), t('router.restarting')));
        });
      });
    },
  };
}
