/*
 * Builds and prints the level action event, and anchors the hub's constructor and destructor.
 */
#include "game/core/game_events.h"

namespace Tarv::BQY {

GameEvents::LevelActionEvent::LevelActionEvent(std::string action, std::string data,
                                               MetricsFieldsPassthrough additionalFields)
    : MetricsEventData{std::move(additionalFields)}, Action(std::move(action)), Data(std::move(data)) {}

std::string GameEvents::LevelActionEvent::ToString() const {
    return Format("LevelAction - Action: {0}, Data: {1}, Additional Fields: {2}", Action, Data, AdditionalFields);
}

// Defined here so that the many event members are built and destroyed in one source file.
GameEvents::GameEvents() = default;
GameEvents::~GameEvents() = default;

} // namespace Tarv::BQY
