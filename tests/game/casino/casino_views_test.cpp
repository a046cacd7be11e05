/*
 * Exercises casino widgets and a level asset against hand-made state and reads back what they show
 * or answer. Each widget test builds a small scene, assigns labels and images to the component's
 * public fields, and then calls its setters or update method before checking text, sprites, fill
 * and active flags. The tests that need a player call LogIn first and write levels and XP straight
 * into the wallet or the save. The bars are refreshed by an explicit call once their inputs are
 * set.
 */
#include "engine/render/image.h"
#include "engine/text/label.h"
#include "game/account/account_fixture.h"
#include "game/casino/casino_database.h"
#include "game/casino/casino_views.h"
#include "game/casino/player_level_bar_adaptor.h"

using namespace Tarv;
using namespace Tarv::BQY;
using CasinoViews = AccountFixture;

TEST_F(CasinoViews, PricesReadInThousandsAndMillions) {
    // Trailing zeros are dropped and up to two decimals are kept: 12'000 gives 12K, 47'400 gives
    // 47.4K and 1'250'000 gives 1.25M. Below a thousand the number stays plain.
    const std::pair<float, const char*> cases[] = {{999, "999"},      {1'500, "1.5K"},   {12'000, "12K"},
                                                   {47'400, "47.4K"}, {2'000'000, "2M"}, {1'250'000, "1.25M"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(CasinoBuildingUpgradeButton::FormatNumber(value), text) << value;
}

TEST_F(CasinoViews, AButtonShowsItsLevelStarsAndPriceUntilTheBuildingIsDone) {
    const auto button = SceneObject::CreateRect("Button")->AddComponent<CasinoBuildingUpgradeButton>();
    button->LevelText = SceneObject::CreateRect("Level", button->transform)->AddComponent<Label>();
    button->CostText = SceneObject::CreateRect("Cost", button->transform)->AddComponent<Label>();
    button->CompletedImage = SceneObject::CreateRect("Done", button->transform);
    button->fullStar = Assets::Load<Sprite>("icon_xp");
    button->emptyStar = Assets::Load<Sprite>("icon_star_empty");
    std::vector<Ref<Image>> stars;
    // Ten stars for a building of eight levels leave two over, which SetLevel has to hide.
    for (int star = 0; star < 10; ++star) {
        stars.push_back(SceneObject::CreateRect("Star", button->transform)->AddComponent<Image>());
        button->LevelObjects.push_back(stars.back()->sceneObject);
    }

    button->SetLevel(0, 8, 0);
    button->SetCost(2'000);
    EXPECT_EQ(button->LevelText->PlainText(), "Level 0");
    EXPECT_TRUE(
        std::ranges::all_of(stars | std::views::take(8), [&](auto& s) { return s->sprite == button->emptyStar; }));
    EXPECT_FALSE(stars[8]->sceneObject->IsActiveSelf());
    EXPECT_EQ(button->CostText->PlainText(), "2K");
    EXPECT_FALSE(button->CompletedImage->IsActiveSelf());

    // Three levels bought fill indices 0 to 2, so index 2 is the last full star and index 3 the
    // first empty one.
    button->SetLevel(3, 8, 0);
    EXPECT_EQ(stars[2]->sprite, button->fullStar);
    EXPECT_EQ(stars[3]->sprite, button->emptyStar);

    button->SetLevel(8, 8, 0);
    // The negative price is what shows the completed image, not the full level: SetCost(0) below
    // hides it again while the level is still 8 of 8.
    button->SetCost(-1);
    EXPECT_EQ(button->LevelText->PlainText(), "MAX");
    EXPECT_FALSE(button->CostText->sceneObject->IsActiveSelf());
    EXPECT_TRUE(button->CompletedImage->IsActiveSelf());

    // A free level hides the price without calling the building done.
    button->SetCost(0);
    EXPECT_FALSE(button->CostText->sceneObject->IsActiveSelf());
    EXPECT_FALSE(button->CompletedImage->IsActiveSelf());
}

TEST_F(CasinoViews, ADamagedSaveWithANegativeLevelCountsAsNoneBought) {
    LogIn();
    const auto casino = CasinoDatabase::Instance()->GetCasinoByIndex(0);
    // Written under the raw save key, past the casino's own setter. The -4 must read as 0 and must
    // not pull the casino's total below zero either.
    Account().SetInt("Casino_0_Building_2_Level", -4);
    EXPECT_EQ(casino->GetBuildingLevel(2), 0);
    EXPECT_EQ(casino->CurrentLevels(), 0);
}

TEST_F(CasinoViews, TheXpBarShowsTheLevelsShareAndTheLifetimeXp) {
    LogIn();
    const auto bar = SceneObject::CreateRect("Bar")->AddComponent<PlayerLevelBarAdaptor>();
    bar->levelRatioText = SceneObject::CreateRect("Ratio", bar->transform)->AddComponent<Label>();
    bar->levelNumberText = SceneObject::CreateRect("Number", bar->transform)->AddComponent<Label>();
    bar->fillImage = SceneObject::CreateRect("Fill", bar->transform)->AddComponent<Image>();
    // Level, current XP and lifetime XP are set apart so that a mix-up shows: the ratio uses the 1
    // and the number label the 40. The 3 in "1 / 3" is not set here and comes from the level data
    // in force.
    Account().wallet.Replace("PlayerLevel", 1);
    Account().wallet.Replace("PlayerXP", 1);
    Account().wallet.Replace("PlayerCommulativeXP", 40);
    bar->updateBar();
    EXPECT_EQ(bar->levelRatioText->PlainText(), "1 / 3");
    EXPECT_FLOAT_EQ(bar->fillImage->fillAmount, 1.0f / 3);
    EXPECT_EQ(bar->levelNumberText->PlainText(), "40");

    bar->showOnlyCurrentXP = true;
    bar->updateBar();
    EXPECT_EQ(bar->levelRatioText->PlainText(), "1");
}

TEST_F(CasinoViews, TheMovesBarGroupsItsNumbersAndNeverDividesByZero) {
    LogIn();
    const auto bar = SceneObject::CreateRect("Moves")->AddComponent<PlayerMovesBarAdaptor>();
    bar->movesRatioText = SceneObject::CreateRect("Text", bar->transform)->AddComponent<Label>();
    // The null entry stands for an unassigned slot, which the update has to skip.
    bar->additionalMovesRatioTexts = {SceneObject::CreateRect("Copy", bar->transform)->AddComponent<Label>(), nullptr};
    bar->fillImage = SceneObject::CreateRect("Fill", bar->transform)->AddComponent<Image>();
    bar->SetMaxMoves(50);
    bar->UpdateMovesDisplay(1234);
    EXPECT_EQ(bar->movesRatioText->PlainText(), "1,234/50");
    EXPECT_EQ(bar->additionalMovesRatioTexts[0]->PlainText(), "1,234/50");
    // The fill is the plain quotient, 24.68 here, and is not capped at 1.
    EXPECT_FLOAT_EQ(bar->fillImage->fillAmount, 1234.0f / 50);

    bar->SetMaxMoves(0);
    bar->UpdateMovesDisplay(7);
    EXPECT_EQ(bar->fillImage->fillAmount, 0);
}

TEST_F(CasinoViews, ALevelAssetUnlocksItsKeysOnceThePlayerIsThere) {
    LogIn();
    PlayerLevelAsset level;
    level.playerLevel = 3;
    level.unlocks = {"Shield Rush"};
    level.SecondaryUnlocksAtThisLevel = {"bombarda"};
    // Called by hand, after both lists are filled, since this level does not come through the
    // asset loader.
    level.OnLoaded();
    std::string reasons;
    Account().wallet.Replace("PlayerLevel", 2);
    EXPECT_FALSE(level.CheckUnlock("Shield Rush", "shieldrush", &reasons));
    Account().wallet.Replace("PlayerLevel", 3);
    EXPECT_TRUE(level.CheckUnlock("Shield Rush", "shieldrush", &reasons));
    EXPECT_TRUE(level.CheckUnlock("bombarda", "bombarda", &reasons));
    EXPECT_FALSE(level.CheckUnlock("vault", "vault", &reasons));
    // Reasons are appended without a separator, one for each successful check. The refusal at
    // level 2 and the unknown key "vault" add nothing.
    EXPECT_EQ(reasons, "Player Level 3 >= Required Level 3Player Level 3 >= Required Level 3");
}
