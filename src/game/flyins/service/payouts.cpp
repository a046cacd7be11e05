/*
 * Turns a payout from the board into event progress, wallet credit and icons that fly from tile
 * positions to counters in the interface. RewardPayoutsAndDoobers settles the payout type, then
 * goes to a handler or straight to a flight. Progress is added before the icons start, so it does
 * not wait for a landing. Flights, apart from shield protection, go through FlyPayout, which picks
 * target, picture and points for CreateWorldPositionDooberSequence. The gem table and the bounty
 * check serve both the entry point and FlyPayout.
 */
#include "engine/render/image.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/events/adaptor_base_rewards_counter.h"
#include "game/events/adaptor_bounty_rewards_counter.h"
#include "game/events/event_progress.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/flyins/moves_celebration.h"
#include "game/flyins/service/shared.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/tutorials/gameplay_tutorials_database.h"
#include "game/tutorials/unlockables_database.h"

using namespace FlyIns;
using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;
using SpecificDooberType = DooberManagerUISpace::SpecificDooberType;

namespace {

// The icon and the unlockable below have the same text but are looked up in different databases,
// so one can change without the other.
constexpr const char* ShieldIcon = "shield-rush";
constexpr const char* ShieldRushUnlock = "shield-rush";
constexpr const char* ShieldsIntroducedKey = "tutorial-shieldprotection";
constexpr int FirstMovesPayout = 5;

struct Gem {
    const char* color;
    PayoutNames payout;
    SpecificDooberType flyIn;
};

// Colours are compared as text, case included: "Blue" finds the first row, while "blue" finds none
// and leaves the caller's payout type in force.
constexpr Gem Gems[] = {{"Blue", PayoutNames::BlueGem, SpecificDooberType::BlueGem},
                        {"Purple", PayoutNames::PurpleGem, SpecificDooberType::PurpleGem},
                        {"Red", PayoutNames::RedGem, SpecificDooberType::RedGem},
                        {"Green", PayoutNames::GreenGem, SpecificDooberType::GreenGem}};

/// An event whose schedule is missing does not run, and has no save data to take progress.
template <class Schedule>
void AddProgress(const Schedule& schedule, int amount) {
    if (!schedule)
        return;
    if (const auto saveData = schedule->GetSaveData())
        saveData->AddProgress(*schedule, amount);
}

void TryAddCompetitiveEventProgress(PayoutNames payoutType, int betMultiplier, int machineCount) {
    const auto schedule = ZevodGameConfig::Instance()->CompetitiveEvent.Current();
    if (!schedule || !TakesProgress(schedule->GetCurrentScheduleStatus()) || !schedule->GetCustomLogic())
        return;
    const std::optional<int> points =
        schedule->GetCustomLogic()->TryCalculatePoints(payoutType, betMultiplier, machineCount);
    // An empty optional is not greater than 0, so this one test drops a missing result along with
    // zero and negative points, and *points is read only when there is a value.
    if (points > 0)
        AddProgress(schedule, *points);
}

// These two tell an event's counter that icons are coming, and give the object that they fly to.
Ref<SceneObject> PrepareShieldRushCounter(GameManagerVavuzZevod3& manager) {
    manager.onShieldRushDooberCollectStart.Invoke(true, "ShieldRush");
    if (const auto counter = manager.GetRegisteredComponent<AdaptorShieldRushRewardsCounter>(ShieldRushCounter))
        counter->OnDooberAnimationStarted();
    return manager.GetRegisteredGameObject(ShieldRushCounter);
}

Ref<SceneObject> PrepareSlotsCollectCounter(GameManagerVavuzZevod3& manager) {
    std::string eventName;
    if (const auto schedule = ZevodGameConfig::Instance()->SlotsCollectEvent.Current()) {
        if (const auto definition = schedule->GetCurrentDefinition())
            eventName = definition->InternalName;
    }
    manager.onEvergreenDooberCollectStart.Invoke(true, eventName);
    const auto counter = manager.GetRegisteredComponent<AdaptorEventRewardsCounter>(SlotsCollectCounter);
    if (!counter)
        return nullptr;
    counter->OnDooberAnimationStarted();
    // The icons aim at the sticker picture inside the counter, not at the counter's own object.
    return counter->stickerImage ? counter->stickerImage->sceneObject : nullptr;
}

void CelebrateMoves(GameManagerVavuzZevod3& manager, int amount) {
    manager.spawnConfetti.Invoke(3, 0.2f);
    manager.onSparklesUpwardsVerticalUIFX.Invoke();
    manager.spawnFireworksCards.Invoke();
    const Ref<GameBoard> board = manager.Board();
    const Vector3 center = board && board->boardCenter ? board->boardCenter->Position() : Vector3();
    if (const Ref<SceneObject> celebration = Effects::Spawn("MovesCurrencyCelebrationGameboard", center))
        celebration->GetComponent<ScaleMovesCurrencyRewardCelebration>()->SetText(Format("+{0}", amount));
}

} // namespace

