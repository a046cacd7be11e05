#pragma once

#include "game/core/prelude.h"

namespace Tarv {
class PlayerAccountData;
}

/// The rewards for clearing each chapter of the level mode.
class ChaptersDatabase : public Asset {
public:
    // TODO: there are no chapters yet, so none has a reward.
    void GiveRewardForChapter(const std::string& chapterKey, Tarv::PlayerAccountData&) const {
        Log::Warning("GiveRewardForChapter: Chapter with key {0} not found!", chapterKey);
    }
    int GetCoinRewardForChapter(const std::string&) const { return 0; }
};
