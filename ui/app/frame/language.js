// The page's language: the one it starts in, and the "English | Kiswahili" choice of
// the provider and Help screens, which the page keeps and redraws the screen in, in
// place, with what the customer typed, their focus and scroll kept.
import { catalogueOf } from '../language/catalogues.js';
import { currentLanguage, t, useLanguage } from '../language/messages.js';
import { isLanguage, startingLanguage } from '../language/starting-language.js';
import { chosenLanguage, keepLanguageChoice } from '../state/language.js';
import { html } from '../lib/markup.js';
import { findAll } from '../lib/dom.js';
import { redraw } from './navigation.js';

/** @typedef {import('../language/messages.js').Language} Language */

/**
 * Each language by its own name: a customer looks for the one they read.
 * @type {[Language, string][]}
 */
const CHOICES = [
  ['en', 'English'],
  ['sw', 'Kiswahili'],
];

/**
 * Speaks `language` from now on: its catalogue, the document's language and title.
 * A catalogue that cannot be loaded leaves the page in English.
 * @param {Language} language
 */
async function speak(language) {
  let spoken = language;
  try {
    useLanguage(language, await catalogueOf(language));
  } catch {
    spoken = 'en';
    useLanguage('en', await catalogueOf('en'));
  }
  document.documentElement.lang = spoken;
  document.title = t('page.title');
}

/** The language the page starts in: the customer's choice, else the system's. */
export function startLanguage() {
  return speak(startingLanguage(chosenLanguage(), navigator.languages));
}

/**
 * Keeps the customer's choice and redraws the screen in it.
 * @param {Language} language
 */
export async function chooseLanguage(language) {
  keepLanguageChoice(language);
  if (language === currentLanguage()) return;
  await speak(language);
  await redraw();
}

export function languageChoice() {
  const choices = CHOICES.map(
    ([language, name]) =>
      html`<button type="button" class="btn link" lang="${language}" data-language="${language}" aria-pressed="${
        language === currentLanguage() ? 'true' : 'false'
      }">${name}</button>`,
  );
  return html`<div class="language" role="group" aria-label="${t('language.choice')}">${choices[0]}<span aria-hidden="true">|</span>${choices[1]}</div>`;
}

/** @param {ParentNode} root */
export function mountLanguageChoice(root) {
  for (const button of findAll(root, '.language button[data-language]', HTMLButtonElement)) {
    button.addEventListener('click', () => {
      const language = button.dataset.language;
      if (isLanguage(language)) chooseLanguage(language);
    });
  }
}
