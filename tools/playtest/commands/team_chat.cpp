// The team chat that bug reports go to, as its stand-in on this machine; and the console's rows.

#include "game/debug/debug_main.h"
#include "game/debug/screenshots_helper.h"
#include "game/debug/team_chat_webhook.h"
#include "playtest/driver.h"
#include "playtest/team_chat_stand_in.h"
#include "services/device/storage.h"
#include "services/local/staging.h"

#include <filesystem>

namespace Playtest {
namespace {

using namespace Engine;

std::unique_ptr<TeamChatStandIn> standIn;

TeamChatStandIn& StandIn() {
    if (!standIn)
        throw Failure("No team chat stand-in runs: \"team-chat stand-in\" starts one");
    return *standIn;
}

void Stage(const std::string& unset) {
    const TeamChatStandIn::Settings addresses = StandIn().Addresses();
    Services::TeamChatSettings settings{.botToken = addresses.token,
                                        .channel = addresses.channel,
                                        .botUserId = addresses.botUserId,
                                        .apiBaseUrl = addresses.apiBaseUrl,
                                        .fileLinkBaseUrl = addresses.fileLinkBaseUrl,
                                        .webhookUrl = addresses.webhookUrl};
    const std::map<std::string, std::string*> fields{{"botToken", &settings.botToken},
                                                     {"slackChannel", &settings.channel},
                                                     {"botUserID", &settings.botUserId},
                                                     {"apiBaseUrl", &settings.apiBaseUrl},
                                                     {"fileLinkBaseUrl", &settings.fileLinkBaseUrl},
                                                     {"webhookUrl", &settings.webhookUrl}};
    if (!unset.empty()) {
        const auto field = fields.find(unset);
        if (field == fields.end())
            throw Failure("Unknown team chat setting " + unset);
        field->second->clear();
    }
    Services::Staging::SetTeamChat(std::move(settings));
}

/// Starts the stand-in and points the team chat's settings at it.
void StartStandIn(Driver&, Arguments&, Json& reply) {
    if (!standIn)
        standIn = std::make_unique<TeamChatStandIn>();
    Stage("");
    reply["api"] = StandIn().Addresses().apiBaseUrl;
}
PLAYTEST_COMMAND("team-chat stand-in", "", StartStandIn, Lasts::Run);

void SetMode(Driver&, Arguments& arguments, Json&) {
    const std::string method = arguments.Word();
    StandIn().SetMode(method, arguments.Word());
}
PLAYTEST_COMMAND("team-chat mode", "METHOD ok|refuse|fail|garbled|lag", SetMode, Lasts::Run);

void Unset(Driver&, Arguments& arguments, Json&) {
    Stage(arguments.Word());
}
PLAYTEST_COMMAND("team-chat unset", "SETTING", Unset, Lasts::Run);

/// Sends texts through the webhook, as debug code does.
void Webhook(Driver& driver, Arguments& arguments, Json&) {
    driver.Launch();
    std::vector<std::string> texts;
    while (!arguments.IsEmpty())
        texts.push_back(arguments.Word());
#if BRISQUAY_DEBUG
    Tarv::SlackWebhook::Send(std::move(texts));
#else
    throw Failure("A release build has no webhook");
#endif
}
PLAYTEST_COMMAND("team-chat webhook", "TEXT…", Webhook);

/// What the stand-in got: `files`, `messages`, `shares`, `webhook`, `refused` and `requests` by method.
PLAYTEST_STATE("teamChat", [](Driver&) { return standIn ? standIn->Received() : Json::Object(); });

/// The screenshots kept for bug reports: the `queue` of paths, oldest first, and the PNG `files` in their folder.
Json ReadScreenshots(Driver& driver) {
    driver.Launch();
    Json queue = Json::Array();
#if BRISQUAY_DEBUG
    for (const std::string& path : Tarv::DebugScreenshotHelper::QueuedPaths())
        queue.AsArray().emplace_back(path);
#endif
    int files = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Services::Files().PathOf("Screenshots"), error))
        files += entry.path().extension() == ".png" ? 1 : 0;
    return Json::Object{{"queue", std::move(queue)}, {"files", files}};
}
PLAYTEST_STATE("screenshots", ReadScreenshots);

} // namespace
} // namespace Playtest
