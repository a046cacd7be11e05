/*
 * Plays the bonus reel popup from its opening badge to the reward. OnEnable trims the items and
 * starts PlayBonusReel, which shows the badge, wipes the reel in, waits for a downward pull, spins
 * and grants. The item is picked before the drum turns, and the spin merely brings that item to
 * the front, so bonusReelItems has to keep its order from the building of the drum to the grant.
 * GrantBonusReward then sends the events or queues the round that follows and closes the popup.
 * Tweens and pauses here use real time, independent of the game's time scale.
 */
#include "game/slots/bonus/popup_bonus_reel_adaptor.h"

#include "engine/input/input.h"
#include "engine/render/canvas.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/effects/effect_helpers.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/menus/prefab_state_machine.h"
#include "game/slots/bonus/bonus_cues.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/tutorials/unlockables_database.h"

namespace YourGame::GameplayFeatures {

REGISTER_COMPONENT(PopupBonusReelAdaptor);

using namespace Tarv;
using namespace Velvorn::Game::Common;
using BQY::GameEvents;

namespace {

constexpr const char* TripleFlipUnlockKey = "triple-flip";
constexpr int SureWinCoins = 30'000;
/// Screen pixels.
constexpr float PullDistance = 30;
// Shares of the canvas's height.
constexpr float DrumRadius = 0.375f;
constexpr float MachineDrop = 1.f / 16;

void AnnounceReward(GameEvents::ObjectiveTripleFlipReward reward, GameEvents::PlayMinigameSpecialEvent specialEvent) {
    // Sent before the special event, because that event can start free spins, which set the bet to
    // 1 while they run. In the other order the objective could be told the wrong bet.
    GameEvents::Instance().onObjectiveTripleFlipRewardCompleted.Invoke(reward, BoardScene::ScoreKeeper().betMultiplier);
    GameEvents::Instance().onSpecialMinigameEvent.Invoke(specialEvent);
}

/// Also under a newer entry, such as Plinko's token shop that a round's last token opened over the spinning reel: a
/// pop would close the shop unseen and leave the reel on screen with nothing left to spin.
void ClosePopup(const Transform& reel) {
    PrefabStateMachineManager::Instance().ClosePopupStackEntry(reel, "BonusReelComplete", "");
}

} // namespace

void PopupBonusReelAdaptor::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    Log::Info("PopupBonusReelAdaptor: The popup was enabled.");
    bonusReelPanel->SetActive(false);
    // Has to happen before the routine below builds the drum, since segments and items are matched
    // by index.
    if (!UnlockablesDatabase::IsUnlocked(TripleFlipUnlockKey)) {
        std::erase_if(bonusReelItems,
                      [](const BonusReelItem& item) { return item.BonusRewardType == BonusRewardType::TripleFlip; });
    }
    StartRoutine(PlayBonusReel());
}

void PopupBonusReelAdaptor::Start() {
    AdaptorDynamicBase::Start();
    Log::Info("PopupBonusReelAdaptor: Start called.");
}

Routine PopupBonusReelAdaptor::PlayBonusReel() {
    blackScreen->sceneObject->SetActive(false);
    inverseBlackScreen->sceneObject->SetActive(false);
    co_await ShowBadge();
    menuSwooshSound.Play();
    co_await Wipe(blackScreen);

    // Sizes follow the canvas: at a height of 1600 the drum's radius is 600 and the machine is
    // anchored at -100.
    const float height = CanvasHeight();
    bonusReelPanel->SetActive(true);
    cylinderPoint->SetAnchoredPosition({0, -MachineDrop * height});
    // Without a drum there is nothing to spin and no reward will follow. The reel therefore gives
    // up its place in the minigame queue here, which it otherwise passes on to the round it
    // grants.
    if (!drum->CreateReelElements(bonusReelItems, DrumRadius * height)) {
        BoardScene::Manager().onBonusReelStateChanged.Invoke(false);
        BoardScene::Manager().CallDecrementMinigame(0);
        ClosePopup(*transform);
        co_return;
    }
    blackScreen->sceneObject->SetActive(false);
    introSound.Play();
    co_await Wipe(inverseBlackScreen);
    inverseBlackScreen->sceneObject->SetActive(false);

    hint->Play(height);
    co_await WaitForPull();
    hint->Stop();

    const float duration = DrawSpinDuration();
    // Settles the reward now. For a forced triple flip this also saves that it has been given,
    // before the drum moves.
    const int itemIndex = ChooseItem();
    co_await Spin(itemIndex, duration);
    co_await RealSeconds(rewardGrantDelay);
    GrantBonusReward(bonusReelItems.at(itemIndex).BonusRewardType);
}

