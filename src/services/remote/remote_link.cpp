#include "services/remote/remote_link.h"

#include "engine/async/wait.h"
#include "engine/base/enums.h"
#include "engine/base/log.h"
#include "engine/base/text_utility.h"
#include "engine/base/time.h"
#include "services/backend/api.h"
#include "services/device/http.h"
#include "services/errors.h"
#include "services/local/device/curl_library.h"

#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Services {
namespace {

using namespace Engine;

constexpr size_t LargestAnswer = 8 << 20;
/// An event of the push channel is a line of JSON; one longer than this is no notice of ours.
constexpr size_t LargestEvent = 64 << 10;
/// Loopback is never reached through a proxy.
constexpr const char* NoProxy = "localhost,127.0.0.1,::1";

/// The server could not be reached, or answered with something other than its own JSON: the failure a service's
/// outage is for each service, which the callers already retry.
[[noreturn]] void ThrowUnreachable(Service service, const std::string& message) {
    if (service == Service::SignIn)
        throw RequestFailedError(ErrorCode::Unavailable, message);
    throw ServiceError(ErrorKind::HttpRequest, message, ErrorCode::Unavailable);
}

struct Answer {
    long status = 0;
    std::string body;
    std::string date; ///< Its Date header.
};

/// Whether a failure is the outage that `ThrowUnreachable` reports, or the server asking for fewer calls, rather than
/// the server refusing the call as itself.
bool IsOutage(const std::exception& error) {
    if (const auto* refused = dynamic_cast<const RequestFailedError*>(&error))
        return refused->code == ErrorCode::Unavailable || refused->code == ErrorCode::TooManyRequests;
    const auto* failed = dynamic_cast<const ServiceError*>(&error);
    return failed && failed->kind == ErrorKind::HttpRequest && failed->httpStatus == ErrorCode::Unavailable;
}

using Handle = std::unique_ptr<CURL, void (*)(CURL*)>;
using HeaderList = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;

} // namespace

/// What every transfer shares: the address, the certificates to trust and the handles kept between calls, whose
/// connections and TLS sessions the next call takes up again.
struct RemoteLink::Transport {
    Transport(std::string address, std::string caFile) : address(std::move(address)), caFile(std::move(caFile)) {}

    std::string address;
    std::string caFile;
    std::mutex mutex;
    std::vector<CURL*> idle; ///< Under the mutex.

    ~Transport() {
        for (CURL* handle : idle)
            Curl::Loaded().easyCleanup(handle);
    }

    Handle Take() {
        const Curl& curl = Curl::Loaded();
        {
            const std::lock_guard lock(mutex);
            if (!idle.empty()) {
                CURL* handle = idle.back();
                idle.pop_back();
                curl.easyReset(handle);
                return {handle, curl.easyCleanup};
            }
        }
        CURL* handle = curl.easyInit();
        if (!handle)
            throw ServiceError(ErrorKind::HttpRequest, "The HTTP client could not start");
        return {handle, curl.easyCleanup};
    }

    void GiveBack(Handle handle) {
        const std::lock_guard lock(mutex);
        idle.push_back(handle.release());
    }

    template <class T>
    static void Set(CURL* handle, CURLoption option, T value) {
        if (const CURLcode result = Curl::Loaded().easySetopt(handle, option, value); result != CURLE_OK)
            throw ServiceError(ErrorKind::HttpRequest, Curl::Loaded().easyStrerror(result));
    }

