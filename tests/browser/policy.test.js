import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile, settle } from './support/app-page.js';
import { ACME } from '../support/fixtures.js';

const suite = suiteForFile();

test('the content security policy keeps inline scripts and handlers from running', async () => {
  const { page, outsideRequests, pageErrors } = await suite.open({ storage: { provider: ACME }, hash: '#/help' });
  const policy = (await page.request.get(`${suite.origin}/`)).headers()['content-security-policy'];
  assert.match(policy, /(^|; )script-src 'self'(;|$)/);

  const outcome = await page.evaluate(async () => {
    const violations = [];
    document.addEventListener('securitypolicyviolation', (event) => violations.push(event.violatedDirective));
    const script = document.createElement('script');
    script.textContent = 'window.inlineRan = true';
    document.body.append(script);
    const holder = document.createElement('div');
    holder.innerHTML = '<img src="data:," onload="window.handlerRan = true" onerror="window.handlerRan = true">';
    document.body.append(holder);
    await new Promise((resolve) => setTimeout(resolve, 100));
    return { inlineRan: 'inlineRan' in window, handlerRan: 'handlerRan' in window, blocked: violations.length > 0 };
  });
  assert.deepEqual(outcome, { inlineRan: false, handlerRan: false, blocked: true });
  await settle(page);
  assert.deepEqual(outsideRequests, [], 'the page asks nothing of other hosts, the service API origin included');
  assert.deepEqual(pageErrors, []);
});
