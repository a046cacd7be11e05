#pragma once

#include "engine/data/json.h"
#include "game/core/dynamic_data.h"

namespace Tarv {

/// One attack that another player made on this player, as the inbox holds it.
class SocialAttackMessage : public DynamicElementBase {
public:
    std::string AttackerId = "Unknown";
    std::string AttackerName = "Anonymous";
    int64_t Timestamp = 0; ///< Unix seconds.
    int32_t CoinsStolen = 0;
    std::string FeatureType = "VaultHeist";
    bool ShieldUsed = false;
    Json::Object AttackerSnapshot; ///< The attacker's public values at the time.

    /// "attackerId_timestamp".
    std::string Key() const override;
    void SetKey(std::string) override {}

    DateTime AttackTime() const { return DateTime::FromUnixSeconds(Timestamp); }
    std::string GetTimeAgo() const;
    std::string GetFeatureDisplayName() const;
    std::string GetFeatureIconName() const;
    /// The text form of a snapshot value; none when absent or null.
    std::optional<std::string> SnapshotText(std::string_view key) const;

    /// Reads one stored record; none for one that does not read as an attack.
    static std::shared_ptr<SocialAttackMessage> FromRecord(const Json& record);
    /// The stored form: all seven fields, in their order.
    Json ToRecord() const;
};

} // namespace Tarv
