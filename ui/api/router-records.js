// Records of the subscriber's router and safe browsing, as the screens read them.
// Date-times are zone-less East Africa Time texts ("2024-05-01T14:30:00"); money is in
// currency units, volumes in bytes, speeds in Mbps.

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
 * @property {number | null} [uploadMbps] the upload speed, from a router that measures one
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

export {};
