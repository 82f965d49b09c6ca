// Display formats: money, dates, volumes, phone numbers and periods, in the language
// the page speaks (its words from the catalogue, its numbers and dates from Intl for
// that language's Kenyan locale).
import { currentLanguage, currentLocale, t } from '../language/messages.js';

const DEFAULT_CURRENCY = 'KES';
const PLATFORM_ZONE = '+03:00';
/** The same zone as an offset; Nairobi keeps it all year. */
export const PLATFORM_OFFSET_MS = 3 * 3_600_000;
export const DAY_MS = 86_400_000;

/** @type {Map<string, any>} */
const formatters = new Map();

/**
 * One Intl formatter of each kind per locale, made when first needed.
 * @template T
 * @param {string} name
 * @param {(locale: string) => T} make
 * @returns {T}
 */
function cached(name, make) {
  const locale = currentLocale();
  const key = `${locale} ${name}`;
  let formatter = formatters.get(key);
  if (!formatter) formatters.set(key, (formatter = make(locale)));
  return formatter;
}

/**
 * Kiswahili writes the month in full ("19 Desemba"); English abbreviates it ("19 Dec").
 * @returns {'long' | 'short'}
 */
const monthLength = () => (currentLanguage() === 'sw' ? 'long' : 'short');

const numberFormat = () => cached('number', (locale) => new Intl.NumberFormat(locale, { maximumFractionDigits: 0 }));
const dateFormat = () =>
  cached('date', (locale) => new Intl.DateTimeFormat(locale, { day: 'numeric', month: monthLength() }));