void DooberManagerUISpace::RewardPayoutsAndDoobers(PayoutNames payoutType, const Positions& tilePositions,
                                                   int machineCount, int betMultiplier, Ref<SceneObject> reference,
                                                   const std::string& colorName) {
    // A known colour overrides the payout type for all the code below: "Red" turns whatever type
    // was passed into RedGem. An unknown colour changes nothing.
    if (const Gem* gem = std::ranges::find(Gems, colorName, &Gem::color); gem != std::end(Gems))
        payoutType = gem->payout;
    // Bet 10 on 3 machines gives 30. Shields and the competitive event take the two factors
    // separately instead of this product.
    const int amount = SaturatingMultiply(betMultiplier, machineCount);
    // A gem that the current bounty asks for ends here, so it adds nothing to the competitive
    // event through RewardCompetitiveEvent.
    if (ShouldSpawnGemDoobers(colorName))
        return CreatePayoutTypeDooberSequence(payoutType, tilePositions, amount, false, colorName);

    GameManagerVavuzZevod3& manager = BoardScene::Manager();
    const auto compete = [&](const std::string& collectName = "") {
        RewardCompetitiveEvent(payoutType, tilePositions, machineCount, betMultiplier, collectName);
    };
    // Minigames signal their arrival before they compete, and the bonus reel changes state without
    // a flight. A type with no case, such as a gem outside the bounty, goes to the competitive
    // event.
    switch (payoutType) {
    case PayoutNames::Shields: return RewardShields(tilePositions, machineCount, betMultiplier, reference);
    case PayoutNames::MovesCurrency: return RewardMoves(tilePositions, amount);
    case PayoutNames::BonusReel: return manager.onBonusReelStateChanged.Invoke(true);
    case PayoutNames::Bonus: return compete("Bonus");
    case PayoutNames::CardMatchingMinigame: manager.onTripleFlipArrival.Invoke(); return compete("CardMatching");
    case PayoutNames::AttackMinigame: manager.onVaultHeistArrival.Invoke(); return compete("Attack");
    case PayoutNames::RaidMinigame: manager.onCasinoCashoutArrival.Invoke(); return compete();
    case PayoutNames::EventSlotsCollect:
        AddProgress(ZevodGameConfig::Instance()->SlotsCollectEvent.Current(), amount);
        return CreatePayoutTypeDooberSequence(payoutType, tilePositions, amount);
    default: return compete();
    }
}

