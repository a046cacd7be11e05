/*
 * Turns the number of destroyed tiles into a budget of matches for the new ones, and counts the
 * tiles of a wave. The factory picks a strategy from the player's progress and the board's
 * objectives: one gives an empty budget, the other scales the destroyed share of the unlocked
 * cells by a multiplier and splits it into a whole part and a fraction. The tracker works apart
 * from them: between the start and end of a sequence it counts tiles, reports boosts to the
 * objectives and announces the wave if it was large enough.
 */
#include "game/matching/cascades/cascade_strategy.h"

#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/tiles/tile.h"
#include "game/config/common_settings.h"
#include "game/config/config_registration.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/core/game_events.h"
#include "game/hub/game_manager.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Tarv::BQY {

using namespace Velvorn::Game::Common;

namespace {

constexpr std::string_view Category = "CascadeStrategy";

// An empty result means that the boost counts towards no objective, and HandleObjectiveBoost then
// leaves the tile unmarked.
std::optional<GameEvents::ObjectiveBoostType> ObjectiveTypeOf(BombType boost) {
    using Type = GameEvents::ObjectiveBoostType;
    switch (boost) {
    case BombType::VavuzDice: return Type::Dice;
    case BombType::VavuzBomb: return Type::Bomb;
    case BombType::VavuzColorEliminator: return Type::ColorWheel;
    case BombType::VavuzLineBomb: return Type::Rocket;
    default: return std::nullopt;
    }
}

} // namespace

REGISTER_CONFIG_TYPE(DefaultCascadeStrategy);

// Later choices overwrite earlier ones: the configured CascadeMultiplier gives way to the
// ftue-zevod3 rule, and both give way to level mode.
int DefaultCascadeStrategy::ChooseMultiplier() const {
    int multiplier = CascadeMultiplier;
    if (BoardScene::IsRuleOn("ftue-zevod3")) {
        const bool buildingStarted = PlayerAccountData::Instance().GetBool("building-tutorial-started-checkpoint");
        multiplier = buildingStarted ? 2 : 20;
        DebugLogs::Add(
            Category,
            "💎 USING DefaultCascadeStrategy with multiplier: {0} (Traditional Mode - Building Tutorial Started: {1})",
            multiplier, buildingStarted);
    } else {
        DebugLogs::Add(Category, "💎 USING DefaultCascadeStrategy with multiplier: {0} (Regular Mode, base: {1})",
                       multiplier, CascadeMultiplier);
    }
    if (BoardScene::IsLevelMode()) {
        const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
        // Without a ready manager the fallback is a fixed 3, whatever CascadeMultiplier is set to.
        multiplier = manager ? RoundToInt(manager->GetCurrentLevelCascadeMultiplier()) : 3;
        DebugLogs::Add(Category, "💎 USING Traditional Mode, multiplier: {0} (Traditional Mode, base: {1})", multiplier,
                       CascadeMultiplier);
    }
    return multiplier;
}

CascadeResult DefaultCascadeStrategy::CalculateCascadeChance(CascadeContext cascadeContext) const {
    const auto [destroyed, unlocked] = cascadeContext;
    const int multiplier = ChooseMultiplier();
    // The product is capped instead of overflowing, and the divisor is at least 1, so a board
    // without unlocked cells does not divide by zero.
    const float chance =
        static_cast<float>(SaturatingMultiply(multiplier, destroyed)) / static_cast<float>(std::max(unlocked, 1));
    DebugLogs::Add(Category, "💎 ComputeCascadeChance: ({0} * {1}) / {2} = {3:F4}", destroyed, multiplier, unlocked,
                   chance);
    // 30 destroyed cells with multiplier 3 on 40 unlocked cells give 90 / 40 = 2.25, so two
    // matches are guaranteed and a third has a chance of 0.25.
    const CascadeResult result{FloorToInt(chance), std::fmod(chance, 1.0f)};
    DebugLogs::Add(Category,
                   "💎 CASCADE CALCULATION: {0} destroyed × {1} multiplier ÷ {2} unlocked = {3:F3} chance → {4} "
                   "guaranteed + {5:F3} remaining",
                   destroyed, multiplier, unlocked, chance, result.GuaranteedCascades, result.RemainingChances);
    return result;
}

