// Each language's catalogue. English is part of the page's script; Kiswahili ships as
// a script of its own (kiswahili.js), loaded the first time it is spoken.
import { english } from './english.js';

/**
 * @param {import('./messages.js').Language} language
 * @returns {Promise<import('./messages.js').Catalogue>}
 */
export async function catalogueOf(language) {
  if (language === 'en') return english;
  const { kiswahili } = await import('../../kiswahili/main.js');
  return kiswahili;
}
