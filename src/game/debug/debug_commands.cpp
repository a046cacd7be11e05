/*
 * Gives the console's rows their behaviour: what a tap, a key or a long hold does, and which text
 * and colour a row shows. Toggles and cycles keep their state in DebugToggles and DebugValues
 * under a key, and read it back from there to draw themselves. Starring a command raises a global
 * event, which a favourites folder hears in order to list the same object a second time.
 */
#include "game/debug/debug_commands.h"

#include "engine/input/input.h"
#include "engine/input/input_action.h"
#include "engine/render/screen.h"
#include "game/core/global_events.h"
#include "game/debug/debug_switches.h"
#include "game/menus/script_runner.h"

namespace Tarv {

namespace {

/// The keys that are bound to commands.
class DebugCommandKeymap : public Singleton<DebugCommandKeymap> {
public:
    void AddCommandBinding(const std::string& actionName, const std::string& binding, Ref<DebugCommandBase> command) {
        // The action name is the command's name, not its id, so of two commands with one name only
        // the first can have a key; the second gets an error in the log.
        if (actions.contains(actionName))
            return Log::Error("Error: Action {0} already defined.", actionName);
        if (bindingToActionMap.contains(binding))
            return Log::Error("Binding {0} is already used by another action.", binding);

        // A std::map does not move its elements, so the pointer kept in bindingToActionMap stays
        // good as more keys are added.
        InputAction& action = actions.try_emplace(actionName, actionName, binding).first->second;
        bindingToActionMap[binding] = &action;
        action.performed.Add(command, [command] {
            if (command->IsVisible() && !Input::wantsText)
                command->DoCommandFromKeyboard();
        });
        action.Enable();
    }

private:
    std::map<std::string, InputAction> actions;
    std::map<std::string, Ref<InputAction>> bindingToActionMap;
};

} // namespace

void LongPressHandler::CheckTouches(Rect region) {
    // Touches count y from the bottom, the region from the top: on a screen 1000 high, a touch at
    // y 900 is tested at 100.
    const bool touchInside = std::ranges::any_of(Input::Touches(), [&](const Touch& touch) {
        return !touch.ended && region.Contains({touch.position.x, Screen::Height() - touch.position.y});
    });
    // One frame without a finger inside starts the count again from 0. A full hold restarts it
    // too, so a finger that stays down completes another one later.
    timer = touchInside ? timer + Time::UnscaledDelta() : 0;
    if (timer >= requiredTime) {
        timer = 0;
        LongPressToConsume = true;
    }
}

bool DebugCommandBase::IsVisible() const {
    return VisibleOnlyInScene.empty() || Scenes::Find(VisibleOnlyInScene);
}

DebugCommandBase* DebugCommandBase::FindCommand(const std::string& id) {
    return ID == id ? this : nullptr;
}

void DebugCommandBase::SetFavorite(bool favorite) {
    // Set before the event, since the favourites folder reads it there to choose between adding
    // and removing.
    Favorite = favorite;
    GlobalEvents::Instance().onCheatFavoriteToggled.Invoke(*this);
}

void DebugCommandBase::SetKeyboardActivationKey(const std::string& binding) {
    DebugCommandKeymap::Instance().AddCommandBinding(Name, binding, this);
}

void DebugCommand::DoCommand() {
    if (CommandAction)
        CommandAction();
}

void DebugCommandString::SetCallback(std::function<void(const std::string&)> action, std::string parameter) {
    CommandAction = std::move(action);
    CommandParameter = std::move(parameter);
}

void DebugCommandString::DoCommand() {
    if (CommandAction)
        CommandAction(CommandParameter);
}

void DebugCommandToggle::SetToggleKey(std::string key, bool defaultValue) {
    Toggle = std::move(key);
    // One set before the console was built, as a test tool sets its screenshot mode, stays as it was set.
    if (!DebugToggles::IsSet(Toggle))
        DebugToggles::Set(Toggle, defaultValue);
}

Color DebugCommandToggle::GetDrawColor() const {
    return DebugToggles::Get(Toggle) ? TrueCommandColor : FalseCommandColor;
}

void DebugCommandToggle::DoCommand() {
    const bool isOn = DebugToggles::Toggle(Toggle);
    if (CommandAction)
        CommandAction(isOn);
}

std::string DebugCommandToggle::GetDisplayText() {
    return Format("{0} -{1}-", Name, DebugToggles::Get(Toggle));
}

void DebugCommandValue::SetCycleKey(std::string key, int optionCount) {
    ValueKey = std::move(key);
    // The options run from 0, so 3 of them give a Max of 2. Unlike a toggle, a cycle overwrites a
    // value that was set earlier.
    Max = optionCount - 1;
    DebugValues::Set(ValueKey, 0);
}

Color DebugCommandValue::GetDrawColor() const {
    return DebugValues::Get(ValueKey) < 1 ? FalseCommandColor : TrueCommandColor;
}

std::string DebugCommandValue::GetDisplayText() {
    return Format("{0} -{1}-", Name, DebugValues::Get(ValueKey));
}

void DebugCommandValue::DoCommandInternal(int delta) {
    const int stepped = DebugValues::Get(ValueKey) + delta;
    // With a Max of 2, a step up from 2 gives 3 and wraps to 0; a negative step from 0 wraps to 2.
    const int next = stepped > Max ? 0 : stepped < 0 ? Max : stepped;
    DebugValues::Set(ValueKey, next);
    if (CommandAction)
        CommandAction(next);
}

DebugCommandStatDisplay& DebugCommandStatDisplay::Set(std::string stat) {
    Stat = std::move(stat);
    return *this;
}

DebugCommandStatDisplay& DebugCommandStatDisplay::SetUpdateFunction(std::function<std::string()> function) {
    UpdateFunction = std::move(function);
    return *this;
}

std::string DebugCommandStatDisplay::GetDisplayText() {
    if (UpdateFunction)
        Stat = UpdateFunction();
    return Name + " = " + Stat;
}

DebugCommandScript::DebugCommandScript(std::string name, std::string script)
    : DebugCommandBase(std::move(name)), ScriptCommands{std::move(script)} {}

void DebugCommandScript::DoCommand() {
    for (const std::string& script : ScriptCommands)
        CommandParser::Instance().CheatDoCommand(script);
}

DebugCommandBase& DebugCommandFolder::Add(std::shared_ptr<DebugCommandBase> command) {
    return *Children.emplace_back(std::move(command));
}

DebugCommandBase* DebugCommandFolder::FindCommand(const std::string& id) {
    // Children come before the folder itself, and the first match in list order wins. Whether this
    // folder is open plays no part.
    for (const auto& child : Children) {
        if (DebugCommandBase* found = child->FindCommand(id))
            return found;
    }
    return DebugCommandBase::FindCommand(id);
}

DebugCommandFavoritesFolder::DebugCommandFavoritesFolder(std::string name) : DebugCommandFolder(std::move(name)) {
    // Only stars set from now on are heard, so the folder must exist before favourites are
    // restored.
    GlobalEvents::Instance().onCheatFavoriteToggled.Add(this, &DebugCommandFavoritesFolder::OnFavoriteToggled);
}

void DebugCommandFavoritesFolder::OnFavoriteToggled(DebugCommandBase& command) {
    // Throws std::bad_weak_ptr unless a shared_ptr owns the command. The event also comes when
    // nothing changed, hence the check for a command that is already listed.
    const std::shared_ptr<DebugCommandBase> listed = command.shared_from_this();
    if (!command.IsFavorite())
        RemoveFirst(Children, listed);
    else if (!Contains(Children, listed))
        Children.push_back(listed);
}

} // namespace Tarv
