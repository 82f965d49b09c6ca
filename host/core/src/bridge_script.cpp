#include "kivaro/bridge_script.h"

#include "kivaro/page_origin.h"

namespace kivaro {

namespace {

// The handler is taken once, before any page script could replace it. Both ways the
// message travels as JSON text: the host reads and builds one string for less than an
// object of the same fields.
constexpr std::string_view reply_channel_template = R"js((() => {
  const handler = globalThis.webkit.messageHandlers[HANDLER];
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  return (message) => post(stringify(message)).then((text) => parse(text));
})())js";

// Answers are {id, document, result} or {id, document, error}; an answer to no pending
// call is ignored, and so is one for another document: the numbers start at 1 in every
// document, so after a reload the old document's answers would otherwise settle the new
// document's calls. The document names itself with 128 random bits.
// The web view and its functions are taken once, before any page script could replace them.
constexpr std::string_view numbered_transport = R"js((() => {
  const view = globalThis.chrome.webview;
  const postMessage = view.postMessage.bind(view);
  const randomWords = globalThis.crypto.getRandomValues(new Uint32Array(4));
  const documentId = Array.from(randomWords, (word) => word.toString(16).padStart(8, '0')).join('');
  const pending = new Map();
  let lastId = 0;
  view.addEventListener('message', (event) => {
    const answer = event.data;
    if (answer === null || typeof answer !== 'object' || answer.document !== documentId) return;
    const settle = pending.get(answer.id);
    if (!settle) return;
    pending.delete(answer.id);
    if (typeof answer.error === 'string') settle.reject(new Error(answer.error));
    else settle.resolve(answer.result);
  });
  return (message) =>
    new Promise((resolve, reject) => {
      lastId += 1;
      pending.set(lastId, { resolve, reject });
      postMessage({ ...message, id: lastId, document: documentId });
    });
})())js";

// Arguments travel as JSON text so the host reads them with the same rules as every
// bridge. The page's own scheme is opened like http so that a modified click on one of
// the page's own links goes to the opener, which refuses it, instead of opening a window.
constexpr std::string_view script_template = R"js((() => {
  'use strict';
  const post = TRANSPORT;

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

  const openedSchemes = new Set(['http:', 'https:', 'mailto:', 'tel:', PAGE_SCHEME]);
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

// Names and schemes are fixed by the program, never by a page, so quoting them is
// enough; a quote or backslash in them would be a programming error.
std::string quoted(std::string_view text) {
  std::string result;
  result.reserve(text.size() + 2);
  result.append(1, '\'').append(text).append(1, '\'');
  return result;
}

std::string replaced(std::string_view text, std::string_view placeholder,
                     std::string_view replacement) {
  std::string result{text};
  const auto position = result.find(placeholder);
  if (position != std::string::npos) {
    result.replace(position, placeholder.size(), replacement);
  }
  return result;
}

} // namespace

std::string reply_channel_transport(std::string_view handler_name) {
  return replaced(reply_channel_template, "HANDLER", quoted(handler_name));
}

std::string_view numbered_message_transport() {
  return numbered_transport;
}

std::string bridge_script(std::string_view transport, std::string_view page_origin) {
  return replaced(replaced(script_template, "TRANSPORT", transport), "PAGE_SCHEME",
                  quoted(page_scheme(page_origin)));
}

} // namespace kivaro
