// The demo's time: spans in milliseconds and the platform's date-time text.

export const SECOND = 1000;
export const HOUR = 3600 * SECOND;
export const DAY = 24 * HOUR;
const EAST_AFRICA_OFFSET = 3 * HOUR;

/**
 * The platform's date-time text: East Africa wall-clock time, to the second, no zone.
 * @param {number} instant milliseconds since the epoch
 */
export function iso(instant) {
  return new Date(instant + EAST_AFRICA_OFFSET).toISOString().slice(0, 19);
}
