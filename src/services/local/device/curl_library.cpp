/*
 * Opens libcurl at run time and looks up the functions that `Curl` holds, so that callers share
 * one table of pointers.
 */
#include "services/local/device/curl_library.h"

#include "engine/base/text_utility.h"
#include "services/errors.h"

#include <dlfcn.h>

namespace Services {
namespace {

[[noreturn]] void ThrowFailed(const std::string& reason) {
    throw ServiceError(ErrorKind::HttpRequest, Engine::Format("The HTTP client could not start: {0}", reason));
}

Curl Load() {
    // RTLD_NOW makes a library that cannot be fully resolved fail here rather than in the middle
    // of a request. It is left open, since the pointers lead into it.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        ThrowFailed(dlerror());
    const auto find = [library]<class Function>(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(dlsym(library, name));
        if (!function)
            ThrowFailed(Engine::Format("it lacks {0}", name));
    };
    Curl curl;
    find(curl.globalInit, "curl_global_init");
    find(curl.easyInit, "curl_easy_init");
    find(curl.easyCleanup, "curl_easy_cleanup");
    find(curl.easyReset, "curl_easy_reset");
    find(curl.easySetopt, "curl_easy_setopt");
    find(curl.easyPerform, "curl_easy_perform");
    find(curl.easyGetinfo, "curl_easy_getinfo");
    find(curl.easyNextheader, "curl_easy_nextheader");
    find(curl.easyStrerror, "curl_easy_strerror");
    find(curl.slistAppend, "curl_slist_append");
    find(curl.slistFreeAll, "curl_slist_free_all");
    // Must come before the first easy handle is made.
    curl.globalInit(CURL_GLOBAL_DEFAULT);
    return curl;
}

} // namespace

const Curl& Curl::Loaded() {
    // Threads that arrive together wait for one load. If it throws, nothing is kept and the next
    // call tries again.
    static const Curl curl = Load();
    return curl;
}

} // namespace Services
