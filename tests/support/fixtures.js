// Records the tests store in the page or have the stubbed service send: providers,
// sessions, and a text that would run script if the page ever drew it as markup.

export const HOSTILE = '<img src=x onerror=window.__pwned=1>';

/** A provider of the platform, so the page's calls reach the test's stub. */
export const ACME = { code: 'ACME', name: 'Acme Fibre', logoUrl: null, phone: null, email: null, tagline: null };

/** The demo provider as the provider screen stores it; its calls never leave the page. */
export const DEMO = {
  code: 'DEMO',
  name: 'Sample Fibre',
  logoUrl: null,
  color: '#0E7490',
  phone: '0700 000 000',
  email: 'help@samplefibre.co.ke',
  tagline: 'Demo provider · sample data',
};

export const HOME = { token: 'home-token', username: '0002', fullName: 'Jane Mwikali' };
export const WIFI = { token: 'wifi-token', phone: '0712345789' };
/** The demo's hotspot session, its phone in the international form. */
export const DEMO_WIFI = { token: 'demo-wifi-2b84e0d6', phone: '254712345789' };

/** Local storage of a customer signed in to both home internet and hotspot Wi-Fi at Acme. */
export const BOTH_SESSIONS = { provider: ACME, home: HOME, wifi: WIFI, config: { features: { usage: true } } };

/** Local storage of a signed-in home subscriber. */
export function signedIn(provider = ACME, features = { router: true, safeBrowsing: true }) {
  return {
    provider,
    home: HOME,
    config: { features, supportPhone: '0700 000 000', supportEmail: 'help@fibrenet.zarvion.net' },
  };
}

/** A renewal paid on this computer, as the payment book keeps it, without its time and ending. */
export const RENEWAL_PAYMENT = {
  what: 'Home 10 Mbps',
  amount: 2000,
  currency: '',
  phoneEnd: '789',
  provider: 'Acme Fibre',
  reference: 'ws_CO_1',
};
