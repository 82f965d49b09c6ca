// What the renewal and purchase screens share while an M-Pesa payment is on its way:
// how often they look for it, and the cards they show meanwhile.
import { t } from '../language/messages.js';
import { html } from './markup.js';

export const PAYMENT_CHECK_MS = 4000;
export const PAYMENT_CHECKS = 30;

/** @param {string} line what to do on the phone */
export function checkYourPhoneCard(line) {
  return html`<div class="card center stack"><span class="spin big" aria-hidden="true"></span><b>${t('payment.checkPhone')}</b><p class="muted">${line}</p></div>`;
}

/**
 * @param {string} line what happens if the customer did pay
 * @param {import('./markup.js').Markup} [next] what to do meanwhile
 */
export function notSeenYetCard(line, next = html``) {
  return html`<div class="card center stack"><b>${t('payment.notSeenYet')}</b><p class="muted">${line}</p>${next}</div>`;
}
