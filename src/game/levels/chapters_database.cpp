/*
 * Looks up the awards tied to a level key and pays a chapter's first-clear reward into a player's
 * account. A chapter is found by its level key, its first-clear key then selects an entry in the
 * rewards table, and the awards found there go to the wallet one by one. A mark stored in the
 * player account, not in these assets, records that a chapter was paid and stops a second payment.
 * The reward table can also be filled by formula, which replaces whatever it held.
 */
#include "game/levels/chapters_database.h"

#include "engine/scene/register.h"
#include "game/account/player_account_data.h"

using namespace Tarv;

REGISTER_ASSET(LevelRewardsDatabase);
REGISTER_ASSET(ChaptersDatabase);
REGISTER_ASSET(LevelRewardsAwardSet);

namespace {

// A value outside the three cases gives an empty result, which the deposit loop takes as a sign to
// skip that award.
std::optional<BQY::GameCurrencies> WalletCurrencyOf(LevelRewardsDatabase::CommonCurrencyType currency) {
    using enum LevelRewardsDatabase::CommonCurrencyType;
    switch (currency) {
    case Moves: return BQY::GameCurrencies::Moves;
    case Coins: return BQY::GameCurrencies::Coins;
    case Lives: return BQY::GameCurrencies::Lives;
    }
    return std::nullopt;
}

// Builds one entry per level, each with a single coin award, with keys running from Level_1 to
// Level_N. A count of zero or less gives an empty table.
template <class AmountOf>
std::vector<LevelRewardsDatabase::LevelReward> CoinRewards(int levelCount, AmountOf amountOf) {
    std::vector<LevelRewardsDatabase::LevelReward> rewards;
    for (int level = 1; level <= levelCount; ++level)
        rewards.emplace_back(
            Format("Level_{0}", level),
            std::vector{LevelRewardsDatabase::Award(LevelRewardsDatabase::CommonCurrencyType::Coins, amountOf(level))});
    return rewards;
}

/// The account's mark of a chapter whose first-clear reward was paid.
std::string PaidMarkOf(const std::string& chapterKey) {
    // For Level_3 the mark is ChapterRewardPaid_Level_3. Marks already stored in accounts depend
    // on this prefix, so changing it would make paid chapters payable again.
    return "ChapterRewardPaid_" + chapterKey;
}

} // namespace

// The result refers into the table, or to a shared empty list when the key is unknown. Refilling
// the table invalidates a reference obtained earlier.
const std::vector<LevelRewardsDatabase::Award>&
LevelRewardsDatabase::GetRewardsForLevel(const std::string& levelKey) const {
    static const std::vector<Award> none;
    Log::Info("GetRewardsForLevel: Retrieving rewards for " + levelKey);
    const LevelReward* entry =
        FindFirst(levelRewardsByLevel, [&](const LevelReward& reward) { return reward.LevelKey == levelKey; });
    if (!entry) {
        Log::Warning("GetRewardsForLevel: No rewards found for " + levelKey);
        return none;
    }
    Log::Info("GetRewardsForLevel: Found {0} rewards for {1}", entry->Rewards.size(), levelKey);
    return entry->Rewards;
}

void LevelRewardsDatabase::DepositAwardsToPlayerWallet(const std::vector<Award>& awards,
                                                       PlayerAccountData& playerAccount, const std::string& context,
                                                       const std::string& action, const std::string& batchId,
                                                       const MetricsFieldsPassthrough& fields) {
    for (const Award& award : awards) {
        if (const auto currency = WalletCurrencyOf(award.Currency))
            playerAccount.AddToWallet(*currency, award.Amount, context, action, batchId, false, fields);
    }
}

void LevelRewardsDatabase::PrePopulateLinearRewards(int levelCount, int baseAmount) {
    // The level is ignored, so every level gets the same amount.
    levelRewardsByLevel = CoinRewards(levelCount, [&](int) { return baseAmount; });
}

