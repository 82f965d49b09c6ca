// The language the customer chose, kept with the page's other items. It belongs to
// the customer at this computer, not to a provider or a session: no sign-out, refused
// token or provider change forgets it.
import { store } from './store.js';
import { isLanguage } from '../language/starting-language.js';

/** @returns {import('../language/messages.js').Language | null} */
export function chosenLanguage() {
  const stored = store.get('language');
  return isLanguage(stored) ? stored : null;
}

/** @param {import('../language/messages.js').Language} language */
export function keepLanguageChoice(language) {
  store.set('language', language);
}
