// The safe-browsing screen (route `dns`): blocked categories and sites for everyone at
// home.
import { home, refusedSession } from '../service.js';
import { feature, homeSession, hs, provider } from '../state/sessions.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { icon } from '../lib/icons.js';
import { find, findAll } from '../lib/dom.js';
import { page } from '../frame/page.js';
import { toast } from '../frame/toast.js';
import { handleError } from '../frame/errors.js';
import { appRoot, currentView, render, renderSeq } from '../frame/navigation.js';

/** @typedef {import('../frame/navigation.js').View} View */
/** @typedef {import('../service.js').DnsSettings} DnsSettings */
/** @typedef {import('../language/messages.js').MessageKey} MessageKey */

const EXAMPLE_SITE = 'example.com';

/**
 * Whatever the customer pasted (an address, a "www." name, capitals) as a bare name.
 * @param {string} text
 */
export function normaliseSite(text) {
  return text
    .trim()
    .toLowerCase()
    .replace(/^https?:\/\//, '')
    .split('/')[0]
    .replace(/^www\./, '');
}

/** @param {string} site already normalised */
export function siteValid(site) {
  return /^[a-z0-9.-]*\.[a-z]{2,}$/.test(site);
}

/** @type {{key: string, label: MessageKey, detail: MessageKey}[]} */
const DNS_CATEGORIES = [
  { key: 'adult', label: 'dns.adult', detail: 'dns.adultDetail' },
  { key: 'gambling', label: 'dns.gambling', detail: 'dns.gamblingDetail' },
  { key: 'malware', label: 'dns.malware', detail: 'dns.malwareDetail' },
  { key: 'ads', label: 'dns.ads', detail: 'dns.adsDetail' },
  { key: 'social', label: 'dns.social', detail: 'dns.socialDetail' },
  { key: 'streaming', label: 'dns.streaming', detail: 'dns.streamingDetail' },
];

/**
 * Every save sends the whole record, so saves go out one after another: a change made
 * while another save is out waits for its answer and is then merged over what the
 * service holds. Sent at once, it would either undo the earlier change or carry it
 * even when its save failed. Every answer redraws the screen from a fresh load, which
 * may land before a later save does, so the record the last successful save sent
 * stays the base for further changes until a load that no save can have overtaken.
 */
const dnsSaves = {
  /** settles once every save queued so far has been answered */
  queue: Promise.resolve(),
  /** how many saves have succeeded */
  saved: 0,
  /** @type {DnsSettings | null} the record the last successful save sent */
  last: null,
  /** home token the last record was sent with; another session never builds on it */
  token: '',
};

function showingDns() {
  return currentView() === 'dns';
}

/**
 * What tells a control of this screen from the others, drawing after drawing: its id,
 * its category, or its accessible name, which names the site for the Unblock buttons.
 * @param {Element} control
 */
function controlName(control) {
  if (!(control instanceof HTMLElement)) return '';
  return control.id || control.dataset.category || control.getAttribute('aria-label') || '';
}

/**
 * The control on the new drawing that stands where `lost` stood on the old one. The
 * Unblock button of a site just unblocked is gone; the field that adds a site, in the
 * same list, takes the focus instead.
 * @param {ParentNode} root the new drawing
 * @param {Element} lost the control that had the focus
 */
function sameControl(root, lost) {
  const name = controlName(lost);
  const found = name && findAll(root, 'a, input, button', HTMLElement).find((control) => controlName(control) === name);
  if (found) return found;
  return lost.hasAttribute('data-unblock') ? root.querySelector('#site') : null;
}

/**
 * Draws the screen again after a save. The focus stays on the control that had it, so
 * the keyboard goes on from there; a site typed into the add field meanwhile keeps its
 * text: the save was about something else.
 */
async function redrawKeepingPlace() {
  const root = appRoot();
  const active = document.activeElement;
  const focused = active && active !== root && root.contains(active) ? active : null;
  const typed = root.querySelector('#site');
  const drawing = render();
  const sequence = renderSeq;
  await drawing;
  if (sequence !== renderSeq) return;
  const field = root.querySelector('#site');
  if (typed instanceof HTMLInputElement && field instanceof HTMLInputElement) field.value = typed.value;
  if (!focused) return;
  const control = sameControl(root, focused);
  if (!(control instanceof HTMLElement)) return;
  control.focus();
  const sameField = typed instanceof HTMLInputElement && field instanceof HTMLInputElement && control === field;
  if (sameField && focused === typed) {
    field.setSelectionRange(typed.selectionStart, typed.selectionEnd);
  }
}

/** @param {string} back */
function dnsNotSwitchedOn(back) {
  const body = html`<div class="card stack center"><span class="ic big">${icon('shield')}</span><p>${t(
    'dns.notSwitchedOn',
    {
      provider: provider?.name ?? '',
    },
  )}</p></div>`;
  return page({ title: t('dns.title'), back, body });
}

/** @param {DnsSettings} record */
function dnsBody(record) {
  const stats =
    record.stats !== undefined &&
    record.stats !== null &&
    html`<small class="muted">${t('dns.blockedToday', { count: record.stats.blockedToday ?? 0 })}</small>`;
  const categories = DNS_CATEGORIES.map(
    ({ key, label, detail }) =>
      html`<label class="row switch-row"><span class="grow"><b>${t(label)}</b><small>${t(detail)}</small></span><input type="checkbox" role="switch" data-category="${key}"${record.categories?.[key] === true && html` checked`}${record.enabled !== true && html` disabled`}></label>`,
  );
  const blocked = (Array.isArray(record.blocked) ? record.blocked : []).map(
    (site, index) =>
      html`<div class="row"><span class="grow">${site}</span><button class="iconbtn" type="button" data-unblock="${index}" aria-label="${t('dns.unblock', { site })}">${icon('x')}</button></div>`,
  );
  const enabled = html`<input type="checkbox" role="switch" id="dns-enabled"${record.enabled === true && html` checked`}>`;
  const siteField = html`<input class="plain" id="site" name="site" placeholder="${t('dns.sitePlaceholder', {
    example: EXAMPLE_SITE,
  })}" autocapitalize="none" spellcheck="false" aria-label="${t('dns.siteLabel')}">`;
  const addSite = html`<form class="row" id="add-site"><span class="grow">${siteField}</span><button class="iconbtn" type="submit" aria-label="${t('dns.add')}">${icon('plus')}</button></form>`;
  return html`<div class="card stack"><label class="switch-row"><span class="grow"><b>${t('dns.title')}</b><small>${t('dns.worksEverywhere')}</small></span>${enabled}</label>${stats}</div>
<h2 class="section">${t('dns.block')}</h2>
<div class="card list">${categories}</div>
<h2 class="section">${t('dns.alwaysBlock')}</h2>
<div class="card list">${blocked}${addSite}</div>
<p class="hint">${t('dns.hint')}</p>`;
}

/** @param {DnsSettings} record */
function blockedOf(record) {
  return Array.isArray(record.blocked) ? record.blocked : [];
}

/** @type {View} */
export async function safeBrowsingView() {
  const back = feature('router') ? '#/router' : '#/home';
  const token = homeSession?.token ?? '';
  const savedAtStart = dnsSaves.saved;
  /** @type {DnsSettings} */
  let loaded;
  try {
    loaded = await home.dns(hs());
  } catch (failure) {
    if (refusedSession(failure)) throw failure;
    return dnsNotSwitchedOn(back);
  }
  if (!(loaded instanceof Object) || Array.isArray(loaded)) return dnsNotSwitchedOn(back);

  /**
   * The record a change is merged over: what was loaded, unless a save that may have
   * landed after the load has succeeded since.
   */
  const current = () =>
    dnsSaves.saved !== savedAtStart && dnsSaves.last && dnsSaves.token === token ? dnsSaves.last : loaded;

  /**
   * Queues a change of one field, worked out from the record it is merged over once
   * every earlier save has been answered.
   * @template {keyof DnsSettings} K
   * @param {K} field
   * @param {(record: DnsSettings) => DnsSettings[K]} change
   */
  const save = (field, change) => {
    dnsSaves.queue = dnsSaves.queue.then(async () => {
      const base = current();
      const record = { ...base, [field]: change(base) };
      try {
        await home.setDns(hs(), record);
        dnsSaves.last = record;
        dnsSaves.token = token;
        dnsSaves.saved += 1;
        toast(t('dns.saved'));
      } catch (failure) {
        handleError(failure);
      }
      // A late answer must not redraw a screen the customer has moved on to.
      if (showingDns()) redrawKeepingPlace();
    });
  };

  return {
    html: page({ title: t('dns.title'), back, body: dnsBody(loaded) }),
    mount(root) {
      const enabled = find(root, '#dns-enabled', HTMLInputElement);
      const categorySwitches = findAll(root, '[data-category]', HTMLInputElement);
      enabled.addEventListener('change', () => {
        const on = enabled.checked;
        for (const categorySwitch of categorySwitches) categorySwitch.disabled = !on;
        save('enabled', () => on);
      });
      for (const categorySwitch of categorySwitches) {
        categorySwitch.addEventListener('change', () => {
          const key = String(categorySwitch.dataset.category);
          const on = categorySwitch.checked;
          save('categories', (record) => ({ ...record.categories, [key]: on }));
        });
      }
      const shown = Array.isArray(loaded.blocked) ? loaded.blocked : [];
      for (const button of findAll(root, '[data-unblock]', HTMLButtonElement)) {
        button.addEventListener('click', () => {
          const site = shown[Number(button.dataset.unblock)];
          save('blocked', (record) => blockedOf(record).filter((entry) => entry !== site));
        });
      }
      const form = find(root, '#add-site', HTMLFormElement);
      const input = find(form, '#site', HTMLInputElement);
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        const site = normaliseSite(input.value);
        if (!siteValid(site)) {
          toast(t('dns.enterSite', { example: EXAMPLE_SITE }), 'bad');
          return;
        }
        if (blockedOf(current()).includes(site)) return;
        // The site goes into the list on screen with the redraw; the field is free
        // for the next one at once.
        input.value = '';
        save('blocked', (record) => {
          const blocked = blockedOf(record);
          return blocked.includes(site) ? blocked : [...blocked, site];
        });
      });
    },
  };
}
