// Settings of the service client. The host's relay reaches the same origin: both are
// set in the CMake project, and a test keeps this copy equal to it.
export const API_HOST = 'https://api.zarvion.net';
export const PORTAL_PARENT_DOMAINS = ['zarvion.net', 'zarvion.co.ke'];

/** The built-in demo provider's code: a request for this tenant never leaves the page. */
export const DEMO_CODE = 'DEMO';
