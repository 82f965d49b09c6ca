// The hotspot Wi-Fi operations: one call of `request` each. Public calls take the
// provider code; account calls take the Wi-Fi credentials.

/** @typedef {import('./request.js').Request} Request */
/** @typedef {import('./request.js').Credentials} Credentials */
/**
 * @typedef {import('./home-records.js').Message} Message
 * @typedef {import('./hotspot-records.js').HotspotSignIn} HotspotSignIn
 * @typedef {import('./hotspot-records.js').HotspotOffer} HotspotOffer
 * @typedef {import('./hotspot-records.js').Purchase} Purchase
 * @typedef {import('./hotspot-records.js').HotspotAccount} HotspotAccount
 * @typedef {import('./hotspot-records.js').Bundle} Bundle
 * @typedef {import('./hotspot-records.js').Receipts} Receipts
 * @typedef {import('./hotspot-records.js').VoucherResult} VoucherResult
 */

/**
 * The `hotspot` table over the given request.
 * @param {Request} request
 */
export function createHotspotOperations(request) {
  return {
    /** @param {string} tenant @param {string} phone @returns {Promise<Message>} */
    requestCode: (tenant, phone) =>
      request('POST', '/api/public/hotspot/account/otp/request', { tenant, body: { phone } }),
    /**
     * @param {string} tenant
     * @param {string} phone
     * @param {string} code
     * @returns {Promise<HotspotSignIn>}
     */
    verifyCode: (tenant, phone, code) =>
      request('POST', '/api/public/hotspot/account/otp/verify', { tenant, body: { phone, code } }),
    /**
     * @param {string} tenant
     * @param {string} checkoutRequestId
     * @param {string} claimToken
     * @returns {Promise<HotspotSignIn>}
     */
    claim: (tenant, checkoutRequestId, claimToken) =>
      request('POST', '/api/public/hotspot/account/claim', {
        tenant,
        body: { checkoutRequestId, claimToken },
      }),
    /** @param {string} tenant @returns {Promise<HotspotOffer[]>} */
    catalogue: (tenant) => request('GET', '/api/public/hotspot-bundles', { tenant }),
    /**
     * @param {string} tenant
     * @param {string} planId
     * @param {string} phone international form, 254…
     * @returns {Promise<Purchase>}
     */
    buy: (tenant, planId, phone) =>
      request('POST', '/api/public/payments/mpesa/stk-push-hotspot', {
        tenant,
        body: { tenantCode: tenant, planId, phone, voucherOnly: true },
      }),
    /** @param {Credentials} s @returns {Promise<HotspotAccount>} */
    me: (s) => request('GET', '/api/hotspot-account/me', s),
    /** @param {Credentials} s @returns {Promise<Bundle[]>} */
    bundles: (s) => request('GET', '/api/hotspot-account/bundles', s),
    /** @param {Credentials} s @returns {Promise<Receipts>} */
    purchases: (s) => request('GET', '/api/hotspot-account/purchases?size=10', s),
    /** @param {Credentials} s @param {string} code @returns {Promise<VoucherResult>} */
    redeem: (s, code) => request('POST', '/api/hotspot-account/vouchers/claim', { ...s, body: { code } }),
  };
}
