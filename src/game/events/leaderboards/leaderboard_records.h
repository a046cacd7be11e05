#pragma once

#include "game/core/prelude.h"
#include "services/cloud/leaderboards.h"

#include <map>
#include <variant>

namespace Tarv {

/// Why a cloud leaderboard call failed: the cloud service's own codes.
using LeaderboardErrorReason = Services::LeaderboardReason;

/// The outcome of a cloud leaderboard call: a value, or the reason of its failure. A success may hold no value where
/// the call says so.
template <class T>
class Result {
public:
    Result(T value, std::optional<LeaderboardErrorReason> errorCode) : value(std::move(value)), errorCode(errorCode) {}

    static Result Success(T value) { return Result(std::move(value), std::nullopt); }
    static Result Failure(LeaderboardErrorReason errorCode) { return Result(T{}, errorCode); }

    bool IsSuccess() const { return !errorCode.has_value(); }
    const T& Value() const { return value; }
    std::optional<LeaderboardErrorReason> ErrorCode() const { return errorCode; }

private:
    T value;
    std::optional<LeaderboardErrorReason> errorCode;
};

/// The name of a reason for a log line; empty for none.
inline std::string ReasonText(std::optional<LeaderboardErrorReason> reason) {
    return reason ? std::string(EnumName(*reason)) : std::string();
}

// The cloud service's records, as the game passes them on.
using LeaderboardEntry = Services::LeaderboardEntry;
using LeaderboardScoresPage = Services::LeaderboardPage;
using LeaderboardScores = Services::LeaderboardScores;
using LeaderboardScoresByPlayerIds = Services::LeaderboardScoresByIds;
using LeaderboardVersionEntry = Services::LeaderboardVersionEntry;

/// The metadata of a score: text keys, and values that are text, whole numbers, fractions or booleans.
using LeaderboardMetadataMap = Json::Object;

/// The base of the game's score metadata. It travels as a map beside the score, and comes back as JSON text.
class BaseLeaderboardMetadata {
public:
    BaseLeaderboardMetadata() = default;
    virtual ~BaseLeaderboardMetadata() = default;

    virtual void Apply(const LeaderboardMetadataMap& map);
    virtual LeaderboardMetadataMap ToDictionary() const;
    /// One compact JSON object.
    virtual std::string Encode() const;
    /// Nothing changes for empty or blank text. Text that is not a JSON object (or null) throws.
    virtual void Decode(std::string_view text);
    virtual void CreateDefault() {}
    virtual void CreateLocalPlayerMetadata() {}
};

/// Makes metadata of a type from a map or a text, through the finished object's own Apply.
template <std::derived_from<BaseLeaderboardMetadata> T>
T MetadataFrom(const LeaderboardMetadataMap& map) {
    T metadata;
    metadata.Apply(map);
    return metadata;
}

template <std::derived_from<BaseLeaderboardMetadata> T>
T MetadataFrom(std::string_view text) {
    T metadata;
    metadata.Decode(text);
    return metadata;
}

/// The competitive event's metadata: how the player's avatar looks to the others.
class AvatarMetadata : public BaseLeaderboardMetadata {
public:
    void Apply(const LeaderboardMetadataMap& map) override;
    LeaderboardMetadataMap ToDictionary() const override;
    /// The picture address and avatar file that this device knows the local player by; nothing without them.
    void CreateLocalPlayerMetadata() override;

    std::string AvatarIcon;
    std::string AvatarBorder;
    std::string AvatarUrl;
    std::string AvatarFilename;
};

/// The answer of the event leaderboard fetch.
struct LeaderboardResult {
    std::shared_ptr<LeaderboardScoresPage> ScoresPage; ///< Null when the player is not on it, or was not checked.
    std::string CurrentVersionId;
    DateTime CurrentEndDateTime;
    std::optional<std::string> Tier;
};

struct LeaderboardVersionInfo {
    std::string VersionId;
    DateTime NextReset;
};

/// The player's standing in an earlier version.
class LeaderboardVersionEntryWithTier {
public:
    LeaderboardVersionEntryWithTier(LeaderboardVersionEntry entry, std::optional<std::string> tier)
        : entry(std::move(entry)), tier(std::move(tier)) {}

    const LeaderboardVersionEntry& Entry() const { return entry; }
    const std::optional<std::string>& Tier() const { return tier; }

private:
    LeaderboardVersionEntry entry;
    std::optional<std::string> tier;
};

} // namespace Tarv
