/*
 * Converts one attack between its stored JSON record and the message object, and derives the texts
 * shown for it. FromRecord reads field by field, so an absent field keeps the default set in the
 * class, while ToRecord writes the complete set back. The display helpers compute from the fields
 * on each call.
 */
#include "game/minigames/attacks/social_attack_message.h"

#include "game/core/date_values.h"

namespace Tarv {

namespace {

// A string comes back without quotes and other kinds in their JSON form, so an id stored as 42 and
// one stored as "42" read the same.
std::string TextOf(const Json& value) {
    return value.IsString() ? value.AsString() : value.Dump();
}

} // namespace

std::string SocialAttackMessage::Key() const {
    return Format("{0}_{1}", AttackerId, Timestamp);
}

std::string SocialAttackMessage::GetTimeAgo() const {
    return TimeAgoFormatter::FormatTimeAgo(Timestamp);
}

std::string SocialAttackMessage::GetFeatureDisplayName() const {
    if (FeatureType == "VaultHeist")
        return "Vault Heist";
    if (FeatureType == "CasinoCashOut")
        return "Casino Cash-Out";
    return "Vault";
}

std::string SocialAttackMessage::GetFeatureIconName() const {
    // An unknown feature type gets the heist icon, though GetFeatureDisplayName calls it plain
    // "Vault".
    return FeatureType == "CasinoCashOut" ? "casino_cash_out_popup" : "vaultheist_icon_big";
}

std::optional<std::string> SocialAttackMessage::SnapshotText(std::string_view key) const {
    for (const auto& [name, value] : AttackerSnapshot)
        if (name == key)
            return value.IsNull() ? std::nullopt : std::optional(TextOf(value));
    return std::nullopt;
}

std::shared_ptr<SocialAttackMessage> SocialAttackMessage::FromRecord(const Json& record) {
    if (!record.IsObject())
        return nullptr;
    auto message = std::make_shared<SocialAttackMessage>();
    try {
        if (const Json* value = record.Find("attackerId"))
            message->AttackerId = TextOf(*value);
        if (const Json* value = record.Find("attackerName"))
            message->AttackerName = TextOf(*value);
        // The time and the coins may be stored as numbers or as text. Text that doesn't start with
        // a number makes std::stoll throw, and the catch below then drops the whole record instead
        // of keeping a half-read one.
        if (const Json* value = record.Find("timestamp"))
            message->Timestamp = value->IsString() ? std::stoll(value->AsString()) : value->AsInt();
        if (const Json* value = record.Find("coinsStolen")) {
            const int64_t coins = value->IsString() ? std::stoll(value->AsString()) : value->AsInt();
            // Clamped before narrowing, so 3000000000 becomes 2147483647 instead of wrapping to a
            // negative amount.
            message->CoinsStolen = static_cast<int32_t>(
                std::clamp<int64_t>(coins, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        }
        if (const Json* value = record.Find("featureType"))
            message->FeatureType = TextOf(*value);
        if (const Json* value = record.Find("shieldUsed"))
            message->ShieldUsed = value->AsBool();
        if (const Json* value = record.Find("attackerSnapshot"); value && !value->IsNull())
            message->AttackerSnapshot = value->AsObject();
    } catch (const std::exception&) {
        return nullptr;
    }
    // A shield took the blow: nothing was stolen.
    if (message->ShieldUsed)
        message->CoinsStolen = 0;
    return message;
}

Json SocialAttackMessage::ToRecord() const {
    return Json::Object{
        {"attackerId", AttackerId},
        {"attackerName", AttackerName},
        {"timestamp", Timestamp},
        {"coinsStolen", CoinsStolen},
        {"featureType", FeatureType},
        {"shieldUsed", ShieldUsed},
        {"attackerSnapshot", AttackerSnapshot},
    };
}

} // namespace Tarv
