// The "tel:" and "mailto:" addresses of a provider's contacts. Both values come from
// the provider, so each becomes exactly one dialled number or one recipient: nothing
// in them can add a header, a body or an attachment to the message it starts.

/**
 * Only what a dialler takes: digits, a "+" in front, and the "*" and "#" of service
 * codes. "#" would start the address's fragment, so it goes percent-encoded.
 * @param {string} phone as the platform gives it, spaces and all
 */
export function callAddress(phone) {
  const kept = phone.replace(/[^0-9+*#]/g, '');
  const plus = kept.startsWith('+') ? '+' : '';
  return 'tel:' + plus + kept.replace(/\+/g, '').replace(/#/g, '%23');
}

/**
 * The e-mail address as one recipient: every character a "mailto:" address reads as
 * a delimiter ("?", "&", "#", "%", ",") is percent-encoded; "@" may stand as it is.
 * @param {string} email
 */
export function mailAddress(email) {
  return 'mailto:' + encodeURIComponent(email.trim()).replace(/%40/g, '@');
}
