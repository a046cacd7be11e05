#pragma once

#include "game/core/metrics_fields.h"
#include "game/core/prelude.h"

namespace Tarv {
class PlayerAccountData;
}

/// What finishing each level pays, by level key ("Level_" and the level number).
class LevelRewardsDatabase : public Asset {
public:
    NESTED_ENUM(CommonCurrencyType, Moves, Coins, Lives);

    struct Award {
        FIELDS(Currency, Amount)

        Award() = default;
        Award(CommonCurrencyType currency, int amount) : Currency(currency), Amount(amount) {}

        CommonCurrencyType Currency = CommonCurrencyType::Moves;
        int Amount = 0;
    };

    struct LevelReward {
        FIELDS(LevelKey, Rewards)

        LevelReward() = default;
        LevelReward(std::string levelKey, std::vector<Award> rewards)
            : LevelKey(std::move(levelKey)), Rewards(std::move(rewards)) {}

        std::string LevelKey;
        std::vector<Award> Rewards;
    };

    FIELDS(levelRewardsByLevel)

    /// The awards of the first entry with that key (case matters); none for an unknown key.
    const std::vector<Award>& GetRewardsForLevel(const std::string& levelKey) const;
    /// Credits each award in its currency, all under the one batch id; the credits are not awaited.
    static void DepositAwardsToPlayerWallet(const std::vector<Award>& awards, Tarv::PlayerAccountData& playerAccount,
                                            const std::string& context, const std::string& action,
                                            const std::string& batchId, const MetricsFieldsPassthrough& fields = {});

    // Authoring tools: each fills the table with one coin award for each of levels 1 to `levelCount`.
    void PrePopulateLinearRewards(int levelCount, int baseAmount);
    void PrePopulateExponentialRewards(int levelCount, int baseAmount, float multiplier);
    void PrePopulateMultiplierRewards(int levelCount, int baseAmount, int multiplier);

    std::vector<LevelReward> levelRewardsByLevel;
};

/// One chapter of the level mode and the reward for clearing it.
struct ChapterElement {
    FIELDS(LevelKey, RewardKeyFirstClear)

    std::string LevelKey;
    /// Its key in the level rewards.
    std::string RewardKeyFirstClear;
};

/// The chapters of the level mode. A chapter's first-clear reward pays once: the account keeps a mark of it, set
/// with the credit so that both reach the same save.
class ChaptersDatabase : public Asset {
public:
    FIELDS(Elements, rewardsDatabase)

    /// The chapter key of a board's level id.
    static std::string KeyOfLevel(int levelId);
    static bool IsRewardPaid(const std::string& chapterKey, const Tarv::PlayerAccountData& playerAccount);

    /// Pays the chapter's first-clear reward unless it was paid before; its credit carries the chapter's key, and a
    /// batch id of that chapter's own.
    void GiveRewardForChapter(const std::string& chapterKey, Tarv::PlayerAccountData& playerAccount) const;
    int GetCoinRewardForChapter(const std::string& chapterKey) const;

    std::vector<ChapterElement> Elements;
    Ref<LevelRewardsDatabase> rewardsDatabase;

private:
    const ChapterElement* Find(const std::string& chapterKey) const;
};

namespace Tarv {

/// The kind of stage that a set of level rewards belongs to.
class LevelRewardsAwardSet : public Asset {
public:
    NESTED_ENUM(StageType, Normal, Bonus, Boss);
    FIELDS(stageType)

    StageType stageType = StageType::Normal;
};

} // namespace Tarv
