// The Provider record the page wears, made from the tenant information the service
// API sends.
import { isRecord } from './envelope.js';
import { API_HOST } from './settings.js';

/**
 * The tenant information as the service API sends it.
 * @typedef {object} TenantInfo
 * @property {string} tenantCode
 * @property {string} [companyName]
 * @property {string} [logoUrl]
 * @property {string} [primaryColor]
 * @property {string} [contactPhone]
 * @property {string} [contactEmail]
 * @property {string} [tagline]
 */

/**
 * The chosen provider, stored whole by the page.
 * @typedef {object} Provider
 * @property {string} code
 * @property {string} name
 * @property {string | null} logoUrl
 * @property {string} [color]
 * @property {string | null} phone
 * @property {string | null} email
 * @property {string | null} tagline
 */

/**
 * The logo rule: https addresses as they are, paths on the service API origin, nothing else.
 * @param {unknown} url
 * @returns {string | null}
 */
export function absolute(url) {
  if (typeof url !== 'string' || url === '') return null;
  if (url.startsWith('https://')) return url;
  if (url.startsWith('/')) return API_HOST + url;
  return null;
}

/**
 * The Provider record of a tenant information response.
 * @param {unknown} info
 * @returns {Provider | null} null for a success without a usable record, which names no provider
 */
export function providerOf(info) {
  if (!isRecord(info) || typeof info.tenantCode !== 'string' || info.tenantCode === '') return null;
  const tenant = /** @type {TenantInfo} */ (info);
  /** @type {Provider} */
  const provider = {
    code: tenant.tenantCode,
    name: tenant.companyName || tenant.tenantCode,
    logoUrl: absolute(tenant.logoUrl),
    phone: tenant.contactPhone || null,
    email: tenant.contactEmail || null,
    tagline: tenant.tagline || null,
  };
  if (tenant.primaryColor != null) provider.color = tenant.primaryColor;
  return provider;
}