Routine PopupBonusReelAdaptor::ShowBadge() {
    bonusIcon->sceneObject->SetActive(true);
    bonusIcon->SetLocalScale(0);
    BonusCues::Celebrate(3, 0.4f);
    StartVocal.Play();
    // Not awaited, so the rumble runs alongside the badge: 9 beats at 0.1 seconds take about 0.9
    // of the badge's 1.5 seconds.
    StartRoutine(RumbleUnderBadge());
    co_await Tweens::Scale(bonusIcon, 1.f, 1).SetEase(Ease::OutBack).SetUnscaled();
    co_await Tweens::Scale(bonusIcon, 0.f, 0.5f).SetEase(Ease::InBack).SetUnscaled();
    bonusIcon->sceneObject->SetActive(false);
}

Routine PopupBonusReelAdaptor::RumbleUnderBadge() {
    constexpr int Beats = 9;
    for (int beat = 0; beat < Beats; ++beat) {
        BonusCues::Vibrate(Services::HapticPreset::SoftImpact);
        co_await RealSeconds(0.1f);
    }
}

// The mask starts nearly closed and grows past the edges of the screen. It is left active at the
// end, and the caller hides it when the next stage is ready.
Routine PopupBonusReelAdaptor::Wipe(Ref<RectTransform> mask) {
    constexpr Vector2 Closed{10, 10};
    constexpr Vector2 BeyondAnyScreen{5000, 5000};
    mask->sceneObject->SetActive(true);
    mask->SetSizeDelta(Closed);
    co_await Tweens::Size(mask, BeyondAnyScreen, 0.5f).SetUnscaled();
}

float PopupBonusReelAdaptor::CanvasHeight() const {
    if (const Ref<Canvas> canvas = GetComponentInParent<Canvas>())
        return canvas->GetRect()->Size().y;
    // The reel still plays without a canvas, sized by the screen's safe area instead.
    Log::Error("PopupBonusReelAdaptor: No Canvas found in parent hierarchy");
    return Screen::SafeArea().height;
}

/// Pushing up only tilts the drum, which springs back when it is let go.
Routine PopupBonusReelAdaptor::WaitForPull() {
    while (true) {
        // Stands at the top of the loop so that the `continue` below also gives up the frame;
        // otherwise an untouched screen would hang the game here.
        co_await NextFrame();
        if (Input::Touches().empty())
            continue;
        const Touch& finger = Input::Touches().front();
        // Negative when the finger moves down. A pull from 400 to 369 gives -31 and starts the
        // spin, while one to 380 gives -20 and leaves the drum at 0.
        const float lift = finger.position.y - finger.startPosition.y;
        if (lift < -PullDistance)
            co_return;
        drum->SetAngle(finger.ended ? 0 : std::max(lift, 0.f) * dragSensitivity);
    }
}

float PopupBonusReelAdaptor::DrawSpinDuration() const {
    constexpr float SlowestSpeed = 200;
    constexpr float SpeedRange = 2000;
    const float initialSpeed = Random::Range(minSpinVelocity, maxSpinVelocity);
    Log::Info("[PopupBonusReelAdaptor] StartSpin called with initialSpeed: {0}", initialSpeed);
    // A speed of 200 gives minSpinTime, 1200 the middle and 2200 maxSpinTime. The speed decides
    // how long the spin lasts, not where it stops.
    return Lerp(minSpinTime, maxSpinTime, (initialSpeed - SlowestSpeed) / SpeedRange);
}

int PopupBonusReelAdaptor::ChooseItem() const {
    if (ShouldGrantFirstTripleFlipReward()) {
        const int index = GetTripleFlipRewardIndex();
        Log::Info("[PopupBonusReelAdaptor] First time bonus reel after triple flip unlock - forcing Triple Flip reward "
                  "at index {0}",
                  index);
        // Saved along with the choice, so later reels go back to the weighted draw.
        PlayerAccountData::Instance().SetBool(FIRST_TRIPLE_FLIP_REWARD_KEY, true);
        return index;
    }
    const int index = GetWeightedRandomIndex(bonusReelItems);
    Log::Info("[PopupBonusReelAdaptor] Regular random selection - selected reward index {0}", index);
    return index;
}

bool PopupBonusReelAdaptor::ShouldGrantFirstTripleFlipReward() const {
    const bool isUnlocked = UnlockablesDatabase::IsUnlocked(TripleFlipUnlockKey);
    const bool isFirst = !PlayerAccountData::Instance().TryGetBool(FIRST_TRIPLE_FLIP_REWARD_KEY, false);
    const bool isOnReel = GetTripleFlipRewardIndex() >= 0;
    // All three checks are worked out beforehand, so that the log shows each of them even when the
    // first one fails.
    const bool shouldGrant = isUnlocked && isFirst && isOnReel;
    Log::Info("[PopupBonusReelAdaptor] First Triple Flip Reward Check - Unlocked: {0}, Not Granted Yet: {1}, "
              "Has Triple Flip Item: {2}, Should Grant: {3}",
              isUnlocked, isFirst, isOnReel, shouldGrant);
    return shouldGrant;
}

