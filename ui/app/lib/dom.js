// Checked look-ups in a screen's own markup.

/**
 * The element `selector` finds in `scope`, checked to be of the expected kind. A
 * screen writes its markup and wires it up together, so a miss is a fault of the
 * screen and fails loudly.
 * @template {Element} T
 * @param {ParentNode} scope
 * @param {string} selector
 * @param {{new (): T, name: string}} kind e.g. HTMLInputElement
 * @returns {T}
 */
export function find(scope, selector, kind) {
  const element = scope.querySelector(selector);
  if (!(element instanceof kind)) throw new TypeError(`No ${kind.name} matches ${selector}`);
  return element;
}

/**
 * Every element `selector` finds in `scope` that is of the expected kind.
 * @template {Element} T
 * @param {ParentNode} scope
 * @param {string} selector
 * @param {{new (): T}} kind
 * @returns {T[]}
 */
export function findAll(scope, selector, kind) {
  /** @type {T[]} */
  const found = [];
  for (const element of scope.querySelectorAll(selector)) {
    if (element instanceof kind) found.push(element);
  }
  return found;
}
