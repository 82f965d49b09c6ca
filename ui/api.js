// The service client: request envelope and transport, provider resolution, endpoints.
import { demoFetch } from './demo.js';

// Settings of the service client. The host's relay reaches the same origin: both are
// set in the CMake project, and a test keeps this copy equal to it.
export const API_HOST = 'https://api.zarvion.net';
const PORTAL_PARENT_DOMAINS = ['zarvion.net', 'zarvion.co.ke'];

export const DEMO_CODE = 'DEMO';

export const DEFAULT_MESSAGE = 'Something went wrong. Please try again.';
const OFFLINE_MESSAGE = 'You are offline. Check your connection and try again.';
const UNREACHABLE_MESSAGE = "We couldn't reach your provider. Check your connection and try again.";
export const SIGN_IN_AGAIN_MESSAGE = 'Please sign in again.';
const NOT_AVAILABLE_MESSAGE = 'Not available.';
const EMPTY_PROVIDER_MESSAGE = "Enter your provider's code or web address.";
const UNKNOWN_PROVIDER_MESSAGE = "We couldn't find that provider. Check the code or web address on your bill or SMS.";

/**
 * @typedef {object} RequestOptions
 * @property {unknown} [body] JSON value; null is sent as the text "null"
 * @property {string} [token] bearer token
 * @property {string} [tenant] provider code; "DEMO" keeps the call inside the page
 */

/**
 * Session credentials as the page's state hands them to the endpoint tables.
 * @typedef {object} Credentials
 * @property {string} [token]
 * @property {string} [tenant]
 */

/**
 * What every transport resolves with.
 * @typedef {object} Answer
 * @property {number} status
 * @property {string} body
 */

/**
 * @typedef {object} Bridge
 * @property {{call: (command: string, args: unknown) => Promise<Answer>}} commands
 */

/**
 * What the service client works with, each part given for tests and otherwise the
 * page's own: the host's bridge (present inside the native host, which installs it
 * before any script runs, so one look at creation decides the transport), the
 * same-origin transport, whether the web view believes it is online, and the demo
 * provider.
 * @typedef {object} ServiceWorld
 * @property {Bridge} [bridge]
 * @property {(address: string, init: RequestInit) => Promise<{status: number, text: () => Promise<string>}>} [fetch]
 * @property {() => boolean} [online]
 * @property {(method: string, path: string, body?: unknown, token?: string) => Promise<Answer>} [demo]
 */

export class ApiError extends Error {
  /**
   * @param {number} status HTTP status, 0 when no answer was obtained
   * @param {string} [message] text for the customer
   * @param {string} [token] the bearer token the refused request carried
   */
  constructor(status, message, token) {
    super(message || DEFAULT_MESSAGE);
    this.name = 'ApiError';
    /** @type {number} */
    this.status = status;
    // Only answers carry a token, so that a refusal signs out exactly the session it names.
    if (token) this.token = token;
  }
}

/**
 * @param {unknown} value
 * @returns {value is Record<string, unknown>}
 */
function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * Empty or malformed answers carry no value rather than an error: a 204 is a success.
 * @param {unknown} text
 * @returns {unknown}
 */
