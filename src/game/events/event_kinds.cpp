/*
 * Connects the four event kinds to their configuration, themes, saved progress and names. At
 * start-up each schedule type is registered together with the JSON functions of its definition.
 * Later, definitions turn their theme name into an image set, and the competitive one also turns a
 * final leaderboard position into awards. The save definitions here add to the leaderboard score
 * or remember opened milestones. EventDefinitionHelper maps a configured name to a lookup in
 * EventManager, where the schedules themselves are kept.
 */
#include "game/events/event_kinds.h"

#include "game/account/player_account_data.h"
#include "game/config/config_registration.h"
#include "game/config/zevod_game_config.h"
#include "game/events/event_definition_helper.h"
#include "game/events/event_save_data_impl.h"
#include "game/events/event_schedule.h"

namespace Tarv::BQY {

namespace {

// Returns the base type whichever database is asked, so each caller casts the result back to its
// own set. The cast passes null through, and callers must expect it.
template <class Database>
std::shared_ptr<EventImageSetBase> ThemeSet(const std::string& theme) {
    if (!Database::Exists()) {
        Log::Error("{0} not found", SimpleTypeName(typeid(Database)));
        return nullptr;
    }
    const auto database = Database::Instance();
    return theme.empty() ? database->GetDefault() : database->TryFind(theme);
}

// Fills the two function slots that EventDefinitionJson keeps for this type, so it has to run
// before a definition of the type is stored or read back.
template <class T>
void RegisterDefinitionJson() {
    EventDefinitionJson<T>::write = [](const T& definition) { return ToJsonText(definition); };
    EventDefinitionJson<T>::read = [](const std::string& json) -> std::shared_ptr<T> {
        // Stored text that no longer fits the type gives a warning and null instead of an
        // exception, so the caller of read must check for null.
        try {
            return std::make_shared<T>(FromJsonText<T>(json));
        } catch (const std::exception& error) {
            Log::Warning("A stored {0} does not read: {1}", SimpleTypeName(typeid(T)), error.what());
            return nullptr;
        }
    };
}

// The definition type is taken from the schedule itself, so the two registrations can't be given
// mismatched types.
template <class Schedule>
void RegisterSchedule() {
    RegisterConfigType<Schedule>();
    RegisterDefinitionJson<typename Schedule::Definition>();
}

// A new kind needs a line here, an instantiation of its save data below and, if configuration is
// to name it, an entry in EventKinds.
AT_STARTUP(RegisterSchedule<ShieldRushEventSchedule>());
AT_STARTUP(RegisterSchedule<SlotsCollectEventSchedule>());
AT_STARTUP(RegisterSchedule<CompetitiveEventSchedule>());
AT_STARTUP(RegisterSchedule<MinigameEventSchedule>());

} // namespace

std::shared_ptr<ShieldRushEventImageSet> ShieldRushEventDefinition::GetEventThemeImageSet() const {
    return std::dynamic_pointer_cast<ShieldRushEventImageSet>(ThemeSet<ShieldRushEventImageDatabase>(EventTheme));
}

std::shared_ptr<SlotsCollectEventImageSet> SlotsCollectEventDefinition::GetEventThemeImageSet() const {
    return std::dynamic_pointer_cast<SlotsCollectEventImageSet>(ThemeSet<SlotsCollectEventImageDatabase>(EventTheme));
}

// Takes two lookups: the theme gives the image set, and the set's SlotReelImageKey gives the
// sprite among the reel symbols.
Ref<Sprite> SlotsCollectEventDefinition::GetReelSprite() const {
    const auto images = GetEventThemeImageSet();
    if (!images) {
        Log::Error("SlotsCollectEventImageSet not found");
        return nullptr;
    }
    if (!SlotsReelImageDatabase::Exists()) {
        Log::Error("SlotsReelImageDatabase not found");
        return nullptr;
    }
    return SlotsReelImageDatabase::Instance()->FindSprite(images->SlotReelImageKey);
}

std::shared_ptr<CompetitiveEventImageSet> CompetitiveEventDefinition::GetEventThemeImageSet() const {
    return std::dynamic_pointer_cast<CompetitiveEventImageSet>(ThemeSet<CompetitiveEventImageDatabase>(EventTheme));
}

std::shared_ptr<MinigameEventImageSet> MinigameEventDefinition::GetEventThemeImageSet() const {
    return std::dynamic_pointer_cast<MinigameEventImageSet>(ThemeSet<MinigameEventImageDatabase>(EventTheme));
}

// The position is 0-based, so 0 is the winner and falls in the range that starts at MinPlacement
// 1. The awards are returned as a copy, and an empty set stands for an unknown tier or a position
// outside its ranges.
AwardSet CompetitiveEventDefinition::CalcAwardsForLeaderboardRollover(int leaderboardPosition, const std::string& tier,
                                                                      const std::string& logName) const {
    DebugLogs::Add(logName, "CalcAwardsForLeaderboardRollover - Position: {0}, Tier: {1}", leaderboardPosition, tier);
    DebugLogs::Add(logName, "LeaderboardAwards exists, attempting to get reward");
    if (const AwardSet* awards = LeaderboardAwards.GetRewardForTierAndPlacement(tier, leaderboardPosition, logName)) {
        DebugLogs::Add(logName, "Found awards: {0}", awards->ToString());
        return *awards;
    }
    DebugLogs::Add(logName, "No awards found for tier and placement");
    return {};
}

// The base call must come first, because the leaderboard gets the running total and not the
// amount. With 120 points saved and 30 added, the score sent is 150.
void CompetitiveEventSaveDefinition::AddProgress(IEventSchedule& schedule, int amount) {
    TieredEventSaveDefinition::AddProgress(schedule, amount);
    schedule.SetLeaderboardScore(GetProgress());
}

} // namespace Tarv::BQY

