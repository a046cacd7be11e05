#include "services/backend/leaderboard_cache.h"

namespace Services {

template <class What>
std::shared_ptr<const What> LeaderboardCache::Find(Reading<What> Kept::* reading, const std::string& board,
                                                   const std::string& version, Clock::time_point now) const {
    const std::scoped_lock held(mutex);
    const auto found = kept.find({board, version});
    if (found == kept.end())
        return nullptr;
    const Reading<What>& read = found->second.*reading;
    return read.what && now - read.readAt < keptFor ? read.what : nullptr;
}

template <class What>
void LeaderboardCache::Keep(Reading<What> Kept::* reading, const std::string& board, const std::string& version,
                            std::shared_ptr<const What> what, Clock::time_point readAt) {
    const std::scoped_lock held(mutex);
    // A version that has ended is read no more: only the current ones stay.
    std::erase_if(kept, [&](const auto& entry) { return entry.first.first == board && entry.first.second != version; });
    Reading<What>& slot = kept[{board, version}].*reading;
    // Two calls that read at once keep the newer reading.
    if (!slot.what || slot.readAt <= readAt)
        slot = {std::move(what), readAt};
}

std::shared_ptr<const LeaderboardCache::Top>
LeaderboardCache::Find(const std::string& board, const std::string& version, Clock::time_point now) const {
    return Find(&Kept::top, board, version, now);
}

void LeaderboardCache::Keep(const std::string& board, const std::string& version, std::shared_ptr<const Top> top,
                            Clock::time_point readAt) {
    Keep(&Kept::top, board, version, std::move(top), readAt);
}

std::shared_ptr<const LeaderboardCache::Counts>
LeaderboardCache::FindCounts(const std::string& board, const std::string& version, Clock::time_point now) const {
    return Find(&Kept::counts, board, version, now);
}

void LeaderboardCache::KeepCounts(const std::string& board, const std::string& version,
                                  std::shared_ptr<const Counts> counts, Clock::time_point readAt) {
    Keep(&Kept::counts, board, version, std::move(counts), readAt);
}

void LeaderboardCache::Forget(const std::string& board) {
    const std::scoped_lock held(mutex);
    std::erase_if(kept, [&](const auto& entry) { return entry.first.first == board; });
}

} // namespace Services