void DooberManagerUISpace::RewardShields(const Positions& tilePositions, int machineCount, int betMultiplier,
                                         Ref<SceneObject> reference) {
    if (UnlockablesDatabase::IsUnlocked(ShieldRushUnlock)) {
        const auto schedule = ZevodGameConfig::Instance()->ShieldRushEvent.Current();
        AddProgress(schedule, betMultiplier);
        CreatePayoutTypeDooberSequence(PayoutNames::Shields, tilePositions, betMultiplier);
        if (schedule)
            DebugLogs::Add(schedule->GetLogName(), "Shields Doober created for {0} coins",
                           betMultiplier * machineCount);
    }

    GameManagerVavuzZevod3& manager = BoardScene::Manager();
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (!account.GetBool(ShieldsIntroducedKey)) {
        if (manager.isUsingFtue16Payouts()) {
            // The key stays unset on this path, and the return skips the flight at the end, which
            // would send the shields a second time.
            manager.StartShieldProtectionTutorial(reference); // It flies the shields itself.
            return;
        }
        // Set before the tutorial starts, and whether or not the database exists, so that the next
        // payout does not introduce shields again.
        account.SetBool(ShieldsIntroducedKey, true);
        if (manager.gameplayTutorialsDatabase)
            manager.gameplayTutorialsDatabase->StartTutorialEvent(this, "Control", "FTUE-Shield-Currency-Control",
                                                                  /*bypassQueue=*/false, /*skipSteps=*/false);
    }
    // With points as the count, a bet of 2 on 3 tiles sends 2 shields, while a bet of 10 sends 3,
    // one for each tile.
    CreateShieldProtectionDooberSequence(tilePositions, betMultiplier, /*usePointsForDooberCount=*/true);
}

void DooberManagerUISpace::RewardMoves(const Positions& tilePositions, int amount) {
    Reward reward{.points = amount};
    if (PlayerAccountData& account = PlayerAccountData::Instance(); !account.GetBool(MovesIntroducedKey)) {
        // Replaces the whole reward: if 30 were won, the first payout would still be 5, and the
        // celebration below would show "+5".
        reward = {.points = FirstMovesPayout, .credit = Credit::FirstMovesPrepaid};
        // Marked paid with the credit, so that a save while the icons fly holds both: killed then, the next payout
        // pays its own amount, not the first Moves again.
        account.SetBool(MovesIntroducedKey, true);
        account.AddToWallet(GameCurrencies::Moves, FirstMovesPayout, "MovesAward", "Zevod");
    }
    CelebrateMoves(BoardScene::Manager(), reward.points);
    // Calls FlyPayout directly because CreatePayoutTypeDooberSequence builds a new Reward from a
    // bare number, which would lose the mark that the first Moves are already paid.
    FlyPayout(PayoutNames::MovesCurrency, tilePositions, reward, false, "");
}

void DooberManagerUISpace::RewardCompetitiveEvent(PayoutNames payoutType, const Positions& tilePositions,
                                                  int machineCount, int betMultiplier, const std::string& collectName) {
    const Ref<SceneObject> button = Effects::Registered(CompetitiveCounter);
    // A missing or hidden button, or a locked event, stops the progress as well as the icons,
    // since both come after this return.
    if (!button || !button->IsActive() || !UnlockablesDatabase::IsUnlocked(CompetitiveUnlock))
        return;
    if (!collectName.empty())
        BoardScene::Manager().onCompetitiveDooberCollectStart.Invoke(true, collectName);
    TryAddCompetitiveEventProgress(payoutType, betMultiplier, machineCount);
    // For a type that FlyPayout has no case for, such as Bonus, the icons are just the trophies
    // that PayoutEventProcessor returns.
    CreatePayoutTypeDooberSequence(payoutType, tilePositions, betMultiplier);
}

void DooberManagerUISpace::CreatePayoutTypeDooberSequence(PayoutNames payoutType, const Positions& tilePositions,
                                                          int amount, bool usePointsForDooberCount,
                                                          const std::string& colorName) {
    FlyPayout(payoutType, tilePositions, {.points = amount}, usePointsForDooberCount, colorName);
}

