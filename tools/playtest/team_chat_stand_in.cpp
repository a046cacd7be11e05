/*
 * Runs an HTTP server on the local machine that answers like a team chat service and records what
 * it is sent. A file takes three calls: one grants an id and an address, the second brings the
 * bytes, the third shares it; messages and webhook posts take one call each. Every handler first
 * asks Misbehave, which counts the call and may answer it in the mode that SetMode chose. Handlers
 * run on the server's threads, so one mutex guards the records, modes and counters that Received
 * and SetMode also use.
 */
#include "playtest/team_chat_stand_in.h"

#include "engine/base/format.h"
#include "engine/base/text_utility.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace Playtest {

using Engine::Json;

struct TeamChatStandIn::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Settled before the server thread starts and not written afterwards, so handlers read these
    // without the mutex.
    std::string token, channel = "C0STANDIN01", botUser = "U0STANDIN01", webhookPath;

    // Guards everything declared below it. It is not recursive: Mode and Refuse lock it
    // themselves, so a handler must call them before it takes the lock, or it would block on
    // itself.
    mutable std::mutex mutex;
    std::map<std::string, std::string> modes;
    struct Grant {
        std::string name;
        std::string fileType;
        int64_t length = 0;
        bool uploaded = false;
    };
    std::map<std::string, Grant> grants; ///< By file id; each upload path is "/upload/" + id.
    int nextId = 1;
    int nextTs = 1;
    Json files = Json::Array(), messages = Json::Array(), shares = Json::Array(), webhook = Json::Array();
    Json refused = Json::Array(), requests = Json::Object();

    // Counts the request before anything can turn it down, so the failed and refused ones are in
    // the count too. The lock ends with the return, which lets others in while a lagging request
    // sleeps.
    std::string Mode(const std::string& method) {
        std::lock_guard lock(mutex);
        requests[method] = (requests.Find(method) ? requests[method].AsInt() : 0) + 1;
        const auto found = modes.find(method);
        return found == modes.end() ? "ok" : found->second;
    }

    /// Answers per the method's mode; true when the caller should go on and answer for real.
    bool Misbehave(const std::string& method, httplib::Response& response) {
        const std::string mode = Mode(method);
        // This branch has no return: after two seconds the call is answered for real. A mode with
        // an unknown name acts as ok.
        if (mode == "lag")
            std::this_thread::sleep_for(std::chrono::seconds(2));
        if (mode == "fail") {
            response.status = 500;
            response.set_content("stand-in failure", "text/plain");
            return false;
        }
        if (mode == "refuse") {
            response.set_content(R"({"ok":false,"error":"refused_by_stand_in"})", "application/json");
            return false;
        }
        if (mode == "garbled") {
            response.set_content("<html>not json</html>", "text/html");
            return false;
        }
        return true;
    }

    // Sets no HTTP status: the failure shows as ok false in the body. The inner block frees the
    // mutex before the answer is written.
    void Refuse(httplib::Response& response, const std::string& method, const std::string& error) {
        {
            std::lock_guard lock(mutex);
            refused.AsArray().push_back(Json::Object{{"method", method}, {"error", error}});
        }
        response.set_content(Json(Json::Object{{"ok", false}, {"error", error}}).Dump(), "application/json");
    }

    // A token in the form decides alone; the header is looked at only when the form has none.
    bool TokenMatches(const httplib::Request& request) const {
        if (request.has_param("token"))
            return request.get_param_value("token") == token;
        return request.get_header_value("Authorization") == "Bearer " + token;
    }

    std::string Base() const { return Engine::Format("http://127.0.0.1:{0}", port); }

    void Serve() {
        server.Post("/api/files.getUploadURLExternal",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        if (!Misbehave("files.getUploadURLExternal", response))
                            return;
                        if (!TokenMatches(request))
                            return Refuse(response, "files.getUploadURLExternal", "invalid_auth");
                        if (request.get_param_value("channels") != channel)
                            return Refuse(response, "files.getUploadURLExternal", "channel_not_found");
                        std::lock_guard lock(mutex);
                        const std::string id = Engine::Format("F{0:D6}", nextId++);
                        grants[id] = Grant{.name = request.get_param_value("filename"),
                                           .fileType = request.get_param_value("filetype"),
                                           .length = std::atoll(request.get_param_value("length").c_str())};
                        // The service escapes its slashes.
                        const std::string url = Engine::Replace(Base() + "/upload/" + id, "/", "\\/");
                        // Put together by hand, as a JSON writer would escape the backslashes
                        // again. Once parsed, \/upload\/F000001 reads as /upload/F000001.
                        response.set_content(R"({"ok":true,"upload_url":")" + url + R"(","file_id":")" + id + "\"}",
                                             "application/json");
                    });
        server.Post(R"(/upload/(F\d+))", [this](const httplib::Request& request, httplib::Response& response) {
            if (!Misbehave("upload", response))
                return;
            const std::string id = request.matches[1];
            std::lock_guard lock(mutex);
            const auto grant = grants.find(id);
            // A grant is good for one upload: a second one to the same id, an id never given out,
            // or a form without a part named file gets 403. The mutex is already held, so the
            // refusal is recorded directly and not through Refuse.
            if (grant == grants.end() || grant->second.uploaded || !request.has_file("file")) {
                response.status = 403;
                refused.AsArray().push_back(Json::Object{{"method", "upload"}, {"error", "not granted"}});
                return;
            }
            grant->second.uploaded = true;
            const httplib::MultipartFormData part = request.get_file_value("file");
            // Puts what was announced next to what came, so that the two can be compared: 10 bytes
            // announced and 8 sent show as announcedLength 10 and length 8. The png test looks at
            // the first four bytes of a PNG file's signature.
            files.AsArray().push_back(Json::Object{
                {"id", id},
                {"name", part.filename},
                {"announced", grant->second.name},
                {"length", static_cast<int64_t>(part.content.size())},
                {"announcedLength", grant->second.length},
                {"type", part.content_type},
                {"filetype", grant->second.fileType},
                {"png", part.content.starts_with("\x89PNG")},
                {"text", part.content_type == "text/plain" ? part.content : ""},
            });
            response.set_content("OK - " + std::to_string(part.content.size()), "text/plain");
        });
        server.Post("/api/files.completeUploadExternal", [this](const httplib::Request& request,
                                                                httplib::Response& response) {
            if (!Misbehave("files.completeUploadExternal", response))
                return;
            if (!TokenMatches(request))
                return Refuse(response, "files.completeUploadExternal", "invalid_auth");
            const std::string id = request.get_param_value("file_id");
            std::lock_guard lock(mutex);
            const auto grant = grants.find(id);
            // The id must be both granted and uploaded, so a client that leaves out the upload
            // gets file_not_found. The record carries the id in place of an error name.
            if (grant == grants.end() || !grant->second.uploaded || request.get_param_value("channel_id") != channel) {
                response.set_content(R"({"ok":false,"error":"file_not_found"})", "application/json");
                refused.AsArray().push_back(Json::Object{{"method", "files.completeUploadExternal"}, {"error", id}});
                return;
            }
            std::string title;
            // A std::exception while the title is read leaves it empty, and the share is still
            // recorded.
            try {
                title = Json::Parse(request.get_param_value("files")).AsArray().at(0)["title"].AsString();
            } catch (const std::exception&) {
            }
            shares.AsArray().push_back(
                Json::Object{{"file", id}, {"title", title}, {"thread", request.get_param_value("thread_ts")}});
            response.set_content(R"({"ok":true})", "application/json");
        });
        server.Post("/api/chat.postMessage", [this](const httplib::Request& request, httplib::Response& response) {
            if (!Misbehave("chat.postMessage", response))
                return;
            if (!TokenMatches(request))
                return Refuse(response, "chat.postMessage", "invalid_auth");
            Json body;
            try {
                body = Json::Parse(request.body);
            } catch (const std::exception&) {
                return Refuse(response, "chat.postMessage", "invalid_json");
            }
            const Json* sentChannel = body.IsObject() ? body.Find("channel") : nullptr;
            if (!sentChannel || !sentChannel->IsString() || sentChannel->AsString() != channel)
                return Refuse(response, "chat.postMessage", "channel_not_found");
            std::lock_guard lock(mutex);
            const Json* thread = body.Find("thread_ts");
            const Json* text = body.Find("text");
            // The counter makes each ts different, ending in 000001, then 000002, so a later
            // thread_ts can name one message.
            const std::string ts = Engine::Format("1767000000.{0:D6}", nextTs++);
            messages.AsArray().push_back(
                Json::Object{{"text", text && text->IsString() ? text->AsString() : ""},
                             {"thread", thread && thread->IsString() ? thread->AsString() : ""},
                             {"ts", ts}});
            response.set_content(Json(Json::Object{{"ok", true}, {"ts", ts}}).Dump(), "application/json");
        });
        server.Post("/services/" + webhookPath, [this](const httplib::Request& request, httplib::Response& response) {
            if (!Misbehave("webhook", response))
                return;
            std::lock_guard lock(mutex);
            try {
                // The text is read before push_back runs, so a body that throws leaves no record
                // and gets a 400.
                webhook.AsArray().push_back(Json::Parse(request.body)["text"].AsString());
                response.set_content("ok", "text/plain");
            } catch (const std::exception&) {
                response.status = 400;
                response.set_content("invalid_payload", "text/plain");
            }
        });
    }
};

