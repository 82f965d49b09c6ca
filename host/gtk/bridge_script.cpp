#include "bridge_script.h"

namespace kivaro::gtk {

// The handler is taken once, before any page script could replace it. Arguments
// travel as JSON text so the host reads them with the same rules as every bridge.
// The page scheme is opened like http so that a modified click on one of the page's
// own links goes to the opener, which refuses it, instead of opening a window.
std::string_view bridge_script() {
  return R"js((() => {
  'use strict';
  const handler = globalThis.webkit.messageHandlers.kivaro;
  const post = (message) => handler.postMessage(message);

  const call = async (command, args) =>
    post({ kind: 'call', command: String(command), arguments: JSON.stringify(args ?? null) });
  const openAddress = async (address) => {
    await post({ kind: 'open', address: String(address) });
  };

  Object.defineProperty(globalThis, 'kivaroHost', {
    value: Object.freeze({
      commands: Object.freeze({ call }),
      links: Object.freeze({ openAddress }),
    }),
  });

  const openedSchemes = new Set(['http:', 'https:', 'mailto:', 'tel:', 'kivaro:']);
  globalThis.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find((element) => element.tagName === 'A');
    if (!link || !link.href) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let address;
    try {
      address = new URL(link.href);
    } catch {
      return;
    }
    if (!openedSchemes.has(address.protocol)) return;
    event.preventDefault();
    openAddress(address.href).catch(() => {});
  });
})();
)js";
}

} // namespace kivaro::gtk
