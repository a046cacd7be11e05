// The competitive event's points: what a payout earns, the trophy it flies, and the local player's leaderboard
// metadata.

#include "game/account/player_account_data.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/events/adaptor_base_rewards_counter.h"
#include "game/events/event_kinds.h"
#include "game/events/event_schedule.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/social/avatar_manager.h"

namespace Tarv::BQY {

using Velvorn::Game::Common::PayoutNames;

namespace {

// The counter component and the scene object that the trophy flies to are both looked up under
// this one key, so both must be registered with it.
constexpr const char* CounterKey = "CompetitiveEventButton";
constexpr const char* TrophyIcon = "Trophy";

/// 32-bit arithmetic that wraps as the points formula asks, without the undefined behaviour of signed overflow.
int WrappingProduct(int a, int b, int c) {
    // Unsigned multiplication wraps modulo 2^32, and the cast back keeps the bits. For example,
    // 65536 x 32768 x 1 is 2^31 and comes back as -2147483648, so callers can see a negative
    // result from positive factors.
    const uint32_t product = static_cast<uint32_t>(a) * static_cast<uint32_t>(b) * static_cast<uint32_t>(c);
    return static_cast<int>(product);
}

} // namespace

std::optional<int> CompetitiveEventCustomLogic::TryCalculatePoints(PayoutNames payoutType, int betMultiplier,
                                                                   int slotMachineCount) const {
    if (!schedule)
        return {};
    // The cast gives null both for a missing definition and for one of another kind, so one test
    // covers the two.
    const auto definition = std::dynamic_pointer_cast<CompetitiveEventDefinition>(schedule->GetCurrentDefinition());
    if (!definition || definition->PayoutMappings.empty())
        return {};
    const auto mapping = std::ranges::find(definition->PayoutMappings, payoutType, &PayoutMapping::PayoutName);
    if (mapping == definition->PayoutMappings.end())
        return {};
    // With bet 5, 3 machines and a mapping of 2 points the result is 30. A mapping worth 0 returns
    // 0, which is a value and not the empty result of a payout without a mapping.
    return WrappingProduct(betMultiplier, slotMachineCount, mapping->Points);
}

void CompetitiveEventCustomLogic::OnSlotSpinResult(const GameEvents::SlotSpinResultEvent& result) {
    if (!schedule)
        return;
    const std::string log = schedule->GetLogName();
    if (!TakesProgress(schedule->GetCurrentScheduleStatus()))
        return DebugLogs::Add(
            log,
            "Event is not active, skipping points calculation from {0} with multiplier {1} and slot machine count {2}",
            result.PayoutType, result.BetMultiplier, result.SlotMachineCount);
    const std::optional<int> points =
        TryCalculatePoints(result.PayoutType, result.BetMultiplier, result.SlotMachineCount);
    if (!points)
        return DebugLogs::Add(log, "Failed to calculate points from {0} with multiplier {1} and slot machine count {2}",
                              result.PayoutType, result.BetMultiplier, result.SlotMachineCount);
    DebugLogs::Add(log, "Points: {0} from {1} with multiplier {2} and slot machine count {3}", *points,
                   result.PayoutType, result.BetMultiplier, result.SlotMachineCount);
    // Zero and wrapped negative results are logged but go no further, so a spin can't lower the
    // saved progress.
    if (*points < 1)
        return;
    // CompetitiveEventSaveDefinition::AddProgress also sends the new total to the leaderboard, so
    // this one call updates both.
    if (const auto saveData = std::dynamic_pointer_cast<CompetitiveEventSaveDefinition>(schedule->GetSaveData()))
        saveData->AddProgress(*schedule, *points);
}

// Only works out what should fly and where. The points leave in the result, and the saved progress
// isn't touched here.
std::vector<PayoutEventProcessor::PayoutConversionResult>
PayoutEventProcessor::ProcessPayout(PayoutNames payoutType, int betMultiplier, int slotMachineCount) {
    const auto schedule = Velvorn::Game::Common::ZevodGameConfig::Instance()->CompetitiveEvent.Current();
    if (!schedule || !TakesProgress(schedule->GetCurrentScheduleStatus()))
        return {};
    const auto logic = schedule->GetCustomLogic();
    // A schedule without custom logic is treated like a payout that has no mapping.
    const std::optional<int> points =
        logic ? logic->TryCalculatePoints(payoutType, betMultiplier, slotMachineCount) : std::nullopt;
    if (!points)
        return {};
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
    if (!manager)
        return {};
    // Reached only once the points are known and the manager is ready, so a payout without a
    // mapping doesn't disturb the counter. An unregistered counter is skipped and the result is
    // still returned.
    if (const auto counter = manager->GetRegisteredComponent<AdaptorCompetitiveRewardsCounter>(CounterKey))
        counter->OnDooberAnimationStarted();
    // A missing icon database costs only the picture, and the points are still returned.
    const Ref<Sprite> trophy = manager->iconsDatabase ? manager->iconsDatabase->GetSprite(TrophyIcon) : nullptr;
    return {{.Target = manager->GetRegisteredGameObject(CounterKey), .Icon = trophy, .Points = *points}};
}

} // namespace Tarv::BQY

namespace Tarv {

// Each early return leaves both fields as they were, so a missing account or cache entry doesn't
// clear earlier values.
void AvatarMetadata::CreateLocalPlayerMetadata() {
    if (!PlayerAccountData::Exists())
        return;
    const auto entry = AvatarManager::Instance().GetCacheEntry(PlayerAccountData::Instance().PlayerId());
    if (!entry)
        return;
    AvatarUrl = entry->ImageUrl;
    AvatarFilename = entry->AvatarFilename;
}

} // namespace Tarv
