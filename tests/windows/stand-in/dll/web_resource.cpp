/*
 * Holds the headers, requests and responses of a web resource event as COM objects over plain
 * lists and strings. Headers live in an ordered list of pairs, which parse_header_lines builds
 * from text and which shared lookup helpers search for both header classes. The program can change
 * a response through its setters and its header object; describe_response then reads it back
 * through the same interface and turns it into JSON. Strings leave the objects through hand_out,
 * labelled with the method's name.
 */
#include "web_resource.h"

#include "base64.h"
#include "handed_out_strings.h"

#include "kivaro/win32/text.h"

#include <array>
#include <cwctype>

namespace kivaro::stand_in {

namespace {

using Microsoft::WRL::ComPtr;

bool same_name(const std::wstring& left, LPCWSTR right) {
  return _wcsicmp(left.c_str(), right) == 0;
}

// Names compare without regard to case, so "content-type" finds "Content-Type". With a repeated
// name the first entry wins, and the pointer is valid only while the list is unchanged.
const std::wstring* find_header(const HeaderList& headers, LPCWSTR name) {
  for (const auto& [header, value] : headers) {
    if (same_name(header, name)) {
      return &value;
    }
  }
  return nullptr;
}

HRESULT get_header(const HeaderList& headers, LPCWSTR name, LPWSTR* value, const char* what) {
  if (name == nullptr || value == nullptr) {
    return E_POINTER;
  }
  const std::wstring* found = find_header(headers, name);
  // Clears the output on a miss, so a caller that frees it regardless frees null.
  if (found == nullptr) {
    *value = nullptr;
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }
  return hand_out(*found, what, value);
}

HRESULT contains_header(const HeaderList& headers, LPCWSTR name, BOOL* contains) {
  if (name == nullptr || contains == nullptr) {
    return E_POINTER;
  }
  *contains = find_header(headers, name) != nullptr ? TRUE : FALSE;
  return S_OK;
}

std::wstring trimmed(const std::wstring& text) {
  std::size_t start = 0;
  while (start < text.size() && std::iswspace(text[start]) != 0) {
    ++start;
  }
  // The end stops at start, so text of spaces alone gives an empty string; " a b " keeps positions
  // 1 to 3, "a b".
  std::size_t end = text.size();
  while (end > start && std::iswspace(text[end - 1]) != 0) {
    --end;
  }
  return text.substr(start, end - start);
}

std::string header_lines(const HeaderList& headers) {
  std::wstring lines;
  for (const auto& [name, value] : headers) {
    lines += name + L": " + value + L"\r\n";
  }
  return win32::utf8(lines);
}

// Reads on from the stream's current position without seeking back to the start. Bytes that came
// before a failure are kept, and a null stream counts as an empty body.
std::vector<std::uint8_t> read_all(IStream* stream) {
  std::vector<std::uint8_t> bytes;
  if (stream == nullptr) {
    return bytes;
  }
  std::array<std::uint8_t, 16384> buffer{};
  while (true) {
    ULONG read = 0;
    const HRESULT result = stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &read);
    // Appended before the result is checked, because a Read that returns S_FALSE can still have
    // delivered bytes.
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + read);
    if (FAILED(result) || result == S_FALSE || read == 0) {
      return bytes;
    }
  }
}

} // namespace

HeaderList parse_header_lines(const std::wstring& lines) {
  HeaderList headers;
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find(L"\r\n", start);
    if (end == std::wstring::npos) {
      end = lines.size();
    }
    const std::wstring line = lines.substr(start, end - start);
    // Only the first colon splits, so "B: x:y" gives "B" and "x:y"; a line without one is dropped.
    const std::size_t colon = line.find(L':');
    if (colon != std::wstring::npos) {
      headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    // Steps over CR LF: in "A: 1\r\nB: 2" the break is at 4 and the next line starts at 6. After
    // the last line start passes the size, which ends the loop.
    start = end + 2;
  }
  return headers;
}

HRESULT RequestHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  return get_header(headers_, name, value, "ICoreWebView2HttpRequestHeaders::GetHeader");
}

HRESULT RequestHeaders::Contains(LPCWSTR name, BOOL* contains) {
  return contains_header(headers_, name, contains);
}

bool RequestHeaders::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2HttpRequestHeaders});
}

HRESULT ResponseHeaders::AppendHeader(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || value == nullptr) {
    return E_POINTER;
  }
  // Adds a second entry for a name already present rather than replacing it: GetHeader still gives
  // the first value, while describe_response lists both.
  headers_.emplace_back(name, value);
  return S_OK;
}

