// The page's local storage as tests seed it: each item under "kiv." and its short name
// ("provider", "home", "wifi", "config", "lastKnown"…), its value as JSON text.

/**
 * @param {Record<string, unknown>} items values by short name
 * @returns {[string, string][]} storage keys with their texts
 */
export function storageEntries(items) {
  return Object.entries(items).map(([name, value]) => [`kiv.${name}`, JSON.stringify(value)]);
}

/**
 * A script that stores `items` in the page's local storage, for a web view driven by
 * WebDriver (`execute`) or Playwright (`evaluate`).
 * @param {Record<string, unknown>} items values by short name
 */
export function storeScript(items) {
  return `for (const [key, text] of ${JSON.stringify(storageEntries(items))}) localStorage.setItem(key, text);`;
}
