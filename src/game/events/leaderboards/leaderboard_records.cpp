/*
 * Turns score metadata into JSON text and back. Encode dumps what the virtual ToDictionary yields,
 * and Decode parses a text and hands its object to the virtual Apply, so a subclass gets both
 * directions by overriding those two. Keys must be spelled the same in both overrides.
 */
#include "game/events/leaderboards/leaderboard_records.h"

#include "engine/base/text_utility.h"

namespace Tarv {
namespace {

/// A member's value as text: strings as they are, anything else as its JSON.
std::string TextOf(const Json& value) {
    return value.IsString() ? value.AsString() : value.Dump();
}

// A missing key leaves the field as it was. The loop runs on after a match, so the last of several
// equal keys wins. A number 7 arrives as the text "7".
void ApplyText(const LeaderboardMetadataMap& map, std::string_view key, std::string& field) {
    for (const auto& [name, value] : map) {
        if (name == key)
            field = TextOf(value);
    }
}

} // namespace

void BaseLeaderboardMetadata::Apply(const LeaderboardMetadataMap&) {}

LeaderboardMetadataMap BaseLeaderboardMetadata::ToDictionary() const {
    return {};
}

std::string BaseLeaderboardMetadata::Encode() const {
    return Json(ToDictionary()).Dump();
}

void BaseLeaderboardMetadata::Decode(std::string_view text) {
    if (Trim(text).empty())
        return;
    const Json parsed = Json::Parse(text);
    if (parsed.IsNull())
        return;
    if (!parsed.IsObject())
        throw std::invalid_argument("Leaderboard metadata must be a JSON object");
    Apply(parsed.AsObject());
}

void AvatarMetadata::Apply(const LeaderboardMetadataMap& map) {
    BaseLeaderboardMetadata::Apply(map);
    ApplyText(map, "AvatarIcon", AvatarIcon);
    ApplyText(map, "AvatarBorder", AvatarBorder);
    ApplyText(map, "AvatarUrl", AvatarUrl);
    ApplyText(map, "AvatarFilename", AvatarFilename);
}

LeaderboardMetadataMap AvatarMetadata::ToDictionary() const {
    LeaderboardMetadataMap map = BaseLeaderboardMetadata::ToDictionary();
    const std::pair<const char*, const std::string*> fields[] = {{"AvatarIcon", &AvatarIcon},
                                                                 {"AvatarBorder", &AvatarBorder},
                                                                 {"AvatarUrl", &AvatarUrl},
                                                                 {"AvatarFilename", &AvatarFilename}};
    for (const auto& [key, value] : fields) {
        // Empty fields are left out, so applying this map to another object keeps that object's
        // own values instead of clearing them.
        if (!value->empty())
            map.emplace_back(key, *value);
    }
    return map;
}

} // namespace Tarv
