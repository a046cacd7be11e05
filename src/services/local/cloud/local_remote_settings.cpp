#include "services/local/cloud/local_remote_settings.h"

#include "engine/async/wait.h"
#include "engine/data/content.h"
#include "services/local/cloud/cloud_link.h"
#include "services/local/cloud/condition.h"
#include "services/local/staging.h"

#include <algorithm>

namespace Services {
namespace {

using namespace Engine;

Json stagedSettings;

void Overlay(Json& target, const Json& members) {
    if (members.IsNull())
        return;
    for (const auto& [key, value] : members.AsObject())
        target[key] = value;
}

} // namespace

Task<> LocalRemoteSettings::Fetch(ConfigRequest request) {
    try {
        co_await Reach(Service::Config);
        co_await NextFrame();
        current = SettingsFor(request);
    } catch (const std::exception&) {
        fetchCompleted.Invoke({hasFetched ? ConfigOrigin::Cached : ConfigOrigin::Default, ConfigRequestStatus::Failed});
        throw;
    }
    hasFetched = true;
    fetchCompleted.Invoke({ConfigOrigin::Remote, ConfigRequestStatus::Success, {DateHeader()}, current});
}

Json LocalRemoteSettings::SettingsFor(const ConfigRequest& request) const {
    const Json document = Content::ReadJson("cloud/" + link.environment + ".json");
    Json attributes;
    Overlay(attributes, request.appAttributes);
    Overlay(attributes, request.userAttributes);

    Json settings = Json::Object();
    Overlay(settings, document["settings"]);
    if (const Json* overrides = document.Find("overrides")) {
        for (const Json& rule : overrides->AsArray()) {
            if (Satisfies(attributes, rule["condition"]))
                Overlay(settings, rule["settings"]);
        }
    }
    Overlay(settings, stagedSettings);

    if (!request.keys.empty()) {
        std::erase_if(settings.AsObject(),
                      [&](const auto& setting) { return std::ranges::count(request.keys, setting.first) == 0; });
    }
    return settings;
}

void Staging::SetRemoteSetting(const std::string& key, Json value) {
    stagedSettings[key] = std::move(value);
}

} // namespace Services
