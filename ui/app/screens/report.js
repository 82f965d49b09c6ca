// The problem report screen (route `ticket`).
import { home } from '../service.js';
import { hs } from '../state/sessions.js';
import { t } from '../language/messages.js';
import { html } from '../lib/markup.js';
import { find, findAll } from '../lib/dom.js';
import { page } from '../frame/page.js';
import { busy } from '../frame/busy.js';
import { toast } from '../frame/toast.js';
import { go, rememberScreen } from '../frame/navigation.js';

/** @typedef {import('../frame/navigation.js').View} View */

/**
 * The choices of the report form, in order. The value only tells the choices apart;
 * the label goes as the subject, in English whatever the page speaks, so that the
 * provider reads every report in one language; the words are what the customer reads.
 * @type {{value: string, label: string, words: import('../language/messages.js').MessageKey, category: string}[]}
 */
export const REPORT_KINDS = [
  { value: 'NO_INTERNET', label: 'No internet', words: 'report.noInternet', category: 'TECHNICAL_SUPPORT' },
  { value: 'SLOW', label: 'Internet is slow', words: 'report.slow', category: 'TECHNICAL_SUPPORT' },
  { value: 'PAYMENT', label: 'Payment not showing', words: 'report.payment', category: 'BILLING' },
  { value: 'OTHER', label: 'Something else', words: 'report.other', category: 'GENERAL_INQUIRY' },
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
      html`<label><input type="radio" name="kind" value="${kind.value}"${kind === wanted && html` checked`}>${t(kind.words)}</label>`,
  );
  const details = html`<label class="field">${t('report.more')}<textarea name="desc" rows="4" placeholder="${t(
    'report.morePlaceholder',
  )}">${params.get('text') ?? ''}</textarea></label>`;
  return {
    html: page({
      title: t('report.title'),
      back: '#/help',
      body: html`<form id="tf" class="card stack"><fieldset class="choices"><legend>${t('report.whatsWrong')}</legend>${choices}</fieldset>${details}<button class="btn" type="submit">${t(
        'report.send',
      )}</button></form><p class="hint">${t('report.hint')}</p>`,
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
          const reference = created?.ticketNumber;
          toast(reference ? t('report.sent', { reference }) : t('report.sentReferenceOnHelp'));
          go('#/help');
        });
      });
    },
  };
}
