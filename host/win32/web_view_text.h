// Texts the web view hands out: allocated with CoTaskMemAlloc, freed by the receiver.
#pragma once

#include <objbase.h>

#include <memory>
#include <string>

namespace kivaro::win32 {

struct CoTaskMemoryFree {
  void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};
using WebViewText = std::unique_ptr<wchar_t, CoTaskMemoryFree>;

// The text as UTF-8; empty for none.
std::string utf8_text(const WebViewText& text);

} // namespace kivaro::win32
