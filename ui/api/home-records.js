// Records of the home-internet account, as the screens read them; Message is the plain
// response of several calls of both tables.
// Date-times are zone-less East Africa Time texts ("2024-05-01T14:30:00"); money is in
// currency units, volumes in bytes, speeds in Mbps.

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

export {};
