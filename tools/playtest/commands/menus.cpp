// The interface framework: menu events as buttons send them, the popups of the menu stack, the scene's registry of
// objects, and the debug console.

#include "engine/render/canvas.h"
#include "engine/render/screen.h"
#include "game/account/core_local_save_data.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_main.h"
#include "game/debug/experiment_overlay.h"
#include "game/hub/game_manager.h"
#include "game/menus/prefab_state_machine.h"
#include "game/menus/unified_popup_behaviour.h"
#include "game/menus/widgets/screen_fitters.h"
#include "playtest/driver.h"
#include "playtest/expression.h"

namespace Playtest {
namespace {

double Rounded(float value) {
    return std::round(static_cast<double>(value) * 1000) / 1000;
}

/// What a menu button sends: opens, changes or pops a state of every machine that knows the key.
void SendMenuEvent(Driver&, Arguments& arguments, Json&) {
    const std::string menuEvent = arguments.Word();
    arguments.ExpectEnd();
    Tarv::PrefabStateMachineManager::Instance().SendMenuEvent(menuEvent);
}
PLAYTEST_COMMAND("menu", "EVENT", SendMenuEvent);

/// `menus.stack` lists the keys of the popup stack, oldest first; `menus.popups` the open unified popups, oldest
/// first, each with its scale and whether it takes a close; `menus.pinned` the panels kept to the safe area.
Json ReadMenus(Driver&) {
    Json menus = Json::Object{};
    Json::Array stack;
    if (const auto machine = Tarv::PrefabStateMachineManager::Instance().GetStateMachine("PopupMain")) {
        if (const auto stackMachine = machine.As<Tarv::PrefabStackMachine>()) {
            for (const Tarv::PrefabStackMachine::Entry& entry : stackMachine->menuStack)
                stack.push_back(entry.key);
        }
        menus["current"] = machine->CurrentKey;
    }
    menus["stack"] = std::move(stack);

    Json::Array popups;
    for (const Ref<Tarv::UnifiedPopupBehaviour>& popup : Tarv::UnifiedPopupRegistry::Instance().popups) {
        if (!popup)
            continue;
        const Ref<Transform> shown = popup->popupContainer ? popup->popupContainer.As<Transform>() : popup->transform;
        popups.push_back(Json(Json::Object{{"name", popup->Name()},
                                           {"scale", Rounded(shown->LocalScale().x)},
                                           {"closeEnabled", popup->IsCloseEnabled()}}));
    }
    menus["popups"] = std::move(popups);

    Json::Array pinned;
    for (const Ref<Tarv::PinToSafeArea>& pin : Scenes::FindComponents<Tarv::PinToSafeArea>()) {
        const RectTransform* rectangle = pin->transform->AsRect();
        if (!rectangle)
            continue;
        // Pixels from the top left, as the tree gives them.
        const Rect area = ScreenRect(*rectangle);
        pinned.push_back(Json(Json::Object{{"name", pin->Name()},
                                           {"x", Rounded(area.x)},
                                           {"y", Rounded(Screen::Height() - area.Max().y)},
                                           {"width", Rounded(area.width)},
                                           {"height", Rounded(area.height)}}));
    }
    menus["pinned"] = std::move(pinned);
    return menus;
}
PLAYTEST_STATE("menus", ReadMenus);

/// A notch and system bars: what the device would report as unsafe, in pixels at each side.
void SetSafeArea(Driver&, Arguments& arguments, Json&) {
    Vector4 insets;
    for (int side = 0; side < 4; ++side)
        insets[side] = static_cast<float>(arguments.Number());
    Screen::safeInsets = insets;
}
PLAYTEST_COMMAND("set safe-area", "LEFT TOP RIGHT BOTTOM", SetSafeArea, Lasts::Run);

/// `registered KEY`: the game scene's registry holds a live object under that key.
bool IsRegistered(Driver&, Arguments& arguments) {
    const std::string key = arguments.Word();
    const auto manager = GameManagerVavuzZevod3::Ready();
    return manager && manager->GetRegisteredGameObject(key);
}
PLAYTEST_CONDITION("registered", IsRegistered);

/// `console.exists` is false in a release build; `console.favorites` are the starred commands the device keeps;
/// `console.page` is the log category on show; `console.experimentButton` is where the "E" button is drawn ([x, y,
/// width, height] from the top left corner), null while it is not.
Json ReadConsole(Driver&) {
    Json console = Json::Object{};
    console["exists"] = Tarv::DebugMain::Exists();
    console["open"] = Tarv::DebugMain::Exists() && Tarv::DebugMain::Instance()->IsVisible();
    Json::Array favorites;
    for (const std::string& id : Tarv::CoreLocalSaveData::Instance().favoriteCommands.CheatIDs)
        favorites.push_back(id);
    console["favorites"] = std::move(favorites);
    console["page"] = DebugLogs::Instance().SelectedLog;
    console["experimentButton"] = nullptr;
    if (Tarv::DebugMain::Exists() && Tarv::DebugMain::Instance()->GetExperimentOverlay()) {
        if (const std::optional<Rect> shown = Tarv::DebugMain::Instance()->GetExperimentOverlay()->ShownIndicator())
            console["experimentButton"] = Json::Array{shown->x, shown->y, shown->width, shown->height};
    }
    return console;
}
PLAYTEST_STATE("console", ReadConsole);

} // namespace
} // namespace Playtest
