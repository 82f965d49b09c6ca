// The time left on a plan or a bundle in words, by the calendar in Nairobi: "3 days
// left", "Ends today at 23:00", "Ended 2 days ago".
import { DAY_MS, PLATFORM_OFFSET_MS, daysLeft, parseDate, platformDay } from './formats.js';

/**
 * The hour and minute in Nairobi of a moment, e.g. "09:05". Nairobi keeps one offset
 * all year, so its clock needs no time-zone data from the engine.
 * @param {number} moment milliseconds since the epoch
 */
export function nairobiClock(moment) {
  const minutes = Math.floor((moment + PLATFORM_OFFSET_MS - platformDay(moment) * DAY_MS) / 60_000);
  const two = (/** @type {number} */ value) => String(value).padStart(2, '0');
  return `${two(Math.floor(minutes / 60))}:${two(minutes % 60)}`;
}

/**
 * @param {string | null | undefined} end the paid-to or expiry date-time of the service
 * @param {number} [now] milliseconds since the epoch
 * @returns {string} empty when the end is not known
 */
export function timeLeftText(end, now = Date.now()) {
  const date = parseDate(end);
  const days = daysLeft(end, now);
  if (!date || days === null) return '';
  const clock = nairobiClock(date.getTime());
  if (date.getTime() > now) {
    if (days === 0) return `Ends today at ${clock}`;
    if (days === 1) return `Ends tomorrow at ${clock}`;
    return `${days} days left`;
  }
  const daysAgo = platformDay(now) - platformDay(date.getTime());
  if (daysAgo === 0) return `Ended today at ${clock}`;
  if (daysAgo === 1) return 'Ended yesterday';
  return `Ended ${daysAgo} days ago`;
}
