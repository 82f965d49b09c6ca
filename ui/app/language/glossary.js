// Words that stay as they are in every language of the page: names of the product,
// services and brands, units, and the codes a customer types or reads off a bill. A
// translation keeps them; the catalogue check and the pseudo-locale walk of the
// screens allow them and nothing else outside the catalogues. The page itself needs
// no list of them.
export const GLOSSARY = [
  // The product and the languages, each named in itself
  'Kivaro',
  'English',
  'Kiswahili',
  // Payments
  'M-Pesa',
  'PIN',
  'Paybill',
  'KES',
  'Ksh',
  // Networks and the router
  'Wi-Fi',
  'Hotspot',
  'QR',
  'DNS',
  'Private DNS',
  'VPN',
  'Android',
  'SMS',
  'TV',
  'Mbps',
  'dBm',
  'GB',
  'MB',
  // Services a category of safe browsing names, and the chat service
  'TikTok',
  'Instagram',
  'Facebook',
  'X',
  'YouTube',
  'Netflix',
  'WhatsApp',
  // What a customer types, as examples
  'e.g.',
  'k.m.',
  'example.com',
  'fibrenet.zarvion.net',
  '07XX XXX XXX',
];
