#pragma once

#include "services/registry.h"

#include <string>
#include <string_view>

namespace Services {

/// Where developers' bug reports go: the team chat's bot, its channel and its addresses. Each is empty unless the
/// deployment sets it; a call that needs an empty one fails at once.
struct TeamChatSettings {
    std::string botToken; ///< A secret: never logged, shown or written down.
    std::string channel;
    std::string botUserId;
    std::string apiBaseUrl;      ///< Ends in "/api/"; the name of a method follows it.
    std::string fileLinkBaseUrl; ///< Ends in "/files/".
    std::string webhookUrl;      ///< The incoming webhook's full address, a secret too.
};

/// The team chat that bug reports are sent to. Requests go through `Http()`.
class TeamChat {
public:
    virtual ~TeamChat() = default;

    virtual const TeamChatSettings& Settings() const = 0;
};

inline TeamChat& TeamChatLink() {
    return Get<TeamChat>();
}

/// Whether a report may be sent to `url`: an https address, or an http one on this device (127.0.0.1, ::1 or
/// localhost), free of spaces and control characters.
bool IsSecureOrLoopbackAddress(std::string_view url);

} // namespace Services
