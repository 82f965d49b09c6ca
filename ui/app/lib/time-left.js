// The end of a plan or a bundle in words, by the calendar and clock in Nairobi:
// "Ends today at 23:00", "Ends Thu 4 Sept at 12:00", "Ended 2 days ago".
import { t } from '../language/messages.js';
import { parseDate, platformDay, platformTime, platformWeekdayDate, relativeDay } from './formats.js';

/**
 * @param {string | null | undefined} end the paid-to or expiry date-time of the service
 * @param {number} [now] milliseconds since the epoch
 * @returns {string} empty when the end is not known
 */
export function timeLeftText(end, now = Date.now()) {
  const date = parseDate(end);
  if (!date) return '';
  const moment = date.getTime();
  const time = platformTime(moment);
  const days = platformDay(moment) - platformDay(now);
  if (moment > now) {
    if (days === 0 || days === 1) return t('timeLeft.endsAt', { day: relativeDay(days), time });
    return t('timeLeft.endsOn', { date: platformWeekdayDate(moment, now), time });
  }
  if (days === 0) return t('timeLeft.endedAt', { day: relativeDay(0), time });
  if (days === -1) return t('timeLeft.endedYesterday', { day: relativeDay(-1) });
  return t('timeLeft.endedDaysAgo', { days: -days });
}

/**
 * Whether the end has come or comes by tomorrow's end in Nairobi: when the overview
 * says it in words beside the days left.
 * @param {string | null | undefined} end
 * @param {number} [now] milliseconds since the epoch
 */
export function endsByTomorrow(end, now = Date.now()) {
  const date = parseDate(end);
  return date !== null && platformDay(date.getTime()) - platformDay(now) <= 1;
}
