#pragma once

#include "game/core/dynamic_data.h"

namespace Tarv {

// TODO: event leaderboards are not fetched yet; a row holds what a cloud page would give, and nothing fills it.
class AvatarMetadata {
    FIELDS()
};

/// One row of a leaderboard. Its key is the player's id.
template <class TAvatarMetadata>
class LeaderboardElementBase : public DynamicElementBase {
public:
    std::string Key() const override { return PlayerId; }
    void SetKey(std::string newKey) override { PlayerId = std::move(newKey); }
    std::string ToString() const override {
        return Format("Name: {0}, PlayerId: {1}, Score: {2}, Rank: {3}, IsLocalPlayer: {4}", Name, PlayerId, Score,
                      Rank, IsLocalPlayer);
    }

    bool IsLocalPlayer = false;
    std::string PlayerId;
    std::string Name;
    int64_t Score = 0;
    int32_t Rank = 0;
    TAvatarMetadata AvatarMetadata;
};

} // namespace Tarv
