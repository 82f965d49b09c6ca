// The QR code generator, shipped as a script of its own (qr.js): only the Wi-Fi screen
// draws codes, so the page loads it with that screen rather than at start.
/*! The QR code generator bundled here: qrcode-generator, Copyright (c) 2009 Kazuhiko Arase, MIT license. */
export { default as qrcode } from 'qrcode-generator';