    /// What every request to the server sets: where, its headers, what is trusted and how long it may take.
    HeaderList Prepare(CURL* handle, const std::string& path, const std::string& token,
                       std::initializer_list<const char*> headers) const {
        const Curl& curl = Curl::Loaded();
        const std::string url = address + path;
        Set(handle, CURLOPT_URL, url.c_str());
        Set(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        Set(handle, CURLOPT_FOLLOWLOCATION, 0L);
        Set(handle, CURLOPT_NOSIGNAL, 1L);
        Set(handle, CURLOPT_NOPROXY, NoProxy);
        Set(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        Set(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.empty())
            Set(handle, CURLOPT_CAINFO, caFile.c_str());
        Set(handle, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectSeconds * 1000));
        HeaderList list(nullptr, curl.slistFreeAll);
        for (const char* header : headers)
            list.reset(curl.slistAppend(list.release(), header));
        if (!token.empty()) {
            if (token.find_first_of("\r\n") != std::string::npos)
                throw AuthenticationError(ErrorCode::Unauthorized, "The session token is malformed");
            list.reset(curl.slistAppend(list.release(), ("Authorization: Bearer " + token).c_str()));
        }
        Set(handle, CURLOPT_HTTPHEADER, list.get());
        return list;
    }

    /// One call, blocking. Throws the service's outage when the server cannot be reached.
    Answer Call(Service service, const std::string& operation, const std::string& token, const std::string& body) {
        const Curl& curl = Curl::Loaded();
        Handle handle = Take();
        const HeaderList headers = Prepare(handle.get(), "/v1/" + operation, token,
                                           {"Content-Type: application/json", "Accept: application/json", "Expect:"});
        Set(handle.get(), CURLOPT_POST, 1L);
        Set(handle.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        Set(handle.get(), CURLOPT_POSTFIELDS, body.data());
        Set(handle.get(), CURLOPT_TIMEOUT_MS, long(CallSeconds * 1000));
        Answer answer;
        Set(handle.get(), CURLOPT_WRITEFUNCTION, &OnBody);
        Set(handle.get(), CURLOPT_WRITEDATA, &answer);
        Set(handle.get(), CURLOPT_HEADERFUNCTION, &OnHeader);
        Set(handle.get(), CURLOPT_HEADERDATA, &answer);

        const CURLcode result = curl.easyPerform(handle.get());
        if (result == CURLE_OPERATION_TIMEDOUT)
            throw ServiceError(ErrorKind::Timeout, "The server did not answer in time");
        if (result != CURLE_OK)
            ThrowUnreachable(service, Describe(result));
        curl.easyGetinfo(handle.get(), CURLINFO_RESPONSE_CODE, &answer.status);
        GiveBack(std::move(handle));
        return answer;
    }

    static size_t OnHeader(char* bytes, size_t, size_t count, Answer* answer) {
        constexpr std::string_view Name = "date:";
        const std::string_view line(bytes, count);
        if (line.size() > Name.size() && StartsWithIgnoreCase(line, Name))
            answer->date = Trim(std::string(line.substr(Name.size())));
        return count;
    }

    static size_t OnBody(char* bytes, size_t, size_t count, Answer* answer) {
        if (answer->body.size() + count > LargestAnswer)
            return 0;
        answer->body.append(bytes, count);
        return count;
    }

    static std::string Describe(CURLcode result) {
        const std::string reason = Curl::Loaded().easyStrerror(result);
        switch (result) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM: return "The server's certificate cannot be trusted: " + reason;
        case CURLE_WRITE_ERROR: return Format("The server's answer is larger than {0} bytes", LargestAnswer);
        default: return "The server cannot be reached: " + reason;
        }
    }

    /// The result of a call that the server answered, or the error that it refused the call with.
    static Json Read(Service service, const Answer& answer) {
        std::optional<Json> json;
        try {
            json = Json::Parse(answer.body);
        } catch (const JsonError&) {
        }
        const Json* error = json && json->IsObject() ? json->Find("error") : nullptr;
        if (answer.status != 200 && error && error->IsObject()) {
            // The server's trouble with its own records is the service's outage to the game, which takes a failure
            // of the embedded back end's store for the device's disk.
            const Json* kind = error->Find("kind");
            const auto named = kind && kind->IsString() ? ParseEnum<ErrorKind>(kind->AsString()) : std::nullopt;
            if (named && IsKindOf(*named, ErrorKind::Database)) {
                const Json* message = error->Find("message");
                ThrowUnreachable(service, message && message->IsString() ? message->AsString()
                                                                         : "The server cannot reach its records");
            }
            Api::Rethrow(*error);
        }
        const Json* result = json && json->IsObject() ? json->Find("result") : nullptr;
        if (answer.status != 200 || !result)
            ThrowUnreachable(service, Format("The server answered with HTTP status {0} and no result", answer.status));
        return *result;
    }
};

/// The push channel's event stream, read on a thread of its own until it ends or the link closes it. The counters
/// grow with each notice; the main thread compares them with what it saw.
struct RemoteLink::PushStream {
    std::atomic<bool> closing = false;
    std::atomic<bool> open = false;  ///< The server accepted it, and it has not ended.
    std::atomic<bool> ended = false; ///< Then `why` says how.
    std::atomic<uint64_t> social = 0, written = 0;
    std::string why;     ///< Written before `ended`.
    std::string pending; ///< The thread's alone: what came of an event that has not ended yet.

