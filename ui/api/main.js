// The service client as the page ships it in api.js: its settings, its error type,
// the logo rule, the factory for tests and the page's own client.
import { createServiceClient, demoPayments, demoSpeedTests } from './client.js';

export { API_HOST, DEMO_CODE } from './settings.js';
export { ApiError, DEFAULT_MESSAGE } from './api-error.js';
export { SIGN_IN_AGAIN_MESSAGE } from './envelope.js';
export { absolute } from './provider-record.js';
export { createServiceClient };
export { demoPayments, demoSpeedTests };

/**
 * The types of the service client and the records of the service API, for the page's
 * type checks.
 * @typedef {import('./transport.js').RequestOptions} RequestOptions
 * @typedef {import('./transport.js').RawResponse} RawResponse
 * @typedef {import('./transport.js').Bridge} Bridge
 * @typedef {import('./request.js').Credentials} Credentials
 * @typedef {import('./client.js').ServiceWorld} ServiceWorld
 * @typedef {import('./providers.js').DirectoryEntry} DirectoryEntry
 * @typedef {import('./provider-record.js').TenantInfo} TenantInfo
 * @typedef {import('./provider-record.js').Provider} Provider
 * @typedef {import('./home-records.js').Message} Message
 * @typedef {import('./home-records.js').HomeCodeRequest} HomeCodeRequest
 * @typedef {import('./home-records.js').HomeSignIn} HomeSignIn
 * @typedef {import('./home-records.js').PortalConfig} PortalConfig
 * @typedef {import('./home-records.js').Subscriber} Subscriber
 * @typedef {import('./home-records.js').Connection} Connection
 * @typedef {import('./home-records.js').Usage} Usage
 * @typedef {import('./home-records.js').Payment} Payment
 * @typedef {import('./home-records.js').Plan} Plan
 * @typedef {import('./home-records.js').PlanChange} PlanChange
 * @typedef {import('./home-records.js').Renewal} Renewal
 * @typedef {import('./home-records.js').Ticket} Ticket
 * @typedef {import('./router-records.js').Router} Router
 * @typedef {import('./router-records.js').RouterSignal} RouterSignal
 * @typedef {import('./router-records.js').WifiNetwork} WifiNetwork
 * @typedef {import('./router-records.js').Device} Device
 * @typedef {import('./router-records.js').ConnectedDevices} ConnectedDevices
 * @typedef {import('./router-records.js').SpeedTestState} SpeedTestState
 * @typedef {import('./router-records.js').DnsSettings} DnsSettings
 * @typedef {import('./hotspot-records.js').HotspotSignIn} HotspotSignIn
 * @typedef {import('./hotspot-records.js').HotspotOffer} HotspotOffer
 * @typedef {import('./hotspot-records.js').Purchase} Purchase
 * @typedef {import('./hotspot-records.js').HotspotAccount} HotspotAccount
 * @typedef {import('./hotspot-records.js').BundleDevice} BundleDevice
 * @typedef {import('./hotspot-records.js').Bundle} Bundle
 * @typedef {import('./hotspot-records.js').Receipt} Receipt
 * @typedef {import('./hotspot-records.js').Receipts} Receipts
 * @typedef {import('./hotspot-records.js').VoucherResult} VoucherResult
 */

/** The page's own service client. */
export const { request, providerDirectory, resolveProvider, providerInfo, home, hotspot } = createServiceClient();
