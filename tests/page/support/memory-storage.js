// A Web Storage stand-in for node, optionally refusing every operation the way a
// private-browsing or full storage does.
import { storageEntries } from '../../support/stored-items.js';

export class MemoryStorage {
  /** @param {{refuse?: boolean}} [options] */
  constructor({ refuse = false } = {}) {
    this.items = new Map();
    this.refuse = refuse;
  }

  #check() {
    if (this.refuse) throw new DOMException('The operation is insecure.', 'SecurityError');
  }

  /** @param {string} key */
  getItem(key) {
    this.#check();
    return this.items.has(key) ? this.items.get(key) : null;
  }

  /** @param {string} key @param {string} value */
  setItem(key, value) {
    this.#check();
    this.items.set(key, String(value));
  }

  /** @param {string} key */
  removeItem(key) {
    this.#check();
    this.items.delete(key);
  }

  keys() {
    return [...this.items.keys()].sort();
  }
}

/**
 * Makes `storage` the page's local storage for the module under test.
 * @param {unknown} storage
 */
export function installLocalStorage(storage) {
  Object.defineProperty(globalThis, 'localStorage', { value: storage, configurable: true, writable: true });
}

/**
 * Makes a fresh storage holding `items` the way the page stores them (under "kiv.", as
 * JSON) the page's local storage.
 * @param {Record<string, unknown>} items
 */
export function installStorageWith(items) {
  const storage = new MemoryStorage();
  for (const [key, text] of storageEntries(items)) storage.setItem(key, text);
  installLocalStorage(storage);
  return storage;
}
