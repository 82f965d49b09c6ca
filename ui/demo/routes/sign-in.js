// The demo's sign-in routes, home and hotspot: any account or phone with the one code.
import { fail, ok, raw } from '../answers.js';
import { SUBSCRIBER_PHONE } from '../samples.js';
import { ownWords } from '../own-words.js';

/** @typedef {import('../answers.js').Route} Route */

const SIGN_IN_CODE = '907513';
const HOME_TOKEN = 'demo-home-7f3c9a51';
const WIFI_TOKEN = 'demo-wifi-2b84e0d6';

/** @param {Record<string, any>} body */
function rightCode(body) {
  return String(body.code ?? '') === SIGN_IN_CODE;
}

/** @returns {Record<string, Route>} */
export function signInRoutes() {
  return {
    'POST /api/auth/subscriber/otp/request': () =>
      raw({
        sent: true,
        expiresInMinutes: 10,
        maskedPhone: '07•• ••• 789',
        message: ownWords().homeCodeSent,
      }),
    'POST /api/auth/subscriber/otp/verify': (body) => {
      // The platform refuses a home code with a bare message, not the envelope.
      if (!rightCode(body)) return { status: 400, body: JSON.stringify({ message: ownWords().wrongCode }) };
      return raw({
        token: HOME_TOKEN,
        username: 'jane.mwikali',
        fullName: 'Jane Mwikali',
        tenantCode: 'DEMO',
        companyName: 'Sample Fibre',
        expiresInDays: 30,
      });
    },
    'POST /api/public/hotspot/account/otp/request': () => ok({ message: ownWords().hotspotCodeSent }),
    'POST /api/public/hotspot/account/otp/verify': (body) => {
      if (!rightCode(body)) return fail(400, ownWords().wrongCode);
      return ok({ token: WIFI_TOKEN, phone: body.phone, scope: 'ACCOUNT', expiresInDays: 30 });
    },
    // A bundle bought without signing in signs in with its claim; the demo never examines it.
    'POST /api/public/hotspot/account/claim': () =>
      ok({ token: WIFI_TOKEN, phone: SUBSCRIBER_PHONE, scope: 'ACCOUNT', expiresInDays: 30 }),
  };
}
