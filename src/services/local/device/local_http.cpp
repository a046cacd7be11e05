/*
 * Answers HTTP requests, locally for addresses under `LocalSite` and over the network through
 * libcurl for the rest. `Send` first checks the address and the staged faults, and only then picks
 * one of the two. A network request runs as one blocking `Transfer` on a thread of its own, while
 * the coroutine looks for the result once a frame. Errors thrown on that thread reach the caller
 * through the future.
 */
#include "services/local/device/local_http.h"

#include "engine/async/wait.h"
#include "engine/base/text_utility.h"
#include "services/backend/crypto.h"
#include "services/errors.h"
#include "services/local/cloud/cloud_link.h"
#include "services/local/device/curl_library.h"
#include "services/local/device/portrait.h"
#include "services/local/faults.h"

#include <future>
#include <thread>

namespace Services {
namespace {

using namespace Engine;

constexpr std::string_view ProbePath = "probe";
constexpr std::string_view PicturesPath = "pictures/";
constexpr long MaxRedirects = 5;

[[noreturn]] void ThrowTimedOut(const HttpRequest& request) {
    throw ServiceError(ErrorKind::Cancellation,
                       Format("The request was cancelled after its time-out of {0} seconds", request.timeoutSeconds));
}

[[noreturn]] void ThrowFailed(const std::string& reason) {
    throw ServiceError(ErrorKind::HttpRequest, reason);
}

/// One blocking exchange with a server.
class Transfer {
public:
    explicit Transfer(const HttpRequest& request) : request(request) {}

    HttpResponse Run() {
        if (!handle)
            ThrowFailed("The HTTP client could not start");
        SetRequest();
        SetLimits();
        Set(CURLOPT_WRITEFUNCTION, &OnBody);
        Set(CURLOPT_WRITEDATA, this);

        const CURLcode result = curl.easyPerform(handle.get());
        if (result == CURLE_OPERATION_TIMEDOUT)
            ThrowTimedOut(request);
        // libcurl gives this code when `OnBody` reports fewer bytes than it was handed, which it
        // does at the size limit.
        if (result == CURLE_WRITE_ERROR)
            ThrowFailed(Format("The reply is larger than {0} bytes", request.maxResponseBytes));
        if (result != CURLE_OK)
            ThrowFailed(curl.easyStrerror(result));
        ReadStatusAndHeaders();
        return std::move(response);
    }

private:
    // The value goes on through a variadic call that cannot convert it to what the option expects,
    // so the caller must pass the exact type: hence 1L and not 1.
    template <class T>
    void Set(CURLoption option, T value) {
        if (const CURLcode result = curl.easySetopt(handle.get(), option, value); result != CURLE_OK)
            ThrowFailed(curl.easyStrerror(result));
    }

    void SetRequest() {
        Set(CURLOPT_URL, request.url.c_str());
        if (request.method != "GET") {
            Set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
            // The size is given apart, so a body with null bytes inside is sent whole. libcurl
            // does not copy the body, which must stay in `request` until the transfer ends.
            Set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            Set(CURLOPT_POSTFIELDS, request.body.data());
        }
        for (const auto& [name, value] : request.headers) {
            const std::string line = name + ": " + value;
            // A line break would end this header early and begin another.
            if (line.find_first_of("\r\n") != std::string::npos)
                ThrowFailed("A header contains a line break");
            headers.reset(curl.slistAppend(headers.release(), line.c_str()));
        }
        Set(CURLOPT_HTTPHEADER, headers.get());
    }

