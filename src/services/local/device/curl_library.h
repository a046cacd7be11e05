#pragma once

#include <curl/curl.h>

namespace Services {

/// libcurl, loaded with the first request that leaves the game rather than linked at launch: it brings two dozen
/// libraries of its own, which would be loaded and relocated before the window opens, and most sessions never need it.
struct Curl {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_reset) easyReset;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_nextheader) easyNextheader;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;

    /// Throws a ServiceError of kind HttpRequest if the library cannot be loaded.
    static const Curl& Loaded();
};

} // namespace Services
