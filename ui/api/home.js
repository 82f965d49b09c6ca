// The home-internet operations: one call of `request` each, with its method, path and
// credentials. Sign-in calls take the provider code; the rest take the home credentials.
import { createRouterOperations } from './home-router.js';

/** @typedef {import('./request.js').Request} Request */
/** @typedef {import('./request.js').Credentials} Credentials */
/**
 * @typedef {import('./home-records.js').HomeCodeRequest} HomeCodeRequest
 * @typedef {import('./home-records.js').HomeSignIn} HomeSignIn
 * @typedef {import('./home-records.js').PortalConfig} PortalConfig
 * @typedef {import('./home-records.js').Subscriber} Subscriber
 * @typedef {import('./home-records.js').Usage} Usage
 * @typedef {import('./home-records.js').Payment} Payment
 * @typedef {import('./home-records.js').Plan} Plan
 * @typedef {import('./home-records.js').PlanChange} PlanChange
 * @typedef {import('./home-records.js').Renewal} Renewal
 * @typedef {import('./home-records.js').Ticket} Ticket
 */

/**
 * The `home` table over the given request; the router's operations come last.
 * @param {Request} request
 */
export function createHomeOperations(request) {
  return {
    /**
     * @param {string} tenant
     * @param {string} accountRef
     * @returns {Promise<HomeCodeRequest>}
     */
    requestCode: (tenant, accountRef) =>
      request('POST', '/api/auth/subscriber/otp/request', {
        tenant,
        body: { tenantCode: tenant, accountRef },
      }),
    /**
     * @param {string} tenant
     * @param {string} accountRef
     * @param {string} code
     * @returns {Promise<HomeSignIn>}
     */
    verifyCode: (tenant, accountRef, code) =>
      request('POST', '/api/auth/subscriber/otp/verify', {
        tenant,
        body: { tenantCode: tenant, accountRef, code },
      }),
    /** @param {Credentials} s @returns {Promise<PortalConfig>} */
    config: (s) => request('GET', '/api/portal/config', s),
    /** @param {Credentials} s @returns {Promise<Subscriber>} */
    me: (s) => request('GET', '/api/portal/me', s),
    /** @param {Credentials} s @returns {Promise<Usage>} */
    usage: (s) => request('GET', '/api/portal/usage', s),
    /** @param {Credentials} s @returns {Promise<Payment[]>} */
    payments: (s) => request('GET', '/api/portal/payments', s),
    /** @param {Credentials} s @returns {Promise<Plan[]>} */
    plans: (s) => request('GET', '/api/portal/plans', s),
    /** @param {Credentials} s @param {string} planId @returns {Promise<PlanChange>} */
    upgrade: (s, planId) => request('POST', `/api/portal/upgrade/${encodeURIComponent(planId)}`, s),
    /**
     * @param {Credentials} s
     * @param {string} phone international form, 254…
     * @param {number} amount whole KES
     * @returns {Promise<Renewal>}
     */
    pay: (s, phone, amount) => request('POST', '/api/portal/pay', { ...s, body: { phone, amount } }),
    /** @param {Credentials} s @returns {Promise<null>} */
    redial: (s) => request('POST', '/api/portal/redial', s),
    /** @param {Credentials} s @returns {Promise<Ticket[]>} */
    tickets: (s) => request('GET', '/api/portal/tickets', s),
    /**
     * @param {Credentials} s
     * @param {string} subject
     * @param {string} description
     * @param {string} category
     * @returns {Promise<Ticket>}
     */
    newTicket: (s, subject, description, category) =>
      request('POST', '/api/portal/tickets', { ...s, body: { subject, description, category } }),
    ...createRouterOperations(request),
  };
}
