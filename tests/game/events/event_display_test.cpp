/*
 * Runs two event displays inside the started game against the live shield rush. The fixture waits
 * until that event is valid and keeps its schedule, and each test builds its display from JSON
 * placed beside the bet button. The tests then change the event's record or its unlock property,
 * let some frames pass and read back flags, active children, text or bar fill. Display and test
 * work on the same schedule, so the order matters: change the record first, run the game, then
 * look.
 */
#include "engine/data/content.h"
#include "engine/render/image.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/events/adaptor_event_status.h"
#include "game/events/adaptor_sticker_progression.h"
#include "game/events/event_progress.h"
#include "game/game_test.h"

using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;

namespace {

/// The game with the shipped shield rush running (tiers of 5, 15, 40 and 80 points).
class EventDisplay : public GameTest {
protected:
    void SetUp() override {
        Run("start");
        Run("set property UNLOCK_shield-rush true");
        Run(R"(until events.ShieldRush.status == "Valid" within 40)");
        schedule = ZevodGameConfig::Instance()->ShieldRushEvent.Current().Shared();
    }

    // Registers the JSON as a template under the given name and loads it by that same name, so the
    // two must match. The object goes under the bet button's parent, which puts it in the running
    // scene, and the short wait lets its components run before the caller reads them.
    Ref<SceneObject> Make(const std::string& name, std::string json) {
        Content::Provide("templates/test/" + name + ".json", std::move(json));
        const Ref<SceneObject> object =
            Instantiate(Assets::Load<Template>(name), Scenes::FindObject("BetButton")->transform->Parent());
        Run("wait 0.05");
        return object;
    }

    std::shared_ptr<ShieldRushEventSchedule> schedule;
};

std::string TextOf(Ref<SceneObject> object) {
    return object->GetComponent<Label>()->PlainText();
}

} // namespace

TEST_F(EventDisplay, AStatusShowsTheStateOfItsEventAndStartsTheNextOne) {
    const auto display = Make("Status", R"({"rect": {"size": [200, 100]}, "components": {"AdaptorEventStatus": {
        "EventName": "ShieldRush", "timeRemainingText": "Time",
        "StatusEnabler": {"States": [{"Flags": "Active", "Enable": ["Running"]}, {"Flags": "Completed", "Enable": ["Done"]}]}}},
        "children": [{"name": "Time", "rect": {}, "components": {"Label": {"text": ""}}},
                     {"name": "Running", "rect": {}}, {"name": "Done", "rect": {}}]})");
    const Ref<AdaptorEventStatus> status = display->GetComponent<AdaptorEventStatus>();
    EXPECT_EQ(TextOf(display->Find("Time")), "3d 11h");
    EXPECT_EQ(status->CurrentFlags(), EventStatusState::Active);
    EXPECT_TRUE(display->Find("Running")->IsActive());
    EXPECT_FALSE(display->Find("Done")->IsActive());

    // Progress raises a timed-event action, which refreshes the display on the next frame.
    schedule->GetSaveData()->AddProgress(*schedule, 140);
    // The 140 points are the four tiers added up, 5 + 15 + 40 + 80, because a threshold counts the
    // points of its own tier. One point fewer would leave the last tier open.
    Run("wait 0.05");
    EXPECT_EQ(status->CurrentFlags(), EventStatusState::Completed);
    EXPECT_TRUE(display->Find("Done")->IsActive());
    EXPECT_FALSE(display->Find("Running")->IsActive());
    EXPECT_TRUE(display->Find("Time")->IsActive()) << "a completed event still counts down";

    // With no event started, whichever display sees it first starts one: here the heads-up counter, which hears the
    // clear at once.
    schedule->CheatClearEvent(); // Its "Ended" action refreshes the display on the next frame.
    Run("wait 0.02");
    EXPECT_EQ(schedule->GetCurrentScheduleStatus(), ScheduleStatus::Valid);
    EXPECT_TRUE(display->Find("Running")->IsActive());
    // A zero here shows that a new run has begun: the 140 points went with the cleared event.
    EXPECT_EQ(schedule->GetSaveData()->GetProgress(), 0);

    // Locked, the event shows nothing and no time.
    Run("set property UNLOCK_shield-rush false");
    // This change gets more than a second to show, where the earlier ones got a frame or so, so
    // the test does not ask for a refresh on the next frame.
    Run("wait 1.1");
    EXPECT_EQ(status->CurrentFlags(), EventStatusState::Inactive);
    EXPECT_FALSE(display->Find("Time")->IsActive());
}

TEST_F(EventDisplay, AStickerFillsTierByTierWhileItHoldsTheBoard) {
    const auto sticker = Make("Sticker", R"({"rect": {"size": [200, 40]}, "components": {"AdaptorStickerProgression": {
        "eventName": "ShieldRush", "progressBarFill": "Fill"}},
        "children": [{"name": "Fill", "rect": {}, "components": {"Image": {"type": "Filled"}}}]})");
    const Ref<AdaptorStickerProgression> progression = sticker->GetComponent<AdaptorStickerProgression>();
    const Ref<Image> fill = sticker->Find("Fill")->GetComponent<Image>();
    const auto save = schedule->GetSaveData();
    // Both counts are written straight into the record, bypassing AddProgress, so that the sticker
    // starts from an exact pair: 24 points earned, 2 of them paid.
    save->data.Progress = 24;
    save->data.ConsumedProgress = 2;
    progression->ResetToCurrentEventState();
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f) << "the tier that holds the paid progress, full";

    // From 2 to 24 points the bar crosses two tiers and stops in the third. Tier 1 fills to 5,
    // tier 2 starts at 5 and fills its 15, and 24 - 20 leaves 4 of the 40 points of tier 3, a fill
    // of 0.1.
    const auto segments = progression->CreateAnimationSequence();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_TRUE(segments[0].isRollover);
    EXPECT_EQ(segments[0].displayProgress, 5);
    EXPECT_TRUE(segments[1].isRollover);
    EXPECT_EQ(segments[1].startingThreshold, 5);
    EXPECT_FALSE(segments[2].isRollover);
    EXPECT_EQ(segments[2].displayProgress, 4);
    EXPECT_FLOAT_EQ(segments[2].targetFill, 0.1f);

    progression->UpdateProgression();
    Run("wait 0.1");
    EXPECT_EQ(progression->GetAnimationState(), AdaptorStickerProgression::AnimationState::AnimatingProgress);
    EXPECT_TRUE(BoardScene::Board()->IsInputLockedForState(InputLockState::ProgressAnimationInProgress));
    Run("wait 3");
    EXPECT_EQ(progression->GetAnimationState(), AdaptorStickerProgression::AnimationState::Idle);
    EXPECT_EQ(save->GetProgress(), 24) << "the sticker changes no progress";
    // The board lock is read some twelve seconds after the start, well after the animation is
    // idle, so the test does not require both to end together.
    Run("wait 9");
    EXPECT_FALSE(BoardScene::Board()->IsInputLockedForState(InputLockState::ProgressAnimationInProgress));

    // Nothing to show: a run does nothing.
    save->data.ConsumedProgress = 24;
    progression->UpdateProgression();
    EXPECT_EQ(progression->GetAnimationState(), AdaptorStickerProgression::AnimationState::Idle);
}
