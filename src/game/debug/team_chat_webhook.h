#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Posts plain texts to the team chat's incoming webhook, whose address (a setting) decides the channel. Each list
/// goes out on an object of its own, which goes when the last text has been answered. Debug builds only.
class SlackWebhook : public Component {
public:
    static void Send(std::vector<std::string> message);
    void SendMessageToSlack(std::vector<std::string> messages);

    /// The request's body: a JSON object whose "text" is `message`.
    static std::string BodyOf(const std::string& message);

private:
    Routine SendMessagesCoroutine(std::vector<std::string> messages);
    Routine PostMessageToSlack(std::string message);
};

} // namespace Tarv