HRESULT ResponseHeaders::Contains(LPCWSTR name, BOOL* contains) {
  return contains_header(headers_, name, contains);
}

HRESULT ResponseHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  return get_header(headers_, name, value, "ICoreWebView2HttpResponseHeaders::GetHeader");
}

bool ResponseHeaders::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2HttpResponseHeaders});
}

// The header object is made once here, so each get_Headers call gives out the same one.
WebResourceRequest::WebResourceRequest(std::wstring uri, std::wstring method, HeaderList headers)
    : uri_(std::move(uri)), method_(std::move(method)),
      headers_(make_object<RequestHeaders>(std::move(headers))) {}

HRESULT WebResourceRequest::get_Uri(LPWSTR* uri) {
  return hand_out(uri_, "ICoreWebView2WebResourceRequest::get_Uri", uri);
}

HRESULT WebResourceRequest::get_Method(LPWSTR* method) {
  return hand_out(method_, "ICoreWebView2WebResourceRequest::get_Method", method);
}

HRESULT WebResourceRequest::get_Headers(ICoreWebView2HttpRequestHeaders** headers) {
  return give_object<ICoreWebView2HttpRequestHeaders>(headers_.Get(), headers);
}

bool WebResourceRequest::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2WebResourceRequest});
}

WebResourceResponse::WebResourceResponse(IStream* content, int status, std::wstring reason,
                                         HeaderList headers)
    : content_(content), status_(status), reason_(std::move(reason)),
      headers_(make_object<ResponseHeaders>(std::move(headers))) {}

HRESULT WebResourceResponse::get_Content(IStream** content) {
  return give_object<IStream>(content_.Get(), content);
}

HRESULT WebResourceResponse::put_Content(IStream* content) {
  // Assignment releases the old stream and takes a reference to the new one; null leaves the
  // response without a body.
  content_ = content;
  return S_OK;
}

HRESULT WebResourceResponse::get_Headers(ICoreWebView2HttpResponseHeaders** headers) {
  return give_object<ICoreWebView2HttpResponseHeaders>(headers_.Get(), headers);
}

HRESULT WebResourceResponse::get_StatusCode(int* status) {
  if (status == nullptr) {
    return E_POINTER;
  }
  *status = status_;
  return S_OK;
}

HRESULT WebResourceResponse::put_StatusCode(int status) {
  status_ = status;
  return S_OK;
}

HRESULT WebResourceResponse::get_ReasonPhrase(LPWSTR* reason) {
  return hand_out(reason_, "ICoreWebView2WebResourceResponse::get_ReasonPhrase", reason);
}

HRESULT WebResourceResponse::put_ReasonPhrase(LPCWSTR reason) {
  if (reason == nullptr) {
    return E_POINTER;
  }
  reason_ = reason;
  return S_OK;
}

bool WebResourceResponse::answers(REFIID requested) const {
  return is_one_of(requested, {&IID_ICoreWebView2WebResourceResponse});
}

// Without a status the whole result is null, while a reason, headers or content that cannot be had
// only leave their own field empty.
nlohmann::json describe_response(ICoreWebView2WebResourceResponse* response) {
  if (response == nullptr) {
    return nullptr;
  }
  int status = 0;
  if (FAILED(response->get_StatusCode(&status))) {
    return nullptr;
  }
  LPWSTR reason = nullptr;
  const HRESULT reason_result = response->get_ReasonPhrase(&reason);
  // Copied before the free below, since reason points to memory this function has to release;
  // CoTaskMemFree accepts null.
  const std::wstring reason_text = SUCCEEDED(reason_result) && reason != nullptr ? reason : L"";
  CoTaskMemFree(reason);
  ComPtr<ICoreWebView2HttpResponseHeaders> headers;
  std::string lines;
  if (SUCCEEDED(response->get_Headers(&headers))) {
    // Only the stand-in's own responses exist: the program cannot make others.
    lines = header_lines(static_cast<ResponseHeaders*>(headers.Get())->headers());
  }
  ComPtr<IStream> content;
  const HRESULT content_result = response->get_Content(&content);
  const auto body =
      SUCCEEDED(content_result) ? read_all(content.Get()) : std::vector<std::uint8_t>{};
  return {{"status", status},
          {"reason", win32::utf8(reason_text)},
          {"headers", lines},
          {"body", base64(body)}};
}

} // namespace kivaro::stand_in
