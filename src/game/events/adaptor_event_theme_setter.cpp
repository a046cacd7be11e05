/*
 * Finds the schedule of a named event and hands the image set of its current definition to a theme
 * adaptor. Enabling looks the schedule up and stores it; Adapt reuses the stored one but asks it
 * afresh for the definition. When the schedule, definition or image set is missing, the theme
 * adaptor keeps the data it had, and the warnings are logged only with enableDebugLogs set.
 */
#include "game/events/adaptor_event_theme_setter.h"

#include "engine/scene/register.h"
#include "game/events/event_definition_helper.h"
#include "game/events/event_image_databases.h"
#include "game/events/panels/slots_collect_panel.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorEventThemeSetter);
REGISTER_CALLABLE(AdaptorEventThemeSetter, UpdateThemeButton);

template <class... Arguments>
void AdaptorEventThemeSetter::Info(std::string_view format, const Arguments&... arguments) const {
    if (enableDebugLogs)
        Log::Info("[AdaptorEventThemeSetter] {0}", Format(format, arguments...));
}

template <class... Arguments>
void AdaptorEventThemeSetter::Warn(std::string_view format, const Arguments&... arguments) const {
    if (enableDebugLogs)
        Log::Warning("[AdaptorEventThemeSetter] {0}", Format(format, arguments...));
}

void AdaptorEventThemeSetter::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    _eventSchedule = EventDefinitionHelper::GetEventScheduleByName(eventName);
    if (!_eventSchedule) {
        Warn("Could not find event schedule for: {0}", eventName);
        return;
    }
    SetThemeFromSchedule();
}

void AdaptorEventThemeSetter::SetThemeFromSchedule() {
    // Adapt can get here with no schedule stored, for example after a failed lookup.
    if (!_eventSchedule || !themeAdaptor)
        return;
    const auto definition = _eventSchedule->GetCurrentDefinition();
    if (!definition) {
        Warn("No current definition found for event: {0}", eventName);
        return;
    }
    const auto images = definition->GetEventImageSetBase();
    if (!images) {
        Warn("No theme image set found for event: {0}", eventName);
        return;
    }
    Info("Setting theme for event: {0} with image set key: {1}", eventName, images->Key());
    themeAdaptor->SetDynamicData(images);
}

void AdaptorEventThemeSetter::UpdateThemeButton() {
    // The lookup is repeated, so a changed eventName takes effect here, while Adapt alone would go
    // on with the stored schedule.
    OnEnable();
}

void AdaptorEventThemeSetter::SetBackgroundType(BackgroundType type) {
    // The type is stored even without a theme adaptor, so GetBackgroundType still returns it.
    _backgroundType = type;
    if (themeAdaptor)
        themeAdaptor->SetBackgroundType(type);
}

} // namespace Tarv
