// The player's objectives.

#include "game/account/player_account_data.h"
#include "game/objectives/player_objectives_data.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

/// The daily objectives: how many each day (sub-period) holds, how many are ready and collected, and their records;
/// `pages` gives each day's progress by objective (`objectives.pages.1.daily-login` for the second day).
Json ReadObjectives(Driver&) {
    Json state = Json::Object();
    const Tarv::PlayerObjectivesData* owned = Tarv::PlayerObjectivesData::Current();
    if (!owned)
        return state;
    std::array<int, 7> perDay{};
    std::array<Json, 7> pages;
    pages.fill(Json::Object());
    Json list;
    int ready = 0, collected = 0;
    for (const auto& objective : owned->Elements) {
        if (objective->Type == Tarv::ObjectiveScheduleType::FloatingWeekly && objective->SubPeriodIndex >= 0 &&
            objective->SubPeriodIndex < 7) {
            ++perDay.at(objective->SubPeriodIndex);
            pages.at(objective->SubPeriodIndex)[objective->Key()] = objective->Progress;
        }
        ready += objective->IsReadyToCollect();
        collected += objective->Collected;
        Json record = Json::Object();
        record["key"] = objective->Key();
        record["day"] = objective->SubPeriodIndex + 1;
        record["progress"] = objective->Progress;
        record["collected"] = objective->Collected;
        list.Push(std::move(record));
    }
    state["count"] = Engine::Count(owned->Elements);
    Json days;
    for (const int count : perDay)
        days.Push(count);
    state["days"] = std::move(days);
    Json byDay;
    for (Json& page : pages)
        byDay.Push(std::move(page));
    state["pages"] = std::move(byDay);
    state["ready"] = ready;
    state["collected"] = collected;
    state["list"] = std::move(list);
    return state;
}

PLAYTEST_STATE("objectives", ReadObjectives);

} // namespace
} // namespace Playtest
