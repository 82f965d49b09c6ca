// The time left on a plan or a bundle in words, by the calendar and clock in Nairobi:
// "3 days left", "Ends today at 23:00", "Ended 2 days ago".
import { daysLeft, parseDate, platformDay, platformTime } from './formats.js';

/**
 * @param {string | null | undefined} end the paid-to or expiry date-time of the service
 * @param {number} [now] milliseconds since the epoch
 * @returns {string} empty when the end is not known
 */
export function timeLeftText(end, now = Date.now()) {
  const date = parseDate(end);
  const days = daysLeft(end, now);
  if (!date || days === null) return '';
  const clock = platformTime(date.getTime());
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
