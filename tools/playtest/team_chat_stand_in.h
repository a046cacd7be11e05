#pragma once

#include "engine/data/json.h"

#include <memory>
#include <string>

namespace Playtest {

/// The team chat's stand-in: a real HTTP server on 127.0.0.1 that answers the bot's three methods
/// ("files.getUploadURLExternal", "files.completeUploadExternal", "chat.postMessage"), the upload addresses it grants
/// and an incoming webhook. It takes only its own token (in the form or as "Bearer") and channel, each granted upload
/// once, and shares only files granted to that token. It keeps what it got, and can fail, refuse or lag per method.
class TeamChatStandIn {
public:
    struct Settings {
        std::string token, channel, botUserId, apiBaseUrl, fileLinkBaseUrl, webhookUrl;
    };

    TeamChatStandIn();
    ~TeamChatStandIn();
    TeamChatStandIn(const TeamChatStandIn&) = delete;

    /// The addresses and the token that reach it.
    Settings Addresses() const;
    /// `method` is one of the three, "upload" or "webhook"; `mode` is "ok", "refuse" (`ok` false), "fail" (status
    /// 500), "garbled" (a reply that is not JSON) or "lag" (each answer 2 s late).
    void SetMode(const std::string& method, const std::string& mode);
    /// "files" (each with "name", "length", "type", "filetype", "bytes" and "png"), "messages" (each with "text" and
    /// "thread", empty for a main message), "shares" (each with "file", "title", "thread"), "webhook" (texts),
    /// "refused" (requests turned away for their token, channel or grant) and "requests" by method.
    Engine::Json Received() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Playtest
