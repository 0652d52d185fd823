// What the libcurl clients of this folder share: the one-time global start of libcurl
// and owning handles for an easy handle and a string list. Internal to platform/; it
// never sets options (each client sets its own).
//
//     if (!curlReady()) return failure;
//     CurlHandle curl(curl_easy_init());
#pragma once

#include <curl/curl.h>

#include <memory>

namespace nq {

// Starts libcurl once per process; false when that failed (then no handle works).
inline bool curlReady()
{
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

} // namespace nq