    void SetLimits() {
        Set(CURLOPT_PROTOCOLS_STR, "http,https");
        Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Only a GET follows redirects; other methods get the redirect itself as their reply.
        Set(CURLOPT_FOLLOWLOCATION, long(request.method == "GET"));
        Set(CURLOPT_MAXREDIRS, MaxRedirects);
        Set(CURLOPT_SSL_VERIFYPEER, 1L);
        Set(CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for time-outs, which do not suit a process with several
        // threads.
        Set(CURLOPT_NOSIGNAL, 1L);
        // Zero would mean no limit.
        Set(CURLOPT_TIMEOUT_MS, std::max(1L, long(request.timeoutSeconds * 1000)));
    }

    void ReadStatusAndHeaders() {
        long status = 0;
        curl.easyGetinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
        response.status = int(status);
        curl_header* header = nullptr;
        // The -1 asks for the last response only, so the headers of redirects on the way are left
        // out.
        while ((header = curl.easyNextheader(handle.get(), CURLH_HEADER, -1, header)))
            response.headers.emplace_back(header->name, header->value);
    }

    static size_t OnBody(char* bytes, size_t, size_t count, Transfer* self) {
        // With a limit of 1000 and 900 bytes held, a piece of 200 is refused whole.
        if (self->response.body.size() + count > self->request.maxResponseBytes)
            return 0;
        self->response.body.append(bytes, count);
        return count;
    }

    // Order matters from here on: `curl` must be set before the members that call it, and the
    // handle, declared last, is cleaned up before the header list it uses.
    const Curl& curl = Curl::Loaded();
    const HttpRequest& request;
    HttpResponse response;
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers{nullptr, curl.slistFreeAll};
    std::unique_ptr<CURL, void (*)(CURL*)> handle{curl.easyInit(), curl.easyCleanup};
};

/// Not on the worker: a slow server must not hold up saving.
Task<HttpResponse> SendOnOwnThread(HttpRequest request) {
    // The copy of the request lives in the thread's task, so the reference in `Transfer` holds
    // even if the coroutine is gone.
    std::packaged_task<HttpResponse()> exchange([request] { return Transfer(request).Run(); });
    std::future<HttpResponse> reply = exchange.get_future();
    std::thread(std::move(exchange)).detach();
    // Polls without blocking, so frames go on; even an immediate reply takes one frame.
    do {
        co_await NextFrame();
    } while (reply.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
    co_return reply.get();
}

HttpResponse AnswerLocally(std::string_view path) {
    HttpResponse response{.status = ErrorCode::NotFound, .headers = {DateHeader()}};
    if (path == ProbePath) {
        response.status = 200;
    } else if (path.starts_with(PicturesPath)) {
        response.status = 200;
        response.headers.emplace_back("Content-Type", "image/png");
        response.body = PortraitPng(path);
    }
    return response;
}

} // namespace

std::string LocalHttp::PictureAddress(const std::string& userId) {
    // The address is shown to other players, so it must not give the id away.
    return Format("{0}{1}{2}.png", LocalSite, PicturesPath, Crypto::Digest(userId).substr(0, 16));
}

Task<HttpResponse> LocalHttp::Send(HttpRequest request) {
    co_await NextFrame();
    if (!IsWebAddress(request.url))
        ThrowFailed("Only http and https addresses can be requested");
    if (!IsReachable())
        ThrowFailed("There is no network connection");
    // A staged error is a reply with a status, not an exception, so callers must look at the
    // status too.
    if (FaultOf(Service::Http) == Fault::Error)
        co_return HttpResponse{.status = ErrorCode::Unavailable, .headers = {DateHeader()}};
    if (FaultOf(Service::Http) == Fault::Timeout) {
        // The whole time-out passes before the failure, as with a server that stays silent.
        co_await RealSeconds(request.timeoutSeconds);
        ThrowTimedOut(request);
    }
    co_await Reach(Service::Http);

    // Only what follows `LocalSite` is passed on, so the probe address arrives as `probe`.
    if (request.url.starts_with(LocalSite))
        co_return AnswerLocally(std::string_view(request.url).substr(LocalSite.size()));
    co_return co_await SendOnOwnThread(std::move(request));
}

bool LocalHttp::IsReachable() const {
    return !IsDown(Service::Network);
}

std::string LocalHttp::ProbeAddress() const {
    // `AnswerLocally` matches this path and replies with 200.
    return Format("{0}{1}", LocalSite, ProbePath);
}

} // namespace Services
