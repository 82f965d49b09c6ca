// What a screen drawn from earlier answers says about when they came, in Nairobi
// time: the time alone for today, "yesterday" and the time for the day before, and
// the date with the time for anything older (or later: a clock set back).
import { t } from '../language/messages.js';
import { platformDate, platformDay, platformTime } from './formats.js';

/**
 * @param {number} at when the answers came, milliseconds since the epoch
 * @param {number} now milliseconds since the epoch
 * @returns {{day: 'today' | 'yesterday' | 'other', date: string, time: string}}
 */
function seenDay(at, now) {
  const days = platformDay(now) - platformDay(at);
  const day = days === 0 ? 'today' : days === 1 ? 'yesterday' : 'other';
  return { day, date: platformDate(at, now), time: platformTime(at) };
}

/**
 * The marking of a screen drawn from earlier answers: "Updated 14:05",
 * "Updated yesterday 21:40", "Updated 12 Dec, 21:40".
 * @param {number} at
 * @param {number} now
 */
export function updatedText(at, now) {
  const { day, date, time } = seenDay(at, now);
  if (day === 'today') return t('frame.updatedToday', { time });
  if (day === 'yesterday') return t('frame.updatedYesterday', { time });
  return t('frame.updatedOn', { date, time });
}

/**
 * The offline banner: what the screen shows, and from when.
 * @param {number | null} at when the answers shown came; null when none are shown
 * @param {number} now
 */
export function offlineText(at, now) {
  if (at === null) return t('frame.offline');
  const { day, date, time } = seenDay(at, now);
  if (day === 'today') return t('frame.offlineToday', { time });
  if (day === 'yesterday') return t('frame.offlineYesterday', { time });
  return t('frame.offlineOn', { date, time });
}
