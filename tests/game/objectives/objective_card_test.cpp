/*
 * Binds one owned objective to an instance of the card template and reads the outcome from the
 * card's child objects by path. The test changes the objective directly and then calls
 * DynamicAdapt to bring the card up to date.
 */
#include "engine/scene/template.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/game_test.h"
#include "game/objectives/objective_screens.h"
#include "game/objectives/player_objectives_data.h"
#include "support/frames.h"

using namespace Tarv;

namespace {

class ObjectiveCard : public GameTest {
protected:
    // The path must exist and its object must hold a Label, since both are used without a check.
    std::string Text(const std::string& path) const {
        return card->transform->Find(path)->sceneObject->GetComponent<Label>()->PlainText();
    }
    bool Shown(const std::string& path) const { return card->transform->Find(path)->sceneObject->IsActiveSelf(); }

    // Must be set before Text or Shown is called.
    Ref<SceneObject> card;
};

TEST_F(ObjectiveCard, ShowsProgressAndPointsAndPaysItsPrizeOnce) {
    Run("stage veteran");
    Run("start");
    auto& owned = *PlayerAccountData::Instance().Objectives;
    const auto objective = owned.AddObjective("spend-moves-small", ObjectiveScheduleType::FloatingWeekly);
    objective->Progress = 0;
    objective->Collected = false;
    card = Instantiate(Assets::Load<Template>("OwnedObjectiveCard"), {.active = true});
    const Ref<AdaptorOwnedObjective> adaptor = card->GetComponent<AdaptorOwnedObjective>();
    adaptor->SetDynamicData(objective);
    RunFrames(2);
    EXPECT_EQ(Text("Name"), objective->GetDefinition()->Description.GetLocalizedString());
    EXPECT_EQ(Text("Progress/Label"), "0");
    EXPECT_EQ(Text("Points/Value"), "10");
    EXPECT_TRUE(Shown("Points"));
    EXPECT_TRUE(Shown("Go"));
    EXPECT_FALSE(Shown("Collect"));

    objective->Progress = 375; // beyond the goal of 250
    adaptor->DynamicAdapt(objective);
    // The label shows the raw progress, 375, and does not stop at the goal.
    EXPECT_EQ(Text("Progress/Label"), "375");
    EXPECT_TRUE(Shown("Collect"));
    const int64_t coins = PlayerAccountData::Instance().wallet.Get("Coins");
    adaptor->OnCollectPressed();
    // No frame runs between the two presses, so the second must find the prize already taken: the
    // coins rise by 1000, not 2000.
    adaptor->OnCollectPressed();
    RunFrames(5);
    EXPECT_EQ(PlayerAccountData::Instance().wallet.Get("Coins"), coins + 1000);
    adaptor->DynamicAdapt(objective);
    EXPECT_TRUE(Shown("Done"));
    EXPECT_FALSE(Shown("Collect"));
}

} // namespace