void DooberManagerUISpace::FlyPayout(PayoutNames payoutType, const Positions& tilePositions, Reward reward,
                                     bool usePointsForDooberCount, const std::string& colorName) {
    // Without tiles this returns before a sequence is opened or the wallet credited, so a reward
    // to be paid through here needs at least one position.
    if (tilePositions.empty())
        return;
    GameManagerVavuzZevod3& manager = BoardScene::Manager();
    // Capturing by reference holds because the lambda is called before FlyPayout returns.
    const auto fly = [&](Ref<SceneObject> target, SpecificDooberType type, Ref<Sprite> icon, int points) {
        CreateWorldPositionDooberSequence(tilePositions, target, Effects::Registered(HudCanvas),
                                          {type, points, icon, reward.credit}, usePointsForDooberCount);
    };

    // Stands ahead of the switch because its cases return. A payout can thus send trophies as well
    // as its own icons.
    for (const auto& trophy : PayoutEventProcessor::ProcessPayout(payoutType, reward.points, Count(tilePositions)))
        fly(trophy.Target, SpecificDooberType::CompetitiveEvent, trophy.Icon, trophy.Points);

    switch (payoutType) {
    case PayoutNames::Shields:
        return fly(PrepareShieldRushCounter(manager), SpecificDooberType::ShieldRush, IconNamed(ShieldIcon),
                   reward.points);
    case PayoutNames::EventSlotsCollect:
        // Points are worked out afresh: 3 tiles at a bet of 10 give 30. The event's progress was
        // already added in RewardPayoutsAndDoobers, and reward.points has served for the trophies.
        return fly(PrepareSlotsCollectCounter(manager), SpecificDooberType::Flamingo,
                   manager.GetEventSlotsCollectSprite(),
                   Count(tilePositions) * BoardScene::ScoreKeeper().betMultiplier);
    case PayoutNames::MovesCurrency:
        return fly(Effects::Registered(MovesTarget), SpecificDooberType::Move, IconNamed(MovesIcon), reward.points);
    case PayoutNames::Bombarda:
        return fly(Effects::Registered("BombardaBarButton"), SpecificDooberType::Bombarda,
                   IconNamed("bombarda_explosion"), 1);
    case PayoutNames::ShieldProtection:
        return CreateShieldProtectionDooberSequence(tilePositions, reward.points, usePointsForDooberCount);
    default: break;
    }

    const Gem* gem = std::ranges::find(Gems, payoutType, &Gem::payout);
    // The table's colour decides the bounty, but the picture is looked up under the caller's
    // colorName, so a gem needs both to fly.
    if (gem != std::end(Gems) && ShouldSpawnGemDoobers(gem->color) && IconNamed(colorName))
        fly(Effects::Registered("BountyBar"), gem->flyIn, IconNamed(colorName), reward.points);
}

void DooberManagerUISpace::CreateShieldProtectionDooberSequence(const Positions& tilePositions, int betMultiplier,
                                                                bool usePointsForDooberCount) {
    CreateWorldPositionDooberSequence(tilePositions, Effects::Registered("UIShield2"), Effects::Registered(HudCanvas),
                                      {SpecificDooberType::ShieldProtection, betMultiplier, IconNamed(ShieldIcon)},
                                      usePointsForDooberCount);
}

// Looks for the colour inside the bounty's name, ignoring case: "Red" fits "redgems", but also any
// longer word that contains those letters.
bool DooberManagerUISpace::ShouldSpawnGemDoobers(const std::string& color) {
    const auto counter =
        BoardScene::Manager().GetRegisteredComponent<AdaptorBountyRewardsCounter>("AdaptorBountyRewardsCounterRef");
    // An empty colour has to be ruled out first, because find reports an empty string at position
    // 0 and any bounty would then match.
    const BountyReward* bounty = counter && !color.empty() ? counter->GetCurrentBounty() : nullptr;
    return bounty && ToLower(bounty->BountyName).find(ToLower(color)) != std::string::npos;
}
