/*
 * Checks how configuration values come into force and what some shipped ones are. A TieredConfig
 * has a local value and may have a remote one; Initialize puts the remote value in force if there
 * is one and the local value otherwise, and Current returns the result. The root config passes
 * remote JSON to a section by name. The last tests cover reading a spreadsheet column and keeping
 * a cost table in step with its enumeration.
 */
#include "game/account/currency_configs.h"
#include "game/config/common_settings.h"
#include "game/config/config_registration.h"
#include "game/config/core_game_config.h"
#include "game/config/feature_toggles.h"
#include "game/config/spreadsheet.h"
#include "game/core/global_events.h"

#include <gtest/gtest.h>

using namespace Tarv;
using BQY::GameFeatureToggles;
using Velvorn::Game::Common::ZevodGameConfig;

namespace {

// The derived field reveals whether Initialize ran on the value: the default number 1 gives 2, a
// parsed 4 gives 8, and 0 would mean it never ran.
struct Prepared : IInitializable {
    FIELDS(number)
    void Initialize() override { doubled = number * 2; }

    int number = 1;
    int doubled = 0;
};
REGISTER_CONFIG_TYPE(Prepared);

// Declared but neither defined nor registered. A section of this type still compiles and
// initializes, and throws only when its value is used.
class NeverDefined;

struct TwoSections {
    FIELDS(First, Second)
    TieredConfig<Prepared> First, Second;
};

} // namespace

TEST(TieredConfig, AValueComesIntoForceOnlyWhenInitialized) {
    TieredConfig<Prepared> section;
    EXPECT_FALSE(section.Current());
    section.Initialize();
    // Setting or clearing the remote value leaves Current alone until the next Initialize, so the
    // check after this still sees 2.
    section.SetRemoteConfigFromJson(R"({"number": 4})");
    EXPECT_EQ(section.Current()->doubled, 2);
    section.Initialize();
    EXPECT_EQ(section.Current()->doubled, 8);
    section.ClearRemote();
    section.Initialize();
    EXPECT_EQ(section.Current()->doubled, 2);

    TieredConfig<NeverDefined> missing;
    missing.Initialize();
    EXPECT_THROW(missing.Current().operator->(), std::logic_error);
}

TEST(TieredConfig, ANullSectionIsMissingAndTheOthersStillLoad) {
    TwoSections root;
    ReadInto(root, Json::Parse(R"({"First": {"LocalConfig": null}, "Second": {"LocalConfig": {"number": 3}}})"),
             JsonForm::Content);
    root.First.Initialize();
    root.Second.Initialize();
    EXPECT_FALSE(root.First.Current());
    ASSERT_TRUE(root.Second.Current());
    EXPECT_EQ(root.Second.Current()->doubled, 6);

    // The JSON text "null" counts as no remote value, not as an empty one.
    root.Second.SetRemoteConfigFromJson("null");
    EXPECT_FALSE(root.Second.HasRemote());
}

TEST(RootConfig, ARemoteValueTakesEffectAndABadOneChangesNothing) {
    const Ref<CoreGameConfig> config = CoreGameConfig::LoadInstance();
    const auto isOn = [&](GameFeatureToggles toggle) { return config->FeatureToggles.Current()->IsEnabled(toggle); };
    EXPECT_TRUE(isOn(GameFeatureToggles::Minigame1Toggle));

    // Broken JSON throws, while an unknown section name returns false. Names are case-sensitive,
    // so "featuretoggles" is unknown. Neither attempt may leave a remote value behind.
    EXPECT_THROW(config->ApplyRemoteConfig("FeatureToggles", R"({"toggleList": [)"), JsonError);
    EXPECT_FALSE(config->ApplyRemoteConfig("featuretoggles", "{}"));
    EXPECT_FALSE(config->FeatureToggles.HasRemote());

    EXPECT_TRUE(config->ApplyRemoteConfig("FeatureToggles", R"({"toggleList": [
        {"Name": "Chat Toggle", "IsEnabled": true},
        {"Name": "Minigame2 Toggle", "PlatformMode": 1, "IsEnabled": true, "IsEnabledAndroid": false}]})"));
    EXPECT_TRUE(isOn(GameFeatureToggles::ChatToggle));
    EXPECT_FALSE(isOn(GameFeatureToggles::Minigame2Toggle));
    EXPECT_FALSE(isOn(GameFeatureToggles::Minigame1Toggle)) << "The list decides, not the default in code.";
    // A number outside the enumeration reads as off and does not throw.
    EXPECT_FALSE(isOn(GameFeatureToggles{99}));
}

TEST(RootConfig, TheShippedBetLimitsAndPackSizes) {
    ASSERT_TRUE(ZevodGameConfig::LoadInstance());
    const auto common = ZevodGameConfig::Common();
    EXPECT_FALSE(common->GetValidBetMultiplierRange(0));
    // The pairs sit on the edges of the ranges: 19 moves allow 1 and 20 allow 2, 999 allow 50 and
    // 1000 allow 100. The last range has no upper end.
    const std::pair<int64_t, int> cases[] = {{19, 1}, {20, 2}, {40, 3}, {999, 50}, {1000, 100}, {INT64_MAX, 100}};
    for (const auto& [moves, topBet] : cases)
        EXPECT_EQ(common->GetValidBetMultiplierRange(moves)->multiplier, topBet) << moves;
    EXPECT_GT(common->BombardaActivationValue, 0);

    EXPECT_EQ(GlobalEvents::GetPackSizeFromCurrency("RarePack"), 8);
    EXPECT_FALSE(GlobalEvents::GetPackSizeFromCurrency("Coins"));
}

TEST(Spreadsheet, AColumnBecomesNumbers) {
    // The first of the two Cost columns is used, and CRLF, LF and a lone CR each end a row. The
    // blank row and the one without an Id are left out, so the 5 is missing from the result.
    // "1,000" becomes 1000, 12.7 is cut to 12, and the absent cell of row c gives 0.
    const auto cells = GoogleSheetLoader::GetColumnData("Id,Cost,Cost\r\na,\"1,000\",9\n\n,5\rb,12.7\nc", "Cost");
    EXPECT_EQ(GoogleSheetsUtils::ConvertStringArrayToIntArray(cells.value()), (std::vector{1000, 12, 0}));
}

TEST(CostTable, PricesAreFoundByKeyAndTheTableFollowsTheEnum) {
    using BQY::GameCosts;
    CostConfigManager costs{{{"RefillMovesCost", "Coins", 500}, {"RefillLivesCost", "Coins", 9}, {"Gone", "Moves", 1}}};
    EXPECT_EQ(costs.Get(GameCosts::RefillMovesCost), Wallet::Deposit("Coins", 500));
    EXPECT_FALSE(costs.Get(GameCosts::RefillTimePayout));

    costs.RemoveObsoleteCosts();
    costs.PopulateCosts();
    // The second call must add nothing. Dropping "Gone" leaves two entries, and the first call
    // adds the three missing ones with an empty Type, keeping existing amounts such as the 9.
    costs.PopulateCosts();
    ASSERT_EQ(costs.CostEntries.size(), 5u);
    EXPECT_EQ(costs.CostEntries[1].Amount, 9);
    EXPECT_EQ(costs.CostEntries.back().CostType, "RefillTimePayout");
    EXPECT_EQ(costs.CostEntries.back().Type, "");
}
