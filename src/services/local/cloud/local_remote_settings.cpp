/*
 * Fetches settings through the link, lays the staged ones over them and only then replaces the
 * current set. Success and failure both raise fetchCompleted, and a failure is also thrown on to
 * the caller.
 */
#include "services/local/cloud/local_remote_settings.h"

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
        Json attributes;
        Overlay(attributes, request.appAttributes);
        // Laid on second, so the user's attribute wins over the app's of the same name.
        Overlay(attributes, request.userAttributes);
        Json keys = Json::Array();
        for (const std::string& key : request.keys)
            keys.Push(key);
        Json settings = co_await link.Call(Service::Config, "config.settings",
                                           Json::Object{{"attributes", attributes}, {"keys", keys}});
        if (!settings.IsObject())
            throw ValidationError("settings", "must be an object");
        for (const auto& [key, value] : stagedSettings.IsNull() ? Json::Object() : stagedSettings.AsObject()) {
            // No keys means all settings. If only "a" is asked for, a staged "b" stays out.
            if (request.keys.empty() || std::ranges::count(request.keys, key) != 0)
                settings[key] = value;
        }
        // Reached only with a valid answer, so a failed fetch leaves the earlier settings in
        // place.
        current = std::move(settings);
    } catch (const std::exception&) {
        fetchCompleted.Invoke({hasFetched ? ConfigOrigin::Cached : ConfigOrigin::Default, ConfigRequestStatus::Failed});
        throw;
    }
    hasFetched = true;
    // Raised outside the guarded part, so that a listener's exception is not reported as a failed
    // fetch.
    fetchCompleted.Invoke({ConfigOrigin::Remote, ConfigRequestStatus::Success, {DateHeader()}, current});
}

void Staging::SetRemoteSetting(const std::string& key, Json value) {
    stagedSettings[key] = std::move(value);
}

} // namespace Services
