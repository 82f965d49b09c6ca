// The plan change screen (route `plans`).
import { home, listToDraw, recordToDraw } from '../service.js';
import { hs } from '../state/sessions.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { money, period } from '../lib/formats.js';
import { findAll } from '../lib/dom.js';
import { page } from '../frame/page.js';
import { confirmSheet } from '../frame/sheet.js';
import { busy } from '../frame/busy.js';
import { toast } from '../frame/toast.js';
import { go, rememberScreen } from '../frame/navigation.js';

/** @typedef {import('../frame/navigation.js').View} View */
/** @typedef {import('../service.js').Plan} Plan */

/** @param {Plan} plan */
export function planTerms(plan) {
  return t('plans.terms', {
    price: money(plan.price, plan.currency),
    period: period(plan.validityValue || 30, plan.validityUnit),
  });
}

/** @type {View} */
export async function plansView() {
  const credentials = hs();
  const [me, plans] = await Promise.all([
    home.me(credentials).then(recordToDraw),
    home.plans(credentials).then(listToDraw),
  ]);
  const rows = plans.map(
    (plan, index) =>
      html`<div class="row"><span class="grow"><b>${plan.planName}</b><small>${planTerms(plan)}</small></span>${
        plan.id === me.planId
          ? html`<span class="tag">${t('plans.current')}</span>`
          : html`<button type="button" class="btn small" data-plan="${index}">${t('plans.switch')}</button>`
      }</div>`,
  );
  const body = html`<div class="card list">${rows}</div>
<p class="hint">${t('plans.hint')}</p>`;

  return {
    html: page({ title: t('plans.title'), back: '#/home', body }),
    mount(root) {
      for (const button of findAll(root, 'button[data-plan]', HTMLButtonElement)) {
        const plan = plans[Number(button.dataset.plan)];
        button.addEventListener('click', async () => {
          const shown = rememberScreen();
          const confirmed = await confirmSheet(
            t('plans.switchTitle', { plan: plan.planName }),
            t('plans.switchText'),
            t('plans.switch'),
          );
          if (!confirmed) return;
          await busy(button, async () => {
            await home.upgrade(hs(), plan.id);
            if (!shown()) return;
            toast(t('plans.switched', { plan: plan.planName }));
            go('#/home');
          });
        });
      }
    },
  };
}
