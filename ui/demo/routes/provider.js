// The demo's public provider routes: its tenant information and no directory.
import { fail, ok } from '../answers.js';
import { SUPPORT_EMAIL, SUPPORT_PHONE } from '../samples.js';

/** @typedef {import('../answers.js').Route} Route */

/** @returns {Record<string, Route>} */
export function providerRoutes() {
  return {
    'GET /api/public/tenant-info': () =>
      ok({
        tenantCode: 'DEMO',
        companyName: 'Sample Fibre',
        primaryColor: '#0E7490',
        contactPhone: SUPPORT_PHONE,
        contactEmail: SUPPORT_EMAIL,
        tagline: 'Demo provider · sample data',
      }),
    'GET /api/public/portal-directory': () => fail(404, 'Not available.'),
  };
}
