/*
 * Binds the badge, tabs and cards to the account's schedules, and polls the owned objectives every
 * frame to bind them again when their version or count differs from what was last shown.
 */
#include "game/objectives/objective_screens_gallery.h"

#include "engine/scene/register.h"
#include "game/binding/adaptor_list.h"
#include "game/objectives/objective_screens.h"
#include "game/objectives/player_objectives_data.h"

namespace Tarv {

REGISTER_COMPONENT(ObjectiveScreensGallery);

namespace {

/// Every objective that some schedule shows, schedule by schedule.
DataList VisibleObjectives(const ObjectivesSchedule& schedules) {
    // Nothing removes duplicates, so an objective that two schedules show gets two cards.
    DataList objectives;
    for (const auto& schedule : schedules.Elements) {
        for (const auto& objective : schedule->GetAllVisible())
            objectives.push_back(objective);
    }
    return objectives;
}

} // namespace

void ObjectiveScreensGallery::OnEnable() {
    shownVersion = 0;
    Show();
}

void ObjectiveScreensGallery::Update() {
    const PlayerObjectivesData* owned = PlayerObjectivesData::Current();
    const size_t count = owned ? owned->Elements.size() : 0;
    if ((owned ? owned->DataVersion() : 0) != shownVersion || count != shownCount)
        Show();
}

void ObjectiveScreensGallery::Show() {
    const PlayerObjectivesData* owned = PlayerObjectivesData::Current();
    // Version and count are noted before anything is loaded or bound, so a change made during this
    // showing differs from them at the next Update and brings another one.
    shownVersion = owned ? owned->DataVersion() : 0;
    shownCount = owned ? owned->Elements.size() : 0;
    const Ref<ObjectivesSchedule> schedules = ObjectivesSchedule::LoadInstance();
    if (Badge)
        Badge->DynamicAdapt(nullptr);
    if (!schedules)
        return;
    if (Tabs)
        Tabs->SetFloatingData(ToDataList(schedules->Elements));
    if (Cards)
        Cards->SetFloatingData(VisibleObjectives(*schedules));
}

} // namespace Tarv
