/*
 * Puts tutorial scene scripts on fresh objects, changes the wallet or the board's fields, lets a
 * little game time pass and checks what became of the objects. The scripts act as time runs, so a
 * check needs a wait before it. Objects are collected in one list, which TearDown destroys before
 * the board fixture is taken down.
 */
#include "engine/ui/selectable.h"
#include "game/board/game_board.h"
#include "game/board_test.h"
#include "game/tutorials/tutorial_scene_scripts.h"

namespace {

/// Scene scripts that show or hide their objects by the player's tutorial state, each on an object of its own.
class TutorialEnablers : public BoardTest {
protected:
    void TearDown() override {
        for (const Ref<SceneObject>& object : made)
            if (object)
                DestroyImmediate(object);
        BoardTest::TearDown();
    }
    Ref<SceneObject> Make(const std::string& name, Ref<SceneObject> parent = nullptr) {
        made.push_back(SceneObject::Create(name, parent ? parent->transform : nullptr));
        return made.back();
    }
    std::vector<Ref<SceneObject>> made;
};

TEST_F(TutorialEnablers, TheSagaEnablerActsOncePerEnableAndAgainAfterTheNext) {
    Run("set wallet SagaLevel 0");
    const Ref<SceneObject> host = Make("SagaOnly");
    const Ref<SceneObject> target = Make("Target");
    host->AddComponent<IsFTUEDoneEnabler>()->_gameObject = target;
    Run("wait 0.1");
    EXPECT_TRUE(target->IsActive()) << "it waits while the saga level is 0";
    EXPECT_EQ(host->transform->LocalScale().x, 1.0f);

    Run("set wallet SagaLevel 1");
    Run("wait 0.1");
    EXPECT_FALSE(target->IsActive());
    EXPECT_EQ(host->transform->LocalScale().x, 0.0f);

    // Shown again by hand while the host stays enabled, the target is left alone; switching the
    // host off and on arms the script for a second act.
    target->SetActive(true);
    Run("wait 0.1");
    EXPECT_TRUE(target->IsActive()) << "once per enable";
    host->SetActive(false);
    host->SetActive(true);
    Run("wait 0.1");
    EXPECT_FALSE(target->IsActive());
}

TEST_F(TutorialEnablers, TheFirstLevelKeepsAutoMatchOffUntilItsTutorialIsFinished) {
    const Ref<SceneObject> host = Make("AutoMatchGuard");
    const Ref<Button> button = Make("AutoMatch", host)->AddComponent<Button>();
    host->AddComponent<TutorialLevel1Listener>()->_buttonAutoZevod = button;
    // Both fields are put back at the end. The checks in between are EXPECTs, which do not leave
    // the test, so a failed one still reaches the restore.
    const int level = Board().levelID;
    const bool finished = Board().tutorialFinished;
    Board().levelID = 1;
    Board().tutorialFinished = false;
    Run("wait 0.1");
    EXPECT_FALSE(button->IsEnabled());
    button->SetEnabled(true); // By other code, meanwhile.
    Run("wait 0.05");
    // The lock is applied again as time runs, not just once at the start.
    EXPECT_FALSE(button->IsEnabled());
    Board().tutorialFinished = true;
    Run("wait 0.05");
    EXPECT_TRUE(button->IsEnabled());
    Board().levelID = level;
    Board().tutorialFinished = finished;
}

TEST_F(TutorialEnablers, OffThePersistentBoardItsGroupHidesAndTheBarTakesTheSagaPlace) {
    const Ref<SceneObject> host = Make("PersistentUI");
    // The host stays inactive until the group, bar and positions are filled in, so the script
    // comes to life with them set.
    host->SetActive(false);
    const Ref<SceneObject> group = Make("PersistentOnly");
    // The bar needs a rectangle transform, which Make does not ask for, so it is created directly
    // and added to the list by hand for TearDown.
    made.push_back(SceneObject::CreateRect("LevelUpBar"));
    const Ref<SceneObject> bar = made.back();
    const Ref<PersistentGameboardUIManager> ui = host->AddComponent<PersistentGameboardUIManager>();
    ui->persistentOnlyGroupActivation = {group};
    ui->levelUpBar = bar;
    ui->levelUpBarPersistentPos = {10, 20, 0};
    ui->levelUpBarSagaPos = {-30, 40, 5};
    host->SetActive(true);
    Run("wait 0.1");
    EXPECT_FALSE(ui->isPersistentBoard);
    EXPECT_FALSE(group->IsActive());
    ASSERT_TRUE(bar->transform->AsRect());
    // The anchored position takes x and y of the saga place (-30, 40, 5); the 5 has no part in it.
    EXPECT_EQ(bar->transform->AsRect()->AnchoredPosition(), Vector2(-30, 40));
}

} // namespace