namespace Tarv {

// Creates the template's members for each save data type in this one place, where
// event_save_data_impl.h is included. Code that sees only the declarations links against these.
template class EventSaveDefinition<BQY::ShieldRushSaveData>;
template class EventSaveDefinition<BQY::SlotsCollectSaveData>;
template class EventSaveDefinition<BQY::CompetitiveSaveData>;
template class EventSaveDefinition<BQY::MinigameSaveData>;

namespace {

using ScheduleLookup = std::shared_ptr<IEventSchedule> (*)();

// Hides the schedule type behind a plain function pointer, so one table can hold every kind. The
// manager is asked on each call, so a schedule registered later is still found.
template <class Schedule>
std::shared_ptr<IEventSchedule> LookUp() {
    return EventManager::Instance().GetEventSchedule<Schedule>();
}

/// The kinds by the names that configuration uses. The seasonal collections have none.
const std::vector<std::pair<std::string, ScheduleLookup>>& EventKinds() {
    // Built on the first call, so it doesn't depend on the order in which static objects in
    // different files are initialised.
    static const std::vector<std::pair<std::string, ScheduleLookup>> kinds = {
        {"Competitive", &LookUp<BQY::CompetitiveEventSchedule>},
        {"Minigame", &LookUp<BQY::MinigameEventSchedule>},
        {"ShieldRush", &LookUp<BQY::ShieldRushEventSchedule>},
        {"SlotsCollect", &LookUp<BQY::SlotsCollectEventSchedule>},
    };
    return kinds;
}

} // namespace

// Builds the table ahead of time. The lookups below would also build it on first use.
void EventDefinitionHelper::Initialize() {
    EventKinds();
}

bool EventDefinitionHelper::ShouldIncludeNamespace(std::string_view ns) {
    return ns.empty() || PlayerAccountData::IsValidNamespace(ns);
}

std::shared_ptr<IEventSchedule> EventDefinitionHelper::GetEventScheduleByName(const std::string& eventName) {
    const auto& kinds = EventKinds();
    // The comparison is exact, so "competitive" in lower case finds nothing.
    const auto found = std::ranges::find(kinds, eventName, &std::pair<std::string, ScheduleLookup>::first);
    if (found == kinds.end()) {
        Log::Error("No event definition found for name: {0}", eventName);
        return nullptr;
    }
    // An exception from the lookup is logged and becomes null, so callers handle it as they do an
    // unknown name.
    try {
        return found->second();
    } catch (const std::exception& error) {
        Log::Error("Error creating event schedule for {0}: {1}\nStack trace: ", eventName, error.what());
        return nullptr;
    }
}

std::vector<std::string> EventDefinitionHelper::GetAllEventNames() {
    std::vector<std::string> names;
    for (const auto& [name, lookup] : EventKinds())
        names.push_back(name);
    return names;
}

} // namespace Tarv

namespace Tarv::BQY {

// Slots collect's milestones

void SlotsCollectEventSaveDefinition::ResetConsumedProgress() {
    // Both parts have to be reset together: indexes left from the last pass would make milestones
    // look opened before the player reaches them again.
    TieredEventSaveDefinition::ResetConsumedProgress();
    ResetManuallyCollectedMilestones();
}

bool SlotsCollectEventSaveDefinition::IsMilestoneManuallyCollected(int index) const {
    return std::ranges::find(data.ManuallyCollectedMilestones, index) != data.ManuallyCollectedMilestones.end();
}

void SlotsCollectEventSaveDefinition::MarkMilestoneAsManuallyCollected(int index) {
    // Keeps the list free of duplicates and also spares a save when nothing changes.
    if (IsMilestoneManuallyCollected(index))
        return;
    data.ManuallyCollectedMilestones.push_back(index);
    SaveData();
}

void SlotsCollectEventSaveDefinition::ResetManuallyCollectedMilestones() {
    data.ManuallyCollectedMilestones.clear();
    SaveData();
}

std::string SlotsCollectEventSaveDefinition::CheatGetSummary(const EventDefinitionBase* definition) {
    std::vector<std::string> opened;
    for (const int index : data.ManuallyCollectedMilestones)
        opened.push_back(std::to_string(index));
    std::string text = Format("Event: {0}\nCollected Slots: {1}\nConsumed Collected Slots: {2}\n"
                              "Manually Collected Milestones: [{3}]\n",
                              definition ? definition->ToString() : std::string(), GetProgress(), GetConsumedProgress(),
                              Join(", ", opened));
    // The cast gives null for a null definition too, so the awards below are only asked for with a
    // slots collect definition.
    if (!dynamic_cast<const SlotsCollectEventDefinition*>(definition))
        return text + "Invalid event definition.\n";
    const auto pending = GetPendingAutoAwards(definition);
    if (pending->Awards.Count() == 0)
        return text + "No uncollected awards at this time.\n";
    return text + "Uncollected Awards:\n" + pending->Awards.ToString() + "\n";
}

} // namespace Tarv::BQY
