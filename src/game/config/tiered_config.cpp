/*
 * Keeps an authored and a remote value per section and decides which is in force. Setting either
 * one only stores it; Initialize then makes the choice. ApplyRemoteConfig does both steps for the
 * section that a key names.
 */
#include "game/config/tiered_config.h"

#include "engine/data/serialise.h"
#include "game/core/debug_logs.h"
#include "services/device/device.h"

namespace Tarv {

void TieredConfigBase::Initialize() {
    const AnyConfigValue chosen = HasRemote() ? remote : local;
    // Initialized before it is put in force, so if this throws, the former value stays current.
    chosen.Initialize();
    current = chosen;
}

void TieredConfigBase::SetRemoteConfigFromJson(std::string_view json) {
    ReadInto(remote, Json::Parse(json));
}

void TieredConfigBase::CopyLocalToRemote() {
    SetRemoteConfigFromJson(LocalConfigJSON());
}

void TieredConfigBase::PasteJSONToLocal(std::string_view pasted) {
    try {
        ReadInto(local, Json::Parse(pasted), JsonForm::Mapped);
    } catch (const JsonError& error) {
        Log::Error("Failed to parse JSON: {0}", error);
    }
}

std::string TieredConfigBase::LocalConfigJSON() const {
    return ToJsonText(local, JsonForm::Mapped, 2);
}

void TieredConfigBase::CopyLocalJSON() const {
    Services::Device().CopyToClipboard(LocalConfigJSON());
}

std::string TieredConfigBase::GetDetailedInfoBoxText() const {
    return Format("{0}\t\tClick for JSON of Local Copy", HasRemote() ? "Has Remote Config" : "Local Config");
}

// Fills only an empty key, so an authored one is kept.
void TieredConfigBase::InitializeRemoteConfigKey() {
    if (RemoteConfigKey.empty())
        RemoteConfigKey = local.TypeName();
}

bool RemoteConfigUtility::ApplyRemoteConfig(const std::vector<ConfigSections::Section>& sections, std::string_view key,
                                            std::string_view json) {
    constexpr std::string_view LogName = "RemoteConfig";
    DebugLogs::Add(LogName, "Applying remote config for key: {0}", key);
    for (const auto& [fieldName, config] : sections) {
        DebugLogs::Add(LogName, "Found TieredConfig field: {0}", fieldName);
        // The empty key is refused outright, as it would otherwise match any section that has no
        // key yet.
        if (key.empty() || config->RemoteConfigKey != key)
            continue;

        DebugLogs::Add(LogName, "Matching remote config key found: {0}", key);
        DebugLogs::Add(LogName, "Invoking SetRemoteConfigFromJson method for key: {0}", key);
        // If this throws, Initialize is not reached and the value in force stays as it was.
        config->SetRemoteConfigFromJson(json);
        // Without a remote value, Initialize would choose the local one and success would be
        // reported wrongly.
        if (!config->HasRemote())
            break;
        config->Initialize();
        DebugLogs::Add(LogName, "Successfully applied remote config for key: {0}", key);
        return true;
    }
    DebugLogs::Add(LogName, "Failed to apply remote config for key: {0}", key);
    return false;
}

} // namespace Tarv