    static void Run(std::shared_ptr<Transport> transport, std::shared_ptr<PushStream> self, std::string token) {
        try {
            self->why = self->Listen(*transport, token);
        } catch (const std::exception& error) {
            self->why = error.what();
        }
        self->open = false;
        self->ended = true;
    }

private:
    std::string Listen(const Transport& transport, const std::string& token) {
        const Curl& curl = Curl::Loaded();
        Handle handle(curl.easyInit(), curl.easyCleanup);
        if (!handle)
            return "the HTTP client could not start";
        const HeaderList headers = transport.Prepare(handle.get(), "/v1/push", token,
                                                     {"Accept: text/event-stream", "Cache-Control: no-cache"});
        // A stream that says nothing for a minute went quietly; the server's comment lines come every 25 seconds.
        Transport::Set(handle.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
        Transport::Set(handle.get(), CURLOPT_LOW_SPEED_TIME, PushSilenceSeconds);
        Transport::Set(handle.get(), CURLOPT_HEADERFUNCTION, &OnHeader);
        Transport::Set(handle.get(), CURLOPT_HEADERDATA, this);
        Transport::Set(handle.get(), CURLOPT_WRITEFUNCTION, &OnEvents);
        Transport::Set(handle.get(), CURLOPT_WRITEDATA, this);
        Transport::Set(handle.get(), CURLOPT_NOPROGRESS, 0L);
        Transport::Set(handle.get(), CURLOPT_XFERINFOFUNCTION, &OnProgress);
        Transport::Set(handle.get(), CURLOPT_XFERINFODATA, this);
        const CURLcode result = curl.easyPerform(handle.get());
        long status = 0;
        curl.easyGetinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
        if (status != 0 && status != 200)
            return Format("the server refused it with HTTP status {0}", status);
        if (result == CURLE_OK)
            return "the server ended it";
        return Transport::Describe(result);
    }

    static size_t OnHeader(char* bytes, size_t, size_t count, PushStream* self) {
        const std::string_view line(bytes, count);
        if (line.starts_with("HTTP/"))
            self->accepted = line.find(" 200") != std::string_view::npos;
        else if (line.find_first_not_of("\r\n") == std::string_view::npos && self->accepted)
            self->open = true; // The blank line after the headers of a stream that the server took.
        return count;
    }

    static size_t OnEvents(char* bytes, size_t, size_t count, PushStream* self) {
        if (!self->accepted)
            return count; // An error's body; the status tells.
        self->pending.append(bytes, count);
        for (size_t end; (end = self->EventEnd()) != std::string::npos;) {
            self->Take(self->pending.substr(0, end));
            self->pending.erase(0, self->pending.find_first_not_of("\r\n", end));
            if (self->pending.find_first_not_of("\r\n") == std::string::npos)
                self->pending.clear();
        }
        return self->pending.size() > LargestEvent ? 0 : count;
    }

    static int OnProgress(PushStream* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return self->closing ? 1 : 0;
    }

    size_t EventEnd() const {
        const size_t plain = pending.find("\n\n"), windows = pending.find("\r\n\r\n");
        return std::min(plain, windows);
    }

    /// One event: its data lines make a notice such as {"changed": "social"}; comment lines keep the stream alive.
    void Take(std::string_view event) {
        std::string data;
        for (std::string_view line : Split(std::string(event), '\n')) {
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            if (line.starts_with("data:")) {
                line.remove_prefix(5);
                if (line.starts_with(' '))
                    line.remove_prefix(1);
                data.append(line);
            }
        }
        if (data.empty())
            return;
        std::string changed;
        try {
            const Json notice = Json::Parse(data);
            if (const Json* what = notice.IsObject() ? notice.Find("changed") : nullptr; what && what->IsString())
                changed = what->AsString();
        } catch (const JsonError&) {
        }
        // Whatever the notice names ("social", or "all" after the server missed some) may be what the friends and
        // the chat show; a channel's line ("chat") only the chat.
        if (!changed.empty())
            ++social;
        if (changed != "chat")
            ++written;
    }

    bool accepted = false; ///< The thread's alone: the status was 200.
};

RemoteLink::RemoteLink(ServerOptions options)
    : transport(std::make_shared<Transport>(CheckAddress(options.url), std::move(options.caFile))) {
    if (!transport->caFile.empty() && !std::filesystem::is_regular_file(transport->caFile))
        throw std::invalid_argument(Format("The certificate file {0} cannot be read", transport->caFile));
}

RemoteLink::~RemoteLink() {
    ClosePush();
}

bool RemoteLink::IsLoopbackHost(std::string_view host) {
    if (EqualsIgnoreCase(host, "localhost") || host == "[::1]")
        return true;
    // 127.0.0.0/8, written as four decimal numbers.
    const std::vector<std::string> parts = Split(std::string(host), '.');
    if (parts.size() != 4 || parts[0] != "127")
        return false;
    return std::ranges::all_of(parts, [](const std::string& part) {
        const auto number = ParseInt(part);
        return !part.empty() && part.size() <= 3 && number && *number >= 0 && *number <= 255 &&
               std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
    });
}

std::string RemoteLink::CheckAddress(const std::string& url) {
    const auto refuse = [&](std::string_view why) {
        throw std::invalid_argument(Format("The server address \"{0}\" {1}", url, why));
    };
    if (!IsWebAddress(url))
        refuse("must begin with https:// (or http:// to this machine) and hold no spaces");
    if (url.find_first_of("?#") != std::string::npos)
        refuse("must not hold a query or a fragment");
    const bool plain = StartsWithIgnoreCase(url, "http://");
    const size_t hostStart = url.find("://") + 3;
    const size_t hostEnd = std::min(url.find('/', hostStart), url.size());
    const std::string_view authority = std::string_view(url).substr(hostStart, hostEnd - hostStart);
    if (authority.find('@') != std::string_view::npos)
        refuse("must not hold a user or a password");
    // The host, without its port: "[::1]:8443", "127.0.0.1:8080", "example.com".
    std::string_view host = authority;
    if (host.starts_with('[')) {
        host = host.substr(0, host.find(']') + 1);
    } else if (const size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    if (host.empty() || host == "[")
        refuse("names no host");
    if (plain && !IsLoopbackHost(host))
        refuse("is plain http to a machine other than this one; only https carries a session token over a network");
    std::string address = url;
    while (address.ends_with('/'))
        address.pop_back();
    return address;
}

bool RemoteLink::IsPushOpen() const {
    return push && push->open;
}

double RemoteLink::PushPauseLeft() const {
    return push ? 0 : std::max(0.0, pushRetryAt - Time::Real());
}

Task<Json> RemoteLink::Send(Service service, std::string operation, std::string token, Json body) {
    co_await Reach(service);
    std::packaged_task<Answer()> exchange([transport = transport, service, operation = std::move(operation),
                                           token = std::move(token),
                                           text = body.IsNull() ? std::string() : body.Dump()] {
        return transport->Call(service, operation, token, text);
    });
    std::future<Answer> reply = exchange.get_future();
    std::thread(std::move(exchange)).detach();
    do {
        co_await NextFrame();
    } while (reply.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
    Answer answer;
    try {
        answer = reply.get();
    } catch (...) {
        serverAway = true;
        throw;
    }
    if (const auto date = DateTime::Parse(answer.date))
        FollowServerClock(*date);
    // Back after an outage, the push channel need not wait out its pause; a server that answers only that it cannot
    // serve the call (a 503, its records out of reach, too many calls) is not back.
    try {
        Json result = Transport::Read(service, answer);
        ServerAnswered();
        co_return result;
    } catch (const std::exception& error) {
        if (!IsOutage(error))
            ServerAnswered();
        throw;
    }
}

void RemoteLink::ServerAnswered() {
    if (std::exchange(serverAway, false))
        EndPushPause();
}

void RemoteLink::OpenPushWhenDue(const std::string& token) {
    if (token != pushToken) {
        ClosePush(); // Another player, or a renewed token.
        EndPushPause();
    }
    if (!push && Time::Real() >= pushRetryAt)
        OpenPush(token);
}

void RemoteLink::OpenPush(const std::string& token) {
    push = std::make_shared<PushStream>();
    pushToken = token;
    seenSocial = seenWritten = 0;
    std::thread(&PushStream::Run, transport, push, token).detach();
}

void RemoteLink::ClosePush() {
    if (push)
        push->closing = true;
    push.reset();
    pushWasOpen = false;
}

void RemoteLink::EndPushPause() {
    pushRetryAt = 0;
    pushPause = 1;
}

Task<BackEndChanges> RemoteLink::NextChanges() {
    co_await NextFrame();
    if (!IsSignedIn()) {
        ClosePush();
        co_await RealSeconds(SlowPollSeconds);
        co_return BackEndChanges();
    }
    OpenPushWhenDue(co_await Token());

    BackEndChanges changes;
    if (Time::Real() - lastCallIn >= CallInSeconds) {
        lastCallIn = Time::Real();
        co_await Call(Service::Friends, "social.callIn"); // A refused token is renewed there.
        changes.written = true; // The friends' presences may have moved too, which no notice tells.
        // With the session renewed, or the server answering again, the channel opens now.
        OpenPushWhenDue(co_await Token());
    }

    // Until a notice, the channel opening, closing or due to be opened again, or the pause.
    const double pauseEnds = Time::Real() + (push && push->open ? CallInSeconds : SlowPollSeconds);
    const auto noticed = [this] { return push && (push->social != seenSocial || push->written != seenWritten); };
    const auto moved = [this] {
        return push ? push->ended || bool(push->open) != pushWasOpen : Time::Real() >= pushRetryAt;
    };
    while (!noticed() && !moved() && Time::Real() < pauseEnds && IsSignedIn())
        co_await NextFrame();

    if (noticed()) {
        changes.social = push->social != seenSocial;
        changes.own = push->written != seenWritten; // A notice of the player's own, or one for all.
        changes.written = changes.written || changes.own;
        seenSocial = push->social;
        seenWritten = push->written;
    }
    if (push && push->open && !pushWasOpen) {
        if (pushPause > 1)
            Log::Info("The server's push channel is open again");
        pushWasOpen = true;
        pushPause = 1;
        changes.social = changes.written = changes.own = true; // What was sent while it was closed is lost.
    }
    if (push && push->ended) {
        if (pushWasOpen || pushPause == 1)
            Log::Warning("The server's push channel closed ({0}); looking every {1} seconds until it opens again",
                         push->why, SlowPollSeconds);
        pushRetryAt = Time::Real() + pushPause;
        pushPause = std::min(pushPause * 2, LongestPushPause);
        ClosePush();
    }
    if (!push || !push->open)
        changes.social = changes.written = changes.own = true;
    changes.now = ServerNow().ToUnixSeconds();
    co_return changes;
}

} // namespace Services