void LevelRewardsDatabase::PrePopulateExponentialRewards(int levelCount, int baseAmount, float multiplier) {
    levelRewardsByLevel = CoinRewards(levelCount, [&](int level) {
        // Level 1 gets the base itself because the exponent starts at 0. With base 10 and
        // multiplier 1.5, levels 1 to 4 give 10, 15, 22 and 34: under the default rounding mode,
        // 22.5 goes to the even neighbour.
        const float amount = static_cast<float>(baseAmount) * std::pow(multiplier, static_cast<float>(level - 1));
        return static_cast<int>(std::nearbyint(amount));
    });
}

void LevelRewardsDatabase::PrePopulateMultiplierRewards(int levelCount, int baseAmount, int multiplier) {
    levelRewardsByLevel = CoinRewards(levelCount, [&](int level) {
        // The multiplier already applies at level 1: base 10 and multiplier 3 give 30, 60, 90.
        // Unsigned arithmetic makes an oversized product wrap around, where a signed one would be
        // undefined behaviour.
        return static_cast<int>(static_cast<uint32_t>(baseAmount) * static_cast<uint32_t>(multiplier) *
                                static_cast<uint32_t>(level));
    });
}

const ChapterElement* ChaptersDatabase::Find(const std::string& chapterKey) const {
    return FindFirst(Elements, [&](const ChapterElement& chapter) { return chapter.LevelKey == chapterKey; });
}

void ChaptersDatabase::GiveRewardForChapter(const std::string& chapterKey, PlayerAccountData& playerAccount) const {
    Log::Info("GiveRewardForChapter: Attempting to give rewards for " + chapterKey);
    const ChapterElement* chapter = Find(chapterKey);
    if (!chapter)
        return Log::Warning("GiveRewardForChapter: Chapter with key " + chapterKey + " not found!");
    Log::Info("GiveRewardForChapter: Found chapter with LevelKey " + chapter->LevelKey);
    if (IsRewardPaid(chapterKey, playerAccount))
        return Log::Info("GiveRewardForChapter: The reward for " + chapterKey + " was paid before");
    // One branch is a temporary, so the expression yields a copy of the list, which the reference
    // keeps alive until the function ends.
    const std::vector<LevelRewardsDatabase::Award>& awards =
        rewardsDatabase ? rewardsDatabase->GetRewardsForLevel(chapter->RewardKeyFirstClear)
                        : std::vector<LevelRewardsDatabase::Award>{};
    // Returning before the mark is set leaves the chapter payable later, once its rewards exist.
    if (awards.empty())
        return Log::Warning("GiveRewardForChapter: No rewards found for chapter " + chapterKey);
    Log::Info("GiveRewardForChapter: Depositing {0} rewards.", awards.size());
    // The mark is set before the deposit and also serves as its batch id, shared by all awards of
    // the chapter.
    playerAccount.SetBool(PaidMarkOf(chapterKey), true);
    LevelRewardsDatabase::DepositAwardsToPlayerWallet(awards, playerAccount, "FirstClear", "Deposit",
                                                      PaidMarkOf(chapterKey), {{"Chapter", chapterKey}});
}

bool ChaptersDatabase::IsRewardPaid(const std::string& chapterKey, const PlayerAccountData& playerAccount) {
    return playerAccount.TryGetBool(PaidMarkOf(chapterKey), false);
}

std::string ChaptersDatabase::KeyOfLevel(int levelId) {
    // Gives the same form as the generated reward keys, so 7 becomes Level_7; the two formats need
    // to stay in step.
    return Format("Level_{0}", levelId);
}

// Adds up coin awards only and ignores the paid mark, so the figure is the same before and after
// payment.
int ChaptersDatabase::GetCoinRewardForChapter(const std::string& chapterKey) const {
    const ChapterElement* chapter = Find(chapterKey);
    if (!chapter) {
        Log::Warning("Chapter with key " + chapterKey + " not found!");
        return 0;
    }
    if (!rewardsDatabase)
        return 0;
    int coins = 0;
    for (const LevelRewardsDatabase::Award& award : rewardsDatabase->GetRewardsForLevel(chapter->RewardKeyFirstClear)) {
        if (award.Currency == LevelRewardsDatabase::CommonCurrencyType::Coins)
            coins += award.Amount;
    }
    return coins;
}
