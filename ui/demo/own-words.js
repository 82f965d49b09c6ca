// The demo's own sentences to the customer: the hints only a demo gives (which code to
// type, what it does not offer), in the language the page speaks, which the page
// writes on its document. Everything else the demo answers stands for what a
// provider's service sends, and stays in English, as a provider's own would.

const WORDS = {
  en: {
    wrongCode: 'That code is not right. In the demo, use 907513.',
    homeCodeSent: 'We sent a code to 07•• ••• 789 (demo: use 907513)',
    hotspotCodeSent: 'If that number has bought Wi-Fi here, we sent it a code (demo: use 907513).',
    notInDemo: 'Not available in the demo.',
  },
  sw: {
    wrongCode: 'Msimbo huo si sahihi. Kwenye onyesho, tumia 907513.',
    homeCodeSent: 'Tumetuma msimbo kwa 07•• ••• 789 (onyesho: tumia 907513)',
    hotspotCodeSent: 'Kama nambari hiyo imewahi kununua Wi-Fi hapa, tumeitumia msimbo (onyesho: tumia 907513).',
    notInDemo: 'Haipatikani kwenye onyesho.',
  },
};

/** The demo's own sentences in the page's language; English outside a page. */
export function ownWords() {
  return globalThis.document?.documentElement?.lang === 'sw' ? WORDS.sw : WORDS.en;
}
