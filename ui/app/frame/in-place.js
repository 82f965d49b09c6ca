// A newer drawing of the screen on show, put in its place without moving the
// customer: the control they were on keeps the focus, the fields keep what they typed
// and the page keeps its scroll. The two drawings come from the same screen's code,
// so a control is found again by its tag and attributes, and among identical ones by
// its order.

// Attributes a drawing's own handling changes after the markup is in place (the
// heading's tab index, a busy button's state), and those a drawing in another
// language words differently (the language choice's pressed state included).
const CHANGED_IN_PLACE = new Set([
  'tabindex',
  'disabled',
  'aria-busy',
  'aria-pressed',
  'aria-label',
  'placeholder',
  'title',
  'alt',
]);

/** @param {Element} element */
function signature(element) {
  const attributes = [...element.attributes]
    .filter((attribute) => !CHANGED_IN_PLACE.has(attribute.name))
    .map((attribute) => `${attribute.name}=${attribute.value}`)
    .sort();
  return [element.tagName, ...attributes].join('\n');
}

/**
 * @typedef {{tag: string, signature: string, index: number}} Place
 */

/**
 * @param {ParentNode} root
 * @param {Element} element
 * @returns {Place}
 */
function placeOf(root, element) {
  const own = signature(element);
  const alike = [...root.querySelectorAll(element.tagName)].filter((other) => signature(other) === own);
  return { tag: element.tagName, signature: own, index: alike.indexOf(element) };
}

/**
 * @param {ParentNode} root
 * @param {Place} place
 * @returns {Element | undefined}
 */
function elementAt(root, place) {
  return [...root.querySelectorAll(place.tag)].filter((other) => signature(other) === place.signature)[place.index];
}

/** @param {Element} field */
function typedIn(field) {
  return (
    (field instanceof HTMLInputElement || field instanceof HTMLTextAreaElement) && field.value !== field.defaultValue
  );
}

/**
 * @param {HTMLElement} target
 * @param {HTMLElement} before the element that had the focus
 */
function focusLike(target, before) {
  if (before.hasAttribute('tabindex') && !target.hasAttribute('tabindex')) target.tabIndex = before.tabIndex;
  target.focus({ preventScroll: true });
  if (
    (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement) &&
    (before instanceof HTMLInputElement || before instanceof HTMLTextAreaElement)
  ) {
    try {
      target.setSelectionRange(before.selectionStart, before.selectionEnd);
    } catch {
      // A field of a kind without a caret (a number field) keeps its own.
    }
  }
}

/** The screen's first heading, focusable by script only, as a new screen's is. */
export function headingOf(/** @type {ParentNode} */ root) {
  const heading = root.querySelector('h1');
  if (!(heading instanceof HTMLElement)) return null;
  heading.tabIndex = -1;
  return heading;
}

/**
 * Notes where the customer is on the screen in `root`, to be restored once a newer
 * drawing has replaced it.
 * @param {HTMLElement} root
 * @returns {() => void} restores it on what `root` holds by then
 */
export function keepPlace(root) {
  const { scrollX, scrollY } = window;
  const active = document.activeElement;
  const focused = active instanceof HTMLElement && root.contains(active) ? active : null;
  const focusedPlace = focused && placeOf(root, focused);
  const typed = [...root.querySelectorAll('input, textarea')]
    .filter(typedIn)
    .map((field) => ({ place: placeOf(root, field), value: /** @type {HTMLInputElement} */ (field).value }));

  return () => {
    for (const { place, value } of typed) {
      const field = elementAt(root, place);
      if (field instanceof HTMLInputElement || field instanceof HTMLTextAreaElement) field.value = value;
    }
    if (focused && focusedPlace) {
      const again = elementAt(root, focusedPlace);
      // A control that is gone (the offline banner's, once the connection is back)
      // hands the focus to the heading, not to the document.
      const target = again instanceof HTMLElement ? again : headingOf(root);
      if (target) focusLike(target, focused);
    }
    window.scrollTo(scrollX, scrollY);
  };
}