const timeFormat = () =>
  cached('time', (locale) => new Intl.DateTimeFormat(locale, { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' }));

/**
 * @param {number | string | null | undefined} amount
 * @param {string | null} [currency]
 */
export function money(amount, currency) {
  if (amount === undefined || amount === null) return '';
  const value = Number(amount);
  // Halves away from zero; adding 0 turns a rounded -0 into 0.
  const rounded = Math.sign(value) * Math.round(Math.abs(value)) + 0;
  const code = currency || DEFAULT_CURRENCY;
  const text = numberFormat().format(rounded);
  return code === DEFAULT_CURRENCY
    ? t('format.shillings', { amount: text })
    : t('format.amount', { currency: code, amount: text });
}

const ZONED = /z|[+-]\d{2}:?\d{2}$/i;

/**
 * Reads a platform date-time; one without a zone is East Africa Time. Zones are
 * normalised to the one form every web engine reads (upper case, "+hh:mm").
 * @param {string | null | undefined} text
 * @returns {Date | null}
 */
export function parseDate(text) {
  if (!text) return null;
  const iso = ZONED.test(text) ? text.toUpperCase().replace(/([+-]\d{2})(\d{2})$/, '$1:$2') : text + PLATFORM_ZONE;
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** @param {string | null | undefined} text */
export function fmtDate(text) {
  const date = parseDate(text);
  return date ? dateFormat().format(date) : '';
}

/**
 * Joined by the catalogue rather than by one combined format: engines with other ICU
 * data put "at" between the date and the time.
 * @param {string | null | undefined} text
 */
export function fmtDateTime(text) {
  const date = parseDate(text);
  return date ? t('format.dateTime', { date: dateFormat().format(date), time: timeFormat().format(date) }) : '';
}

/**
 * A moment as fmtDateTime lays it out, but in Nairobi whatever the device's zone:
 * for moments the page keeps itself and may hand to the provider in a report.
 * @param {number} moment milliseconds since the epoch
 */
export function fmtNairobiDateTime(moment) {
  if (!Number.isFinite(moment)) return '';
  return t('format.dateTime', { date: platformDate(moment, moment), time: platformTime(moment) });
}

/**
 * The number of the calendar day in Nairobi that a moment falls on.
 * @param {number} moment milliseconds since the epoch
 */
export function platformDay(moment) {
  return Math.floor((moment + PLATFORM_OFFSET_MS) / DAY_MS);
}

// Nairobi's wall clock, whatever zone the computer is set to: the moment moved by the
// zone's offset, read as UTC.
const platformTimeFormat = () =>
  cached(
    'platform time',
    (locale) =>
      new Intl.DateTimeFormat(locale, { hour: '2-digit', minute: '2-digit', hourCycle: 'h23', timeZone: 'UTC' }),
  );
const platformDateFormat = () =>
  cached(
    'platform date',
    (locale) => new Intl.DateTimeFormat(locale, { day: 'numeric', month: monthLength(), timeZone: 'UTC' }),
  );
const platformYearDateFormat = () =>
  cached(
    'platform year date',
    (locale) =>
      new Intl.DateTimeFormat(locale, { day: 'numeric', month: monthLength(), year: 'numeric', timeZone: 'UTC' }),
  );
const platformWeekdayFormat = () =>
  cached('platform weekday', (locale) => new Intl.DateTimeFormat(locale, { weekday: 'short', timeZone: 'UTC' }));
const relativeDayFormat = () =>
  cached('relative day', (locale) => new Intl.RelativeTimeFormat(locale, { numeric: 'auto' }));

/**
 * The time of day in Nairobi, "14:05".
 * @param {number} moment milliseconds since the epoch
 */
export function platformTime(moment) {
  return platformTimeFormat().format(moment + PLATFORM_OFFSET_MS);
}

/**
 * The date in Nairobi, "12 Dec", with the year when it is not the year of `now`.
 * @param {number} moment milliseconds since the epoch
 * @param {number} now milliseconds since the epoch
 */
export function platformDate(moment, now) {
  const wall = new Date(moment + PLATFORM_OFFSET_MS);
  const sameYear = wall.getUTCFullYear() === new Date(now + PLATFORM_OFFSET_MS).getUTCFullYear();
  return (sameYear ? platformDateFormat() : platformYearDateFormat()).format(wall);
}

/**
 * The weekday and date in Nairobi, "Thu 4 Sept", with the year when it is not the
 * year of `now`. Joined by the catalogue: the English locale's own pattern puts a
 * comma after the day.
 * @param {number} moment milliseconds since the epoch
 * @param {number} now milliseconds since the epoch
 */
export function platformWeekdayDate(moment, now) {
  return t('format.weekdayDate', {
    weekday: platformWeekdayFormat().format(moment + PLATFORM_OFFSET_MS),
    date: platformDate(moment, now),
  });
}

/**
 * A day near today in words: "today", "tomorrow", "yesterday" ("leo", "kesho", "jana").
 * @param {-1 | 0 | 1} days from today
 */
export function relativeDay(days) {
  return relativeDayFormat().format(days, 'day');
}

/**
 * The short weekday of a moment in the computer's zone, "Mon".
 * @param {number} moment milliseconds since the epoch
 */
export function weekdayShort(moment) {
  return cached('weekday', (locale) => new Intl.DateTimeFormat(locale, { weekday: 'short' })).format(moment);
}

/** Compares names as the language sorts them. */
export function nameCollator() {
  return cached('collator', (locale) => new Intl.Collator(locale));
}

/**
 * Whole days from now to the moment, rounded up: a moment later than now but a day or
 * less ahead is 1, thirty hours ahead 2. A moment that has come already is negative,
 * even one earlier today, counting Nairobi's calendar days back to it: what it ends
 * has ended.
 * @param {string | null | undefined} text
 * @param {number} [now] milliseconds since the epoch
 * @returns {number | null}
 */
export function daysLeft(text, now = Date.now()) {
  const date = parseDate(text);
  if (!date) return null;
  const moment = date.getTime();
  if (moment > now) return Math.ceil((moment - now) / DAY_MS);
  return Math.min(platformDay(moment) - platformDay(now), -1);
}

/** @param {number | null | undefined} bytes */
export function gb(bytes) {
  const value = Number(bytes ?? 0);
  if (value >= 1e11) return `${Math.round(value / 1e9)} GB`;
  if (value >= 1e9) return `${(value / 1e9).toFixed(1)} GB`;
  return `${Math.round(value / 1e6)} MB`;
}

/**
 * @param {string | null | undefined} text
 * @param {number} [now] milliseconds since the epoch
 */
export function hoursLeft(text, now = Date.now()) {
  const date = parseDate(text);
  if (!date) return '';
  const minutes = Math.max(0, Math.round((date.getTime() - now) / 60_000));
  if (minutes >= 1440) {
    return t('format.daysHoursLeft', { days: Math.floor(minutes / 1440), hours: Math.floor((minutes % 1440) / 60) });
  }
  if (minutes >= 60) return t('format.hoursMinutesLeft', { hours: Math.floor(minutes / 60), minutes: minutes % 60 });
  return t('format.minutesLeft', { minutes });
}

/** @param {unknown} phone */
function digitsOf(phone) {
  return String(phone ?? '').replace(/\D/g, '');
}

/** @param {string | null | undefined} phone */
export function localPhone(phone) {
  const digits = digitsOf(phone);
  return digits.startsWith('254') ? '0' + digits.slice(3) : digits;
}

/** @param {string | null | undefined} phone */
export function intlPhone(phone) {
  const digits = digitsOf(phone);
  if (digits.startsWith('0')) return '254' + digits.slice(1);
  if (digits.startsWith('254')) return digits;
  return '254' + digits;
}

/** The units the platform counts periods in, each with its message. */
const UNIT_MESSAGES = /** @type {const} */ ({
  minute: 'unit.minute',
  hour: 'unit.hour',
  day: 'unit.day',
  week: 'unit.week',
  month: 'unit.month',
  year: 'unit.year',
});

/**
 * @param {number | string} count
 * @param {string | null} [unit] e.g. "DAYS", "HOURS"
 */
export function period(count, unit) {
  const singular = String(unit || 'days')
    .toLowerCase()
    .replace(/s$/, '');
  if (Object.hasOwn(UNIT_MESSAGES, singular)) {
    return t(UNIT_MESSAGES[/** @type {keyof typeof UNIT_MESSAGES} */ (singular)], { count });
  }
  // A unit the page has no words for is shown as the platform names it.
  return `${count} ${singular}${Number(count) === 1 ? '' : 's'}`;
}
