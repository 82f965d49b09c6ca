// Provider resolution: the public directory, and what the customer typed (a code, a
// portal address or "demo") turned into the provider the page wears.
import { ApiError, failedWith } from './api-error.js';
import { providerOf } from './provider-record.js';
import { DEMO_CODE, PORTAL_PARENT_DOMAINS } from './settings.js';

/** @typedef {import('./request.js').Request} Request */
/** @typedef {import('./provider-record.js').Provider} Provider */

const EMPTY_PROVIDER_MESSAGE = "Enter your provider's code or web address.";
const UNKNOWN_PROVIDER_MESSAGE = "We couldn't find that provider. Check the code or web address on your bill or SMS.";

/**
 * @typedef {object} DirectoryEntry
 * @property {string} tenantCode
 * @property {string} companyName
 */

function unknownProvider() {
  return new ApiError(404, UNKNOWN_PROVIDER_MESSAGE, undefined, 'unknownProvider');
}

/**
 * A portal address of one label under a parent domain names its provider directly.
 * @param {string} name lower-case host name
 * @returns {string | null}
 */
function portalCode(name) {
  for (const parent of PORTAL_PARENT_DOMAINS) {
    const suffix = `.${parent}`;
    if (!name.endsWith(suffix)) continue;
    const label = name.slice(0, -suffix.length);
    if (/^[a-z0-9-]+$/.test(label)) return label.toUpperCase();
  }
  return null;
}

/**
 * The provider operations over the given request. All three calls are public: no token,
 * and a tenant only for the demo provider's information.
 * @param {Request} request
 */
export function createProviders(request) {
  /**
   * @param {string} [q]
   * @returns {Promise<DirectoryEntry[] | null>} null when the platform keeps no directory
   */
  async function providerDirectory(q) {
    try {
      return await request('GET', `/api/public/portal-directory?q=${encodeURIComponent(q ?? '')}`);
    } catch (error) {
      if (failedWith(error, [404, 403])) return null;
      throw error;
    }
  }

  /**
   * @param {string} name lower-case host name
   * @returns {Promise<string>}
   */
  async function lookUpDomain(name) {
    /** @type {unknown} */
    let code;
    try {
      code = await request('GET', `/api/public/tenant-by-domain?domain=${encodeURIComponent(name)}`);
    } catch (error) {
      if (failedWith(error, [0])) throw error;
      throw unknownProvider();
    }
    if (typeof code !== 'string' || code === '') throw unknownProvider();
    return code;
  }

  /**
   * Turns what the customer typed (a code, a portal address or "demo") into a provider.
   * @param {unknown} input
   * @returns {Promise<Provider>}
   */
  async function resolveProvider(input) {
    const text = String(input ?? '').trim();
    if (text === '') throw new ApiError(400, EMPTY_PROVIDER_MESSAGE, undefined, 'emptyProvider');
    if (text.toUpperCase() === DEMO_CODE) return providerInfo(DEMO_CODE);
    const name = text
      .replace(/^https?:\/\//i, '')
      .split('/')[0]
      .toLowerCase();
    if (!name.includes('.')) return providerInfo(name.toUpperCase());
    return providerInfo(portalCode(name) ?? (await lookUpDomain(name)));
  }

  /**
   * @param {string} code
   * @returns {Promise<Provider>}
   */
  async function providerInfo(code) {
    /** @type {unknown} */
    let info;
    try {
      const options = code === DEMO_CODE ? { tenant: DEMO_CODE } : {};
      info = await request('GET', `/api/public/tenant-info?tenantCode=${encodeURIComponent(code)}`, options);
    } catch (error) {
      if (failedWith(error, [404, 400, 500])) throw unknownProvider();
      throw error;
    }
    const provider = providerOf(info);
    if (!provider) throw unknownProvider();
    return provider;
  }

  return { providerDirectory, resolveProvider, providerInfo };
}
