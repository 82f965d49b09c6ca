// The problem report screen (route `ticket`).
import { home } from '../service.js';
import { hs } from '../state/sessions.js';
import { html } from '../lib/markup.js';
import { find, findAll } from '../lib/dom.js';
import { page } from '../frame/page.js';
import { busy } from '../frame/busy.js';
import { toast } from '../frame/toast.js';
import { go, rememberScreen } from '../frame/navigation.js';

/** @typedef {import('../frame/navigation.js').View} View */

/**
 * The choices of the report form, in order. The value only tells the choices apart;
 * the label goes as the subject.
 */
export const REPORT_KINDS = [
  { value: 'NO_INTERNET', label: 'No internet', category: 'TECHNICAL_SUPPORT' },
  { value: 'SLOW', label: 'Internet is slow', category: 'TECHNICAL_SUPPORT' },
  { value: 'PAYMENT', label: 'Payment not showing', category: 'BILLING' },
  { value: 'OTHER', label: 'Something else', category: 'GENERAL_INQUIRY' },
];

/**
 * The form opens on the first kind, or on the kind and text another screen filled in
 * (a payment not confirmed), for the customer to send or change.
 * @type {View}
 */
export async function reportView(params) {
  const wanted = REPORT_KINDS.find((kind) => kind.value === params.get('kind')) ?? REPORT_KINDS[0];
  const choices = REPORT_KINDS.map(
    (kind) =>
      html`<label><input type="radio" name="kind" value="${kind.value}"${kind === wanted && html` checked`}>${kind.label}</label>`,
  );
  const details = html`<label class="field">Tell us more<textarea name="desc" rows="4" placeholder="When did it start? Which lights are on the router?">${
    params.get('text') ?? ''
  }</textarea></label>`;
  return {
    html: page({
      title: 'Report a problem',
      back: '#/help',
      body: html`<form id="tf" class="card stack"><fieldset class="choices"><legend>What's wrong?</legend>${choices}</fieldset>${details}<button class="btn" type="submit">Send</button></form><p class="hint">Your provider sees your account and router details, so you don't need to add them.</p>`,
    }),
    mount(root) {
      const form = find(root, '#tf', HTMLFormElement);
      const button = find(form, 'button[type="submit"]', HTMLButtonElement);
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        const chosen = findAll(form, 'input[name="kind"]:checked', HTMLInputElement)[0];
        const kind = REPORT_KINDS.find((entry) => entry.value === chosen?.value) ?? REPORT_KINDS[0];
        const description = find(form, 'textarea[name="desc"]', HTMLTextAreaElement).value.trim();
        const shown = rememberScreen();
        busy(button, async () => {
          const created = await home.newTicket(hs(), kind.label, description || kind.label, kind.category);
          if (!shown()) return;
          toast(`Sent. Your reference is ${created?.ticketNumber || 'on the Help screen'}.`);
          go('#/help');
        });
      });
    },
  };
}
