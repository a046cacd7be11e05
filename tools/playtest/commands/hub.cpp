// The game scene around the board: its speed, its casino look, and its queue of popups.

#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/hub/services/game_speed_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/autopilothandler.h"
#include "playtest/driver.h"
#include "playtest/expression.h"
#include "services/device/storage.h"
#include "services/local/staging.h"

namespace Playtest {
namespace {

using Manager = GameManagerVavuzZevod3;

Manager& TheManager() {
    if (!Manager::InstanceExistsAndIsInitialised())
        throw Failure("There is no game scene");
    return *Manager::Instance();
}

/// Three decimals are what a script can write.
double Rounded(float value) {
    return std::round(static_cast<double>(value) * 1000) / 1000;
}

bool IsShown(const std::string& key) {
    const Ref<SceneObject> object = TheManager().GetRegisteredGameObject(key);
    return object && object->IsActive();
}

Json ReadHub(Driver&) {
    Json hub = Json::Object{};
    hub["storedSpeed"] = Rounded(Services::Prefs().GetFloat("gameSpeedMultiplier", 1));
    hub["casino"] = Services::Prefs().GetString("CurrentCasinoName");
    if (!Manager::InstanceExistsAndIsInitialised())
        return hub;
    if (VavuzScoreKeeper::Exists())
        hub["gameSpeed"] = Rounded(VavuzScoreKeeper::Instance()->GameSpeedManager->GameSpeed());
    if (const Ref<SceneObject> cabinet = TheManager().GetRegisteredGameObject("GameboardCabinetBaseFrame")) {
        const Vector3 position = cabinet->transform->LocalPosition(), scale = cabinet->transform->LocalScale();
        hub["cabinet"] = Json::Object{{"x", Rounded(position.x)},
                                      {"y", Rounded(position.y)},
                                      {"scaleX", Rounded(scale.x)},
                                      {"scaleY", Rounded(scale.y)}};
    }
    hub["glows"] = IsShown("GameboardCabinetOuterGlow") && IsShown("GameboardCabinetInnerGlow");
    if (const auto pilot = TheManager().autoPilotHandler)
        hub["pilot"] = EnumName(pilot->autoPilotState);
    hub["queuedPopups"] = PopupSystemsManager::Instance() ? PopupSystemsManager::Instance()->CheckPopupQueueCount() : 0;
    return hub;
}
PLAYTEST_STATE("hub", ReadHub);

/// What the debug console's speed command does.
void SetSpeed(Driver&, Arguments& arguments, Json& reply) {
    TheManager();
    if (!VavuzScoreKeeper::Exists())
        throw Failure("There is no score keeper");
    Tarv::BQY::GameSpeedManager& speed = *VavuzScoreKeeper::Instance()->GameSpeedManager;
    speed.SetGameSpeed(static_cast<float>(arguments.Number()));
    reply["gameSpeed"] = Rounded(speed.GameSpeed());
}
PLAYTEST_COMMAND("set speed", "N", SetSpeed);

/// What the casino manager announces when the player moves to another casino.
void AnnounceCasino(Driver&, Arguments& arguments, Json&) {
    const std::string name = arguments.Word();
    const bool isFirstLoad = arguments.Take("first");
    TheManager().onCasinoInfoChanged.Invoke(name, nullptr, nullptr, isFirstLoad);
}
PLAYTEST_COMMAND("casino", "NAME [first]", AnnounceCasino);

/// What a feature does to show a popup once the board rests. Shown, it logs "Queued popup shown: NAME".
void QueuePopup(Driver&, Arguments& arguments, Json&) {
    const std::string name = arguments.Word();
    const int priority = Saturate<int>(arguments.Integer());
    TheManager();
    if (!PopupSystemsManager::Instance())
        throw Failure("There is no popup queue");
    PopupSystemsManager::Instance()->AddPopup({.popupName = name, .priority = priority, .onShowAction = [name] {
                                                   Log::Info("Queued popup shown: {0}", name);
                                               }});
}
PLAYTEST_COMMAND("queue popup", "NAME PRIORITY", QueuePopup);

/// What the level loading announces when a level of the other mode comes onto the board.
void SetGameMode(Driver&, Arguments& arguments, Json&) {
    using GameMode = SceneEvents::GameMode;
    const std::string name = arguments.Word();
    const std::optional<GameMode> mode = ParseEnum<GameMode>(name);
    if (!mode)
        throw Failure(Format("'{0}' is no game mode", name));
    TheManager().onGameModeChanged.Invoke(*mode, name);
}
PLAYTEST_COMMAND("set game-mode", "Traditional|Brisquay", SetGameMode);

/// `vibrated Warning`, or with a count: `vibrated Warning == 1`. Counts the presets the device was asked to play.
bool WasVibrated(Driver& driver, Arguments& arguments) {
    const int count = Services::Staging::CountOf(Services::Staging::Channel::Haptics, arguments.Word());
    return arguments.IsEmpty() ? count > 0 : Compare(driver, count, arguments);
}
PLAYTEST_CONDITION("vibrated", WasVibrated);

} // namespace
} // namespace Playtest
