// A request the page made and the answer the program gives it: the objects of the
// WebResourceRequested event.
#pragma once

#include "object_support.h"

#include <WebView2.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace kivaro::stand_in {

using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

// Lines of "Name: value" separated by CR LF, as CreateWebResourceResponse takes them.
HeaderList parse_header_lines(const std::wstring& lines);

// Request headers as the program sees them: the list is fixed at construction, as the methods that
// would change it are not implemented.
class RequestHeaders final : public ComObject<ICoreWebView2HttpRequestHeaders> {
public:
  explicit RequestHeaders(HeaderList headers) : headers_(std::move(headers)) {}

  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override;
  // The interface's methods are pure virtual, so those without a body of their own still need an
  // override or the class could not be created.
  KIVARO_STAND_IN_NOT_IMPLEMENTED(GetHeaders, LPCWSTR, ICoreWebView2HttpHeadersCollectionIterator**)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(SetHeader, LPCWSTR, LPCWSTR)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(RemoveHeader, LPCWSTR)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(GetIterator, ICoreWebView2HttpHeadersCollectionIterator**)

private:
  bool answers(REFIID requested) const override;
  // Kept in the order given; a name may occur more than once.
  HeaderList headers_;
};

// Unlike the request's headers these can grow, through AppendHeader, so a response can be extended
// after it was made.
class ResponseHeaders final : public ComObject<ICoreWebView2HttpResponseHeaders> {
public:
  explicit ResponseHeaders(HeaderList headers) : headers_(std::move(headers)) {}

  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override;
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  KIVARO_STAND_IN_NOT_IMPLEMENTED(GetHeaders, LPCWSTR, ICoreWebView2HttpHeadersCollectionIterator**)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(GetIterator, ICoreWebView2HttpHeadersCollectionIterator**)

  const HeaderList& headers() const { return headers_; }

private:
  bool answers(REFIID requested) const override;
  HeaderList headers_;
};

// Read-only to the program: address, method and headers are set by the constructor, and the
// setters and the body are not implemented.
class WebResourceRequest final : public ComObject<ICoreWebView2WebResourceRequest> {
public:
  WebResourceRequest(std::wstring uri, std::wstring method, HeaderList headers);

  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override;
  KIVARO_STAND_IN_NOT_IMPLEMENTED(put_Uri, LPCWSTR)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(put_Method, LPCWSTR)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(get_Content, IStream**)
  KIVARO_STAND_IN_NOT_IMPLEMENTED(put_Content, IStream*)

private:
  bool answers(REFIID requested) const override;
  std::wstring uri_;
  std::wstring method_;
  // An object with a count of its own, so headers the program holds a reference to can outlive the
  // request.
  Microsoft::WRL::ComPtr<RequestHeaders> headers_;
};

// Unlike the request it has working setters: the program may replace content, status and reason
// after creation, and describe_response reports the values held when it is called.
class WebResourceResponse final : public ComObject<ICoreWebView2WebResourceResponse> {
public:
  // content may be null, for an answer with no body such as a redirect.
  WebResourceResponse(IStream* content, int status, std::wstring reason, HeaderList headers);

  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override;
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override;
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override;
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override;
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override;

private:
  bool answers(REFIID requested) const override;
  // The caller's stream itself, not a copy, so its read position is shared too.
  Microsoft::WRL::ComPtr<IStream> content_;
  int status_;
  std::wstring reason_;
  // Has no setter; changes go through AppendHeader on the object that get_Headers gives out.
  Microsoft::WRL::ComPtr<ResponseHeaders> headers_;
};

// The driver's form of any response the program set: status, reason, header lines
// and the body read from the content stream, base64. Null for no response.
nlohmann::json describe_response(ICoreWebView2WebResourceResponse* response);

} // namespace kivaro::stand_in