CascadeResult FTUECascadeStrategy::CalculateCascadeChance(CascadeContext) const {
    DebugLogs::Add(Category, "💎 USING FTUECascadeStrategy - No cascades during FTUE");
    DebugLogs::Add(Category, "💎 FTUE CASCADE: Always returns 0 guaranteed, 0 remaining");
    // Both fields default to zero, so ShouldCreateCascade answers false until another budget is
    // calculated.
    return {};
}

std::shared_ptr<ICascadeStrategy> CascadeStrategyFactory::GetCascadeStrategy() {
    const bool firstCasinoDone = PlayerAccountData::Instance().HasCompletedFtueFirstCasino();
    const bool startsWithLevels = BoardScene::IsRuleOn("ftue-zevod3") && !firstCasinoDone;
    const bool noObjectives = BoardScene::Manager().IsNoObjectives();
    Log::Info(
        "💎 CascadeStrategyFactory - ftue-first-casino-completed: {0}, ftue-zevod3 Traditional: {1}, NoObjectives: {2}",
        firstCasinoDone, startsWithLevels, noObjectives);
    // startsWithLevels already implies that the first casino is not done, so this picks out
    // players who have not finished it and are not under the ftue-zevod3 rule.
    if (!startsWithLevels && !firstCasinoDone) {
        Log::Info("💎 CascadeStrategyFactory - Selecting FTUECascadeStrategy (FTUE not completed, not ftue-zevod3 "
                  "Traditional)");
        return std::make_shared<FTUECascadeStrategy>();
    }

    // The two settings are crossed, and the tuning relies on it.
    const std::string_view name = noObjectives ? "DefaultCascadeStrategy" : "NoObjectivesDefaultCascadeStrategy";
    Log::Info(startsWithLevels ? "💎 CascadeStrategyFactory - FTUE-ZEVOD3 TRADITIONAL MODE BYPASSING FTUE restrictions "
                                 "→ Using {0} with multipliers!"
                               : "💎 CascadeStrategyFactory - Selecting {0}",
              name);
    // The logged name and the returned strategy test noObjectives separately and have to be
    // changed together.
    const auto settings = ZevodGameConfig::Common();
    return (noObjectives ? settings->DefaultCascadeStrategy : settings->NoObjectivesDefaultCascadeStrategy).Shared();
}

// Closing the open sequence may raise OnCascadeTriggered, so listeners hear of the old wave before
// the new one starts.
void TileDestructionTracker::StartSequence() {
    EndSequence();
    isTracking = true;
    OnCascadeTrackingStarted.Invoke();
}

void TileDestructionTracker::RecordDestroyedTile(Ref<Tile> tile) {
    // Outside a sequence a tile is neither counted nor reported to the objectives by this route.
    if (!isTracking)
        return;
    ++_destroyedTileCount;
    HandleObjectiveBoost(tile);
}

// Three tiles raise the event with 3, two end silently. The count is reset only after the event,
// so a tile recorded by a listener meanwhile is wiped with it. Without an open sequence nothing is
// raised.
void TileDestructionTracker::EndSequence() {
    if (isTracking && _destroyedTileCount > 2)
        OnCascadeTriggered.Invoke(_destroyedTileCount);
    _destroyedTileCount = 0;
    isTracking = false;
}

void TileDestructionTracker::HandleObjectiveBoost(Ref<Tile> tile) {
    // hasTracked is what keeps a boost from being reported twice when this is called both directly
    // and through RecordDestroyedTile.
    if (!tile || tile->hasExploded || tile->hasTracked)
        return;
    if (const auto type = ObjectiveTypeOf(tile->BoostType())) {
        GameEvents::Instance().onObjectiveBoostActivated.Invoke(*type, BoardScene::ScoreKeeper().betMultiplier);
        tile->hasTracked = true;
    }
}

} // namespace Tarv::BQY
