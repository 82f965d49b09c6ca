// Records of hotspot Wi-Fi, as the screens read them.
// Date-times are zone-less East Africa Time texts ("2024-05-01T14:30:00"); money is in
// currency units, volumes in bytes, speeds in Mbps.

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

export {};
