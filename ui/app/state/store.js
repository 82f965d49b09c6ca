// The page's storage: every key under the "kiv." prefix, every value JSON, and no read
// or write that can fail.

/**
 * @typedef {object} Store
 * @property {(key: string) => any} get
 * @property {(key: string, value: unknown) => void} set
 * @property {(key: string) => void} del
 */

const STORAGE_PREFIX = 'kiv.';

/**
 * Wraps a Web Storage so that no read or write can fail: a web view may refuse
 * storage altogether, run out of quota, or hold a value some other build wrote.
 * @param {() => Pick<Storage, 'getItem' | 'setItem' | 'removeItem'> | undefined} storage looked up on every call, since even
 *   reaching `localStorage` can throw
 * @returns {Store}
 */
export function createStore(storage) {
  return {
    get(key) {
      try {
        const text = storage()?.getItem(STORAGE_PREFIX + key);
        return text == null ? null : JSON.parse(text);
      } catch {
        return null;
      }
    },
    set(key, value) {
      try {
        storage()?.setItem(STORAGE_PREFIX + key, JSON.stringify(value));
      } catch {
        // Full or refused storage: the page keeps working on its variables.
      }
    },
    del(key) {
      try {
        storage()?.removeItem(STORAGE_PREFIX + key);
      } catch {
        // As for set: the variables stay authoritative until the page closes.
      }
    },
  };
}

export const store = createStore(() => globalThis.localStorage);
