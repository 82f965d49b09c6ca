// Reading a web message's sender and text, from a stand-in for the web view's event
// arguments that hands out its texts as the web view does.
#include "web_message.h"

#include "kivaro/win32/com_object.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <optional>
#include <string>

namespace kivaro::win32 {
namespace {

// A text allocated as the web view allocates the texts it hands out.
wchar_t* handed_out(const std::wstring& text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
  if (copy != nullptr) {
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
  }
  return copy;
}

// Each text is nothing when its read fails.
class MessageArguments final : public ComObject<ICoreWebView2WebMessageReceivedEventArgs> {
public:
  MessageArguments(std::optional<std::wstring> source, std::optional<std::wstring> json)
      : source_(std::move(source)), json_(std::move(json)) {}

  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override { return hand_out(source_, source); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override {
    return hand_out(json_, json);
  }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override {
    *text = nullptr;
    return E_INVALIDARG;
  }

private:
  bool answers(REFIID requested) const override {
    return IsEqualIID(requested, IID_ICoreWebView2WebMessageReceivedEventArgs);
  }

  static HRESULT hand_out(const std::optional<std::wstring>& text, LPWSTR* out) {
    if (!text) {
      *out = nullptr;
      return E_FAIL;
    }
    *out = handed_out(*text);
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
  }

  std::optional<std::wstring> source_;
  std::optional<std::wstring> json_;
};

TEST(WebMessage, ReadsTheSenderAndTheTextEachFromItsOwnRead) {
  const struct {
    std::optional<std::wstring> source;
    std::optional<std::wstring> json;
    std::string sender;
    std::string message;
  } cases[] = {
      {L"http://kivaro.localhost/index.html#/home", LR"({"id":1,"document":"d"})",
       "http://kivaro.localhost/index.html#/home", R"({"id":1,"document":"d"})"},
      {L"http://kivaro.localhost/", L"\"\u00e9t\u00e9 \U0001F4F6\"", "http://kivaro.localhost/",
       "\"\xC3\xA9t\xC3\xA9 \xF0\x9F\x93\xB6\""},
      {std::nullopt, L"{}", "", "{}"},
      {L"https://example.com/", std::nullopt, "https://example.com/", ""},
      {std::nullopt, std::nullopt, "", ""},
  };
  for (const auto& entry : cases) {
    const auto arguments = make_object<MessageArguments>(entry.source, entry.json);
    const WebMessage message = read_web_message(arguments.Get());
    EXPECT_EQ(message.sender, entry.sender);
    EXPECT_EQ(message.json, entry.message);
  }
}

} // namespace
} // namespace kivaro::win32
