// Owners of the client library's handles.
#pragma once

#include <curl/curl.h>

#include <memory>

namespace kivaro::relay {

struct EasyHandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
// Cleaning up the multi handle does not free the easy handles added to it; those keep their own
// owners.
struct MultiHandleDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
// The library refuses to free a share still in use, so the easy handles using it must go first.
struct ShareHandleDeleter {
  void operator()(CURLSH* handle) const { curl_share_cleanup(handle); }
};
// Frees the whole list, so the owner must hold its first node.
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiHandleDeleter>;
using ShareHandle = std::unique_ptr<CURLSH, ShareHandleDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

} // namespace kivaro::relay
