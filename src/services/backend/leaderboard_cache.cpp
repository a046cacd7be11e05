#include "services/backend/leaderboard_cache.h"

namespace Services {

std::shared_ptr<const LeaderboardCache::Top>
LeaderboardCache::Find(const std::string& board, const std::string& version, Clock::time_point now) const {
    const std::scoped_lock held(mutex);
    const auto found = kept.find({board, version});
    if (found == kept.end() || now - found->second.readAt >= keptFor)
        return nullptr;
    return found->second.top;
}

void LeaderboardCache::Keep(const std::string& board, const std::string& version, std::shared_ptr<const Top> top,
                            Clock::time_point readAt) {
    const std::scoped_lock held(mutex);
    // A version that has ended is read no more: only the current ones stay.
    std::erase_if(kept, [&](const auto& entry) { return entry.first.first == board && entry.first.second != version; });
    Kept& slot = kept[{board, version}];
    // Two calls that read at once keep the newer reading.
    if (!slot.top || slot.readAt <= readAt)
        slot = {std::move(top), readAt};
}

void LeaderboardCache::Forget(const std::string& board) {
    const std::scoped_lock held(mutex);
    std::erase_if(kept, [&](const auto& entry) { return entry.first.first == board; });
}

} // namespace Services
