// Accessibility audit of the page as it stands, with axe-core. The page runs under
// its real content-security policy, so the audit script is evaluated through the
// browser's debugging channel rather than added as a script element.

import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';

const axeSource = readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/**
 * Runs axe-core on the whole document and returns the serious and critical
 * violations, each as "rule: target, target" for a readable failure message.
 * @param {import('playwright-core').Page} page
 * @returns {Promise<string[]>}
 */
export async function seriousViolations(page) {
  const installed = await page.evaluate(() => 'axe' in window);
  if (!installed) await page.evaluate(await axeSource);
  const violations = await page.evaluate(async () => {
    // @ts-ignore axe is the global the audit script installs
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((/** @type {any} */ violation) => ({
      id: violation.id,
      impact: violation.impact,
      targets: violation.nodes.map((/** @type {any} */ node) => node.target.join(' ')),
    }));
  });
  return violations
    .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
    .map((violation) => `${violation.id}: ${violation.targets.join(', ')}`);
}

/**
 * Audits the current screen in the light and the dark colour scheme.
 * @param {import('playwright-core').Page} page
 * @returns {Promise<Record<'light' | 'dark', string[]>>}
 */
export async function auditBothSchemes(page) {
  await page.emulateMedia({ colorScheme: 'light' });
  const light = await seriousViolations(page);
  await page.emulateMedia({ colorScheme: 'dark' });
  const dark = await seriousViolations(page);
  await page.emulateMedia({ colorScheme: null });
  return { light, dark };
}