// Gives -1 when the reel has no such item. ShouldGrantFirstTripleFlipReward rules that out before
// ChooseItem uses the index.
int PopupBonusReelAdaptor::GetTripleFlipRewardIndex() const {
    const auto found = std::ranges::find(bonusReelItems, BonusRewardType::TripleFlip, &BonusReelItem::BonusRewardType);
    return found == bonusReelItems.end() ? -1 : static_cast<int>(found - bonusReelItems.begin());
}

Routine PopupBonusReelAdaptor::Spin(int itemIndex, float duration) {
    Effects::SetActive(spinButton, false);
    BoardScene::Manager().onSparklesUpwardsVerticalUIFX.Invoke();
    BoardScene::Manager().glowScreenTopBottom.Invoke();
    lights->StartBlinking();

    // Wrapped to a single turn, so that an angle left over from dragging doesn't add whole turns
    // to the spin.
    const float start = Repeat(drum->Angle(), 360);
    // The drum turns towards negative angles. With segments of 45 degrees, item 3 and 2 full
    // rotations, the target is -135 - 720 = -855.
    const float target =
        -drum->SegmentAngle() * static_cast<float>(itemIndex) - static_cast<float>(fullRotations) * 360;
    co_await Effects::Ramp(duration, Timing::Unscaled, [&](float fraction) {
        drum->SetAngle(Lerp(start, target, spinEasingCurve.Evaluate(fraction)));
        CheckForRotationSegmentFeedback();
    });
    // Sets the exact angle, as the easing curve need not end on 1.
    drum->SetAngle(target);

    landingSound.Play();
    Log::Info("Spin complete! Landed on reward: {0}", bonusReelItems.at(itemIndex).BonusID);
    // Half the interval makes the lights blink twice as fast once the drum has landed.
    lights->lightToggleInterval /= 2;
    onLanded.Invoke();
}

// Compares with the angle of the last click, not of the last frame, so slow turning adds up until
// a border is crossed. With segments of 45 degrees, going from -40 to -50 moves from segment -1 to
// -2 and clicks. Turning backwards is silent, and a frame that crosses several borders clicks
// once.
void PopupBonusReelAdaptor::CheckForRotationSegmentFeedback() {
    const auto segmentAt = [this](float angle) { return FloorToInt(angle / drum->SegmentAngle()); };
    const float angle = drum->Angle();
    if (DeltaAngle(lastFeedbackAngle, angle) >= 0 || segmentAt(lastFeedbackAngle) == segmentAt(angle))
        return;
    reelItemPassSound.Play();
    BonusCues::Vibrate(reelItemPassHaptic);
    lastFeedbackAngle = angle;
}

void PopupBonusReelAdaptor::GrantBonusReward(BonusRewardType type) {
    using Objective = GameEvents::ObjectiveTripleFlipReward;
    using SpecialEvent = GameEvents::PlayMinigameSpecialEvent;
    const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance();
    popups->popupInProgress = false;
    BoardScene::Manager().onBonusReelStateChanged.Invoke(false);

    // The reel's place in the minigame queue passes to the round that it grants.
    switch (type) {
    case BonusRewardType::FreeSpins: AnnounceReward(Objective::FreeSpins, SpecialEvent::FreeSpins); break;
    case BonusRewardType::WildRush: AnnounceReward(Objective::Wilds, SpecialEvent::Wilds); break;
    // Sends no special event: its game is queued with the score keeper, and the next popup is
    // asked for below, after the reel has closed.
    case BonusRewardType::TripleFlip:
        BoardScene::Board()->minigameQueueCount = 0;
        BoardScene::ScoreKeeper().QueueCardMatchingMinigame();
        break;
    case BonusRewardType::SureWin:
        AnnounceReward(Objective::Coins, SpecialEvent::FreeCoins);
        GrantSureWin();
        break;
    }

    GlobalEvents::Instance().onUIEvent.Invoke({"BonusReel", "", "Complete", EnumName(type)});
    ClosePopup(*transform);
    if (type == BonusRewardType::TripleFlip)
        popups->ShowNextPopup();
}

void PopupBonusReelAdaptor::GrantSureWin() {
    // The popup gets the coins before the bet; the multiplied total below is only reported.
    BoardScene::Board()->gameScene->OpenSureWinGoldPopup(SureWinCoins);
    SureWinVocal.Play();
    // Widened before the multiplication, because from a bet of 71,583 on the product no longer
    // fits into 32 bits.
    const int64_t total = int64_t{SureWinCoins} * BoardScene::ScoreKeeper().betMultiplier;
    GlobalEvents::Instance().onUIEvent.Invoke({"SureWin", "Reward", "Reward", std::to_string(total)});
}

} // namespace YourGame::GameplayFeatures
