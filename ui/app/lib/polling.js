// Waiting and asking again: the one loop behind every watch the screens keep.

/** @param {number} milliseconds */
export function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

/**
 * @typedef {object} Poll
 * @property {number} interval milliseconds to wait before each check
 * @property {number} times the most checks to make
 * @property {() => boolean} shown whether the screen that asked is still on screen
 * @property {() => Promise<boolean>} check true once what is awaited has happened;
 *   a rejection ends the poll with it
 * @property {(milliseconds: number) => Promise<unknown>} [wait]
 */

/**
 * Checks after each wait, for as long as the screen that asked is shown. An answer
 * that arrives after the customer left counts for nothing.
 * @param {Poll} poll
 * @returns {Promise<'seen' | 'left' | 'limit'>}
 */
export async function poll({ interval, times, shown, check, wait = sleep }) {
  for (let made = 0; made < times; made += 1) {
    await wait(interval);
    if (!shown()) return 'left';
    const seen = await check();
    if (!shown()) return 'left';
    if (seen) return 'seen';
  }
  return 'limit';
}
