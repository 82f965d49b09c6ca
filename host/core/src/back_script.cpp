#include "kivaro/back_script.h"

namespace kivaro {

namespace {

constexpr std::string_view ask_hook =
    "typeof globalThis.__kivBack === 'function' && globalThis.__kivBack() === true";

// A key the hook used stops there, so a sheet that Escape closes does not also see it
// and close a second time. A web view that runs document scripts in every frame runs
// this one in frames too, where there is no hook: it listens in the top frame only.
constexpr std::string_view key_listener = R"js((() => {
  'use strict';
  if (globalThis.top !== globalThis) return;
  const modifiers = ['altKey', 'ctrlKey', 'shiftKey', 'metaKey'];
  const holdsOnly = (event, held) => modifiers.every((modifier) => event[modifier] === (modifier === held));
  const notTyped = new Set(['button', 'checkbox', 'color', 'file', 'image', 'radio', 'range', 'reset', 'submit']);
  const isEditing = (target) =>
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement ||
    (target instanceof HTMLInputElement && !notTyped.has(target.type)) ||
    (target instanceof HTMLElement && target.isContentEditable);
  const meansBack = (event) =>
    (event.key === 'ArrowLeft' && holdsOnly(event, 'altKey')) ||
    (event.key === 'Escape' && holdsOnly(event, null) && !isEditing(event.target));

  globalThis.addEventListener('keydown', (event) => {
    // A held key goes back once, not through every screen.
    if (event.repeat || event.isComposing || !meansBack(event)) return;
    if (typeof globalThis.__kivBack !== 'function' || globalThis.__kivBack() !== true) return;
    event.preventDefault();
    event.stopImmediatePropagation();
  }, true);
})();
)js";

// Chromium starts the Back button's history step when the button is released and lets
// the page cancel it there (the mouseup's default action), and Alt+Left's when the key
// goes down unless the page's keydown cancelled it. The key listener above has already
// taken an Alt+Left the hook used; one the hook had no use for is cancelled here.
constexpr std::string_view web_view_back_listener = R"js((() => {
  'use strict';
  if (globalThis.top !== globalThis) return;
  const mouseBackButton = 3;
  globalThis.addEventListener('mouseup', (event) => {
    if (event.button !== mouseBackButton) return;
    event.preventDefault();
    if (typeof globalThis.__kivBack === 'function') globalThis.__kivBack();
  }, true);
  globalThis.addEventListener('keydown', (event) => {
    const altOnly = event.altKey && !event.ctrlKey && !event.shiftKey && !event.metaKey;
    if (event.key === 'ArrowLeft' && altOnly) event.preventDefault();
  }, true);
})();
)js";

} // namespace

std::string_view ask_page_to_go_back() {
  return ask_hook;
}

std::string_view back_key_listener() {
  return key_listener;
}

std::string_view browser_back_listener() {
  return web_view_back_listener;
}

} // namespace kivaro