function parseAnswer(text) {
  if (typeof text !== 'string' || text === '') return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

/**
 * @param {RequestOptions} options
 * @returns {Record<string, string>}
 */
function requestHeaders({ body, token, tenant }) {
  /** @type {Record<string, string>} */
  const headers = { Accept: 'application/json' };
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  if (token) headers.Authorization = `Bearer ${token}`;
  if (tenant) headers['X-Tenant-Code'] = tenant;
  return headers;
}

/**
 * @typedef {object} DirectoryEntry
 * @property {string} tenantCode
 * @property {string} companyName
 */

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

function unknownProvider() {
  return new ApiError(404, UNKNOWN_PROVIDER_MESSAGE);
}

/**
 * @param {unknown} error
 * @param {number[]} statuses
 */
function failedWith(error, statuses) {
  return error instanceof ApiError && statuses.includes(error.status);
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

// Service records, as the screens read them. Date-times are zone-less East Africa Time
// texts ("2024-05-01T14:30:00"); money is in currency units, volumes in bytes, speeds in Mbps.

/**
 * @typedef {object} Message
 * @property {string} message
 */

/**
 * @typedef {object} HomeCodeRequest
 * @property {string} message
 * @property {string} [maskedPhone] absent when the platform did not say where the code went
 * @property {boolean} sent
 * @property {number} expiresInMinutes
 */

/**
 * @typedef {object} HomeSignIn
 * @property {string} token
 * @property {string} username
 * @property {string} fullName
 * @property {string} tenantCode
 * @property {string} companyName
 * @property {number} expiresInDays
 */

/**
 * @typedef {object} PortalConfig
 * @property {Record<string, boolean>} features
 * @property {string} supportPhone
 * @property {string} supportEmail
 * @property {string} tenantCode
 * @property {string} username
 * @property {string} fullName
 */

/**
 * @typedef {object} Subscriber
 * @property {string} id
 * @property {string} username
 * @property {string} fullName
 * @property {string} phone
 * @property {string} status
 * @property {string} planName
 * @property {string} planId
 * @property {string} subscriptionStatus
 * @property {string} subscriptionStart
 * @property {string} subscriptionEnd
 * @property {number} price
 * @property {number} speedDownload
 * @property {number} speedUpload
 * @property {number} lastPaymentAmount
 * @property {string} lastPaymentDate
 * @property {string} lastPaymentRef
 */

/**
 * @typedef {object} Connection
 * @property {string} start
 * @property {string | null} stop null while still connected
 * @property {number} durationSeconds
 * @property {number} bytesIn
 * @property {number} bytesOut
 * @property {string} ipAddress
 */

/**
 * @typedef {object} Usage
 * @property {string} cycleStart
 * @property {string} cycleEnd
 * @property {number} bytesUsed
 * @property {number | null} bytesAllowed null for a plan without a cap
 * @property {number} secondsOnline
 * @property {boolean} currentlyOnline
 * @property {Connection[]} recentSessions newest first
 */

/**
 * @typedef {object} Payment
 * @property {string} id
 * @property {string} provider
 * @property {string} ref
 * @property {number} amount
 * @property {string} currency
 * @property {string} method
 * @property {string} status
 * @property {string} date
 */

/**
 * @typedef {object} Plan
 * @property {string} id
 * @property {string} planName
 * @property {number} price
 * @property {string} currency
 * @property {number} validityValue
 * @property {string} validityUnit
 * @property {number} speedDownload
 * @property {number} speedUpload
 */

/**
 * @typedef {object} PlanChange
 * @property {string} planName
 * @property {boolean} coaSent
 */

/**
 * @typedef {object} Renewal
 * @property {string} checkoutRequestId
 * @property {string} message
 * @property {string} phone
 * @property {number} amount
 */

/**
 * @typedef {object} Ticket
 * @property {string} id
 * @property {string} ticketNumber
 * @property {string} subject
 * @property {string} [description]
 * @property {string} status
 * @property {string} category
 * @property {string} createdAt
 * @property {string} [resolvedAt]
 */

/**
 * @typedef {object} Router
 * @property {string} name
 * @property {string} model
 * @property {string} status
 * @property {string} lastSeenAt
 * @property {number} [rxPowerDbm]
 * @property {string} signal "good", "weak", "bad" or "unknown"
 * @property {boolean} canReboot
 * @property {boolean} canChangeWifi
 * @property {boolean} canListClients
 * @property {boolean} canSpeedTest
 * @property {boolean} canReadSignal
 */

/**
 * @typedef {object} RouterSignal
 * @property {number} rxPowerDbm
 * @property {number} txPowerDbm
 * @property {string} signal
 */

/**
 * @typedef {object} WifiNetwork
 * @property {string} ssid
 * @property {boolean} enabled
 * @property {string} band
 */

/**
 * @typedef {object} Device
 * @property {string | null} name
 * @property {string} mac
 * @property {string} ip
 * @property {'wifi' | 'cable'} connection
 * @property {boolean} active
 */

/**
 * @typedef {object} ConnectedDevices
 * @property {boolean} fresh
 * @property {Device[]} clients
 */

/**
 * @typedef {object} SpeedTestState
 * @property {boolean} done
 * @property {string} state
 * @property {number | null} [mbps]
 * @property {number | null} [downloadMbps] read when mbps is missing
 * @property {string | null} [error]
 */

/**
 * @typedef {object} DnsSettings
 * @property {boolean} enabled
 * @property {Record<string, boolean>} categories adult, gambling, malware, ads, social, streaming
 * @property {string[]} blocked
 * @property {string[]} allowed
 * @property {{blockedToday: number, queriesToday: number}} stats
 */

/**
 * @typedef {object} HotspotSignIn
 * @property {string} token
 * @property {string} phone
 * @property {string} scope
 * @property {number} expiresInDays
 */

/**
 * @typedef {object} HotspotOffer
 * @property {string} id
 * @property {string} planName
 * @property {number} price
 * @property {string} currency
 * @property {number} validityValue
 * @property {string} validityUnit
 * @property {number} maxDevices
 * @property {boolean} [isTrial]
 * @property {number} [dataLimit]
 */

/**
 * @typedef {object} Purchase
 * @property {boolean} success
 * @property {string} message
 * @property {string} checkoutRequestId
 * @property {string} [claimToken] for a customer who is not signed in
 * @property {string} planName
 */

/**
 * @typedef {object} HotspotAccount
 * @property {string} phone
 * @property {string | null} name
 * @property {string} scope
 * @property {number} purchaseCount
 */

/**
 * @typedef {object} BundleDevice
 * @property {string} mac
 * @property {string} [label]
 * @property {boolean} online
 * @property {boolean} thisDevice
 */

/**
 * @typedef {object} Bundle
 * @property {string} id
 * @property {string} code
 * @property {string} planName
 * @property {string} state "ACTIVE", "PAUSED", "UP_NEXT" or "NOT_STARTED"
 * @property {string} [expiresAt]
 * @property {string} [useBy]
 * @property {number} maxDevices
 * @property {BundleDevice[]} devices
 */

/**
 * @typedef {object} Receipt
 * @property {string} purchasedAt
 * @property {string} planName
 * @property {number} amount
 * @property {string} receipt
 */

/**
 * @typedef {object} Receipts
 * @property {Receipt[]} content
 */

/**
 * @typedef {object} VoucherResult
 * @property {boolean} added
 */

/**
 * A service client over the world it is given.
 * @param {ServiceWorld} [world]
 */
export function createServiceClient({
  bridge = /** @type {{kivaroHost?: Bridge}} */ (globalThis).kivaroHost,
  fetch = (address, init) => globalThis.fetch(address, init),
  online = () => globalThis.navigator?.onLine !== false,
  demo = demoFetch,
} = {}) {
  /**
   * @param {string} method
   * @param {string} path
   * @param {Record<string, string>} headers
   * @param {string | null} bodyText
   * @returns {Promise<Answer>}
   */
  async function sameOriginFetch(method, path, headers, bodyText) {
    /** @type {RequestInit} */
    const init = { method, headers };
    if (bodyText !== null) init.body = bodyText;
    const response = await fetch(`/api${path}`, init);
    return { status: response.status, body: await response.text() };
  }

  /**
   * @param {string} method
   * @param {string} path
   * @param {RequestOptions} options
   * @returns {Promise<Answer>}
   */
  async function send(method, path, options) {
    const headers = requestHeaders(options);
    const bodyText = options.body === undefined ? null : JSON.stringify(options.body);
    if (options.tenant === DEMO_CODE) return demo(method, path, options.body, options.token);
    if (bridge?.commands) {
      return bridge.commands.call('api', { method, path, headers, body: bodyText });
    }
    return sameOriginFetch(method, path, headers, bodyText);
  }

  /**
   * Sends the request over the transport that applies.
   * @param {string} method
   * @param {string} path
   * @param {RequestOptions} options
   * @returns {Promise<Answer | null>} null when no answer was obtained: the transport
   *   failed, or what it gave back carries no status
   */
  async function answerTo(method, path, options) {
    try {
      const answer = await send(method, path, options);
      // Read here, so that an answer of the wrong make fails as no answer at all.
      return Number.isInteger(answer?.status) ? { status: answer.status, body: answer.body } : null;
    } catch {
      return null;
    }
  }

  /**
   * The one way the page talks to the service API.
   * @param {'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE'} method
   * @param {string} path service path beginning with "/api/", query already encoded
   * @param {RequestOptions} [options]
   * @returns {Promise<any>} the envelope's data, or the whole answer when it has no envelope
   */
  async function request(method, path, options = {}) {
    const answer = await answerTo(method, path, options);
    if (answer === null) throw new ApiError(0, online() ? UNREACHABLE_MESSAGE : OFFLINE_MESSAGE);
    const { status } = answer;
    const value = parseAnswer(answer.body);
    const message = isRecord(value) && typeof value.message === 'string' ? value.message : '';
    if (status === 401) throw new ApiError(401, SIGN_IN_AGAIN_MESSAGE, options.token);
    if (status < 200 || status >= 300 || (isRecord(value) && value.success === false)) {
      const fallback = status === 404 ? NOT_AVAILABLE_MESSAGE : DEFAULT_MESSAGE;
      throw new ApiError(status, message || fallback, options.token);
    }
    if (isRecord(value) && 'success' in value && 'data' in value) return value.data;
    return value;
  }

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
    if (text === '') throw new ApiError(400, EMPTY_PROVIDER_MESSAGE);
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
    // A success without a usable record names no provider.
    if (!isRecord(info) || typeof info.tenantCode !== 'string' || info.tenantCode === '') {
      throw unknownProvider();
    }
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

  /**
   * Home-internet operations. Sign-in calls take the provider code; the rest take the
   * home credentials.
   */
  const home = {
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
    /** @param {Credentials} s @returns {Promise<Router>} */
    router: (s) => request('GET', '/api/portal/router', s),
    /** @param {Credentials} s @returns {Promise<RouterSignal>} */
    routerSignal: (s) => request('GET', '/api/portal/router/signal', s),
    /** @param {Credentials} s @returns {Promise<WifiNetwork[]>} */
    routerWifi: (s) => request('GET', '/api/portal/router/wifi', s),
    /**
     * @param {Credentials} s
     * @param {string} ssid
     * @param {string} password
     * @returns {Promise<Message>}
     */
    setRouterWifi: (s, ssid, password) =>
      request('POST', '/api/portal/router/wifi', { ...s, body: { ssid, password } }),
    /** @param {Credentials} s @returns {Promise<ConnectedDevices>} */
    routerClients: (s) => request('GET', '/api/portal/router/clients', s),
    /** @param {Credentials} s @returns {Promise<Message>} */
    reboot: (s) => request('POST', '/api/portal/router/reboot', s),
    /** @param {Credentials} s @returns {Promise<Message>} */
    startSpeedTest: (s) => request('POST', '/api/portal/router/speedtest', s),
    /** @param {Credentials} s @returns {Promise<SpeedTestState>} */
    speedTest: (s) => request('GET', '/api/portal/router/speedtest', s),
    /** @param {Credentials} s @returns {Promise<DnsSettings>} */
    dns: (s) => request('GET', '/api/portal/dns', s),
    /** @param {Credentials} s @param {DnsSettings} settings @returns {Promise<DnsSettings>} */
    setDns: (s, settings) => request('PUT', '/api/portal/dns', { ...s, body: settings }),
  };

  /**
   * Hotspot Wi-Fi operations. Public calls take the provider code; account calls take the
   * Wi-Fi credentials.
   */
  const hotspot = {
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
  return { request, providerDirectory, resolveProvider, providerInfo, home, hotspot };
}

/** The page's own service client. */
export const { request, providerDirectory, resolveProvider, providerInfo, home, hotspot } = createServiceClient();