// The order matters. Serve builds a route from webhookPath, so the path comes first; the port is
// read only when requests arrive, so it may be bound afterwards. The thread starts last, so a
// failed bind throws while there is none to join.
TeamChatStandIn::TeamChatStandIn() : impl(std::make_unique<Impl>()) {
    std::random_device random;
    impl->token = Engine::Format("stand-in-{0}-{1}", random(), random());
    impl->webhookPath = Engine::Format("T0STANDIN01/B0STANDIN01/hook{0}", random());
    impl->Serve();
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    if (impl->port <= 0)
        throw std::runtime_error("The team chat's stand-in found no port");
    impl->thread = std::thread([this] { impl->server.listen_after_bind(); });
}

// Stopping makes listen_after_bind return, and the join waits for that, so the server is not
// destroyed while its thread still uses it. A std::thread that is still joinable when destroyed
// ends the program.
TeamChatStandIn::~TeamChatStandIn() {
    impl->server.stop();
    if (impl->thread.joinable())
        impl->thread.join();
}

TeamChatStandIn::Settings TeamChatStandIn::Addresses() const {
    const std::string base = impl->Base();
    return {.token = impl->token,
            .channel = impl->channel,
            .botUserId = impl->botUser,
            .apiBaseUrl = base + "/api/",
            .fileLinkBaseUrl = base + "/files/",
            .webhookUrl = base + "/services/" + impl->webhookPath};
}

// Holds for requests that have not yet asked for their mode, until it is set again. The method
// names are those given to Misbehave, such as upload, webhook or chat.postMessage.
void TeamChatStandIn::SetMode(const std::string& method, const std::string& mode) {
    std::lock_guard lock(impl->mutex);
    impl->modes[method] = mode;
}

// One lock covers all the parts, yet a count may run ahead of its list: a request in lag is
// already in requests while its message is not yet in messages.
Json TeamChatStandIn::Received() const {
    std::lock_guard lock(impl->mutex);
    return Json::Object{{"files", impl->files},     {"messages", impl->messages}, {"shares", impl->shares},
                        {"webhook", impl->webhook}, {"refused", impl->refused},   {"requests", impl->requests}};
}

} // namespace Playtest
