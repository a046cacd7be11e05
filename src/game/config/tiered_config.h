#pragma once

#include "game/config/config_value.h"
#include "game/core/asset_singleton.h"

namespace Tarv {

/// A TieredConfig with the class of its value erased.
class TieredConfigBase {
public:
    template <class Visitor>
    void VisitFields(Visitor& fields) {
        fields.Add("RemoteConfigKey, LocalConfig", RemoteConfigKey, local);
    }

    /// Brings the remote value into force if one was set, and otherwise the local one.
    void Initialize();
    bool HasRemote() const { return static_cast<bool>(remote); }

    // None of these changes the value in force before the next `Initialize`.
    /// Throws, with nothing changed, for a text that does not fit.
    void SetRemoteConfigFromJson(std::string_view json);
    void ClearRemote() { remote = remote.Empty(); }
    void CopyLocalToRemote();
    void PasteJSONToLocal(std::string_view pasted);

    std::string LocalConfigJSON() const;
    void CopyLocalJSON() const;
    std::string GetDetailedInfoBoxText() const;
    /// Gives a section without a key the simple name of its value's class.
    void InitializeRemoteConfigKey();

    std::string RemoteConfigKey;

protected:
    explicit TieredConfigBase(const AnyConfigValue& empty) : local(empty.New()), remote(empty), current(empty) {}

    AnyConfigValue local, remote, current;
};

/// One section of a root configuration: an authored value, and a remote one that may take its place. `T` may be
/// incomplete.
template <class T>
class TieredConfig : public TieredConfigBase {
public:
    TieredConfig() : TieredConfigBase(ConfigValue<T>()) {}

    /// The value in force; missing before the first `Initialize`.
    ConfigValue<T> Current() const { return ConfigValue<T>::From(current); }
    ConfigValue<T> LocalConfig() const { return ConfigValue<T>::From(local); }
    ConfigValue<T> RemoteConfig() const { return ConfigValue<T>::From(remote); }
};

/// The tiered sections among a class's fields, in order.
class ConfigSections {
public:
    struct Section {
        std::string fieldName;
        TieredConfigBase* config;
    };

    template <class Root>
    static std::vector<Section> Of(Root& root) {
        ConfigSections found;
        root.VisitFields(found);
        return found.sections;
    }

    template <class... Members>
    void Add(std::string_view names, Members&... members) {
        const std::vector<std::string> nameList = Split(names, ',');
        auto name = nameList.begin();
        (AddIfSection(*name++, &members), ...);
    }

private:
    void AddIfSection(const std::string& name, TieredConfigBase* config) { sections.push_back({Trim(name), config}); }
    void AddIfSection(const std::string&, const void*) {}

    std::vector<Section> sections;
};

namespace RemoteConfigUtility {

/// Sets the remote value of the first section that carries `key`, and brings it into force. False if none does.
bool ApplyRemoteConfig(const std::vector<ConfigSections::Section>& sections, std::string_view key,
                       std::string_view json);

} // namespace RemoteConfigUtility

/// The base of a root configuration asset. `T` is the derived class itself.
template <class T>
class ConfigBase : public CatalogAssetSingleton<T> {
public:
    void OnLoaded() override { InitializeTieredConfigs(); }

    void InitializeTieredConfigs() {
        for (const ConfigSections::Section& section : Sections())
            section.config->Initialize();
    }
    bool ApplyRemoteConfig(std::string_view key, std::string_view json) {
        return RemoteConfigUtility::ApplyRemoteConfig(Sections(), key, json);
    }

private:
    std::vector<ConfigSections::Section> Sections() { return ConfigSections::Of(static_cast<T&>(*this)); }
};

} // namespace Tarv
