/*
 * Builds made-up award results in memory, without touching the wallet or the player's records.
 * CreateTestAwardResults has Group assemble one to three groups and collects them, in order, in a
 * single result that the caller shares. Group turns rows of type, name and amount into awards, and
 * Name supplies the currency names from the enumeration, so the rows need no spelled-out currency
 * names.
 */
#include "game/debug/game_cheats_award_fixture.h"

#if BRISQUAY_DEBUG

#include "game/account/currencies.h"

namespace Tarv::BQY {

namespace {

using AwardList = std::vector<std::tuple<const char*, std::string, int64_t>>;

// Adds the awards in the order of the rows, so the order of the lists below is the order within
// the group. The auto-collect flag and the highest tier index are stored as given and not checked
// against the awards.
std::shared_ptr<AwardResult> Group(std::string key, bool isAutoCollect, int highestTierIndex, const AwardList& awards) {
    auto group = std::make_shared<AwardResult>();
    group->key = std::move(key);
    group->IsAutoCollect = isAutoCollect;
    group->HighestTierIndex = highestTierIndex;
    for (const auto& [type, config, amount] : awards)
        group->Awards.AddAward(std::make_shared<Award>(type, config, amount));
    return group;
}

std::string Name(GameCurrencies currency) {
    return std::string(EnumName(currency));
}

} // namespace

std::shared_ptr<GroupedAwardResult> DebugAwardResultsHelper::CreateTestAwardResults(int groupCount) {
    // Zero or a negative count becomes 1, and 9 becomes 3. The first group can therefore be added
    // without a test.
    groupCount = std::clamp(groupCount, 1, 3);
    auto result = std::make_shared<GroupedAwardResult>();
    result->Results.push_back(Group("TestCurrencyGroup", false, 1,
                                    {{"Currency", Name(GameCurrencies::Coins), 10000},
                                     {"Currency", Name(GameCurrencies::Moves), 5},
                                     {"Currency", Name(GameCurrencies::Lives), 3},
                                     {"Currency", Name(GameCurrencies::Shields), 2},
                                     {"Currency", Name(GameCurrencies::Booster2), 2},
                                     {"Currency", Name(GameCurrencies::Booster3), 2}}));
    // The groups build on each other: a count of 2 gives currencies and subscriptions, and 3 adds
    // the mixed group to both.
    if (groupCount >= 2) {
        AwardList subscriptions;
        // Makes six entries, subscription_1 to subscription_6, with an amount of 1 each.
        for (int index = 1; index <= 6; ++index)
            subscriptions.emplace_back("Subscription", Format("subscription_{0}", index), 1);
        result->Results.push_back(Group("TestSubscriptionGroup", true, 2, subscriptions));
    }
    if (groupCount >= 3)
        result->Results.push_back(Group("TestMixedGroup", false, 3,
                                        {{"Currency", Name(GameCurrencies::Coins), 5000},
                                         {"Subscription", "premium_boost", 1},
                                         {"Currency", Name(GameCurrencies::Booster4), 1},
                                         {"Subscription", "special_power", 1},
                                         {"Currency", Name(GameCurrencies::Shields), 1},
                                         {"Subscription", "mega_bonus", 1}}));
    return result;
}

} // namespace Tarv::BQY

#endif
