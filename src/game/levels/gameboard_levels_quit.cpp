/*
 * Asks for confirmation before a level is quit, through components that meet at the manager's quit
 * confirmation event. A press switches the button off, raises the event with true and activates
 * the confirmation object. When that closes, its invoker raises the event with false, and the
 * button's own handler switches it on again. The confirm component stands apart from this exchange
 * and only puts the menus back in place.
 */
#include "game/levels/gameboard_levels_quit.h"

#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/hub/game_manager.h"
#include "game/menus/widgets/expanders.h"

namespace Tarv::BQY {

using Manager = GameManagerVavuzZevod3;

REGISTER_COMPONENT(GameboardLevelsQuitButtonPressed);
REGISTER_CALLABLE(GameboardLevelsQuitButtonPressed, OnQuitButtonClicked);
REGISTER_CALLABLE(GameboardLevelsQuitButtonPressed, TestQuitButton);
REGISTER_COMPONENT(GameboardLevelsQuitButtonConfirm);
REGISTER_CALLABLE(GameboardLevelsQuitButtonConfirm, CollapseMenuExpander);
REGISTER_COMPONENT(GameboardLevelsQuitConfirmationInvoker);

void GameboardLevelsQuitButtonPressed::LogDebug(const std::string& line) const {
    if (enableDebugLogs)
        Log::Info("{0}", line);
}

void GameboardLevelsQuitButtonPressed::Start() {
    quitButton = GetComponent<Button>();
    if (!quitButton) {
        // Names the components that the object does have, which helps to spot a script placed on
        // the wrong object.
        std::string components;
        for (const Ref<Component>& component : sceneObject->GetComponents<Component>())
            components += " " + component->TypeName();
        return LogDebug("❌ GameboardLevelsQuitButtonPressed: no button on " + sceneObject->name + "; it has" +
                        components);
    }
    // The subscription needs the manager's event, so it waits until the manager is ready; the
    // component may be gone by then, hence the test.
    Manager::WhenReady([self = Ref(this)] {
        if (self)
            self->SubscribeToButton();
    });
}

void GameboardLevelsQuitButtonPressed::SubscribeToButton() {
    if (!quitButton || !Manager::Exists())
        return LogDebug("❌ GameboardLevelsQuitButtonPressed: no button or scene manager to subscribe to");
    try {
        // Each handler is removed before it is added, because this method is public and may run
        // again. A doubled click handler would ask the question twice for one tap.
        quitButton->onClick.Remove(this, &GameboardLevelsQuitButtonPressed::OnQuitButtonClicked);
        quitButton->onClick.Add(this, &GameboardLevelsQuitButtonPressed::OnQuitButtonClicked);
        Manager::Instance()->onGameboardLevelsQuitConfirmation.Remove(
            this, &GameboardLevelsQuitButtonPressed::OnQuitConfirmationResponse);
        Manager::Instance()->onGameboardLevelsQuitConfirmation.Add(
            this, &GameboardLevelsQuitButtonPressed::OnQuitConfirmationResponse);
    } catch (const std::exception& error) {
        LogDebug(std::string("❌ GameboardLevelsQuitButtonPressed: Exception during event subscription: ") +
                 error.what());
    }
}

void GameboardLevelsQuitButtonPressed::OnQuitButtonClicked() {
    if (!Manager::Exists())
        return LogDebug("❌ GameboardLevelsQuitButtonPressed: no scene manager");
    try {
        // A second tap finds the button off until the question has gone.
        if (quitButton)
            quitButton->SetInteractable(false);
        // This component listens to the same event, so OnQuitConfirmationResponse runs as well and
        // sets the button to the same off state.
        Manager::Instance()->onGameboardLevelsQuitConfirmation.Invoke(true);
        Manager::Instance()->SetRegisteredObjectActive("GameboardLevelsQuitLevelConfirmation", true);
    } catch (const std::exception& error) {
        LogDebug(std::string("❌ GameboardLevelsQuitButtonPressed: Exception invoking quit confirmation: ") +
                 error.what());
    }
}

// The value is inverted: a question on screen means a button that takes no taps.
void GameboardLevelsQuitButtonPressed::OnQuitConfirmationResponse(bool showConfirmation) {
    if (!quitButton)
        return LogDebug("❌ GameboardLevelsQuitButtonPressed: no button to answer");
    quitButton->SetInteractable(!showConfirmation);
}

// The button and the manager are tested separately, since either may be missing while the other
// still holds a handler of this component.
void GameboardLevelsQuitButtonPressed::OnDestroy() {
    try {
        if (quitButton)
            quitButton->onClick.RemoveAll(this);
        else
            LogDebug("GameboardLevelsQuitButtonPressed: no button to leave");
        if (Manager::Exists())
            Manager::Instance()->onGameboardLevelsQuitConfirmation.RemoveAll(this);
    } catch (const std::exception& error) {
        LogDebug(std::string("GameboardLevelsQuitButtonPressed: ") + error.what());
    }
}

void GameboardLevelsQuitButtonPressed::LogCurrentState() const {
    LogDebug(Format("=== QUIT BUTTON STATE ===\nObject: {0}\nButton: {1}, interactable: {2}, enabled: {3}\nScene "
                    "manager: {4}",
                    sceneObject->name, quitButton != nullptr, quitButton && quitButton->interactable,
                    quitButton && quitButton->IsEnabled(), Manager::Exists()));
}

void GameboardLevelsQuitButtonConfirm::CollapseMenuExpander(bool) {
    if (!Manager::Exists())
        return;
    Manager& manager = *Manager::Instance();
    // The expander is folded only if it is registered and open; the menu canvas below is activated
    // in either case.
    if (const auto expander = manager.GetRegisteredComponent<UI::MenuExpander>("MenuExpander");
        expander && expander->IsExpanded())
        expander->ForceCollapse();
    manager.SetRegisteredObjectActive("CanvasGameboardLevelsMainMenu", true);
}

// This false is what lets the button be pressed again. It is tied to disabling rather than to a
// particular answer, so no button on the confirmation has to raise it.
void GameboardLevelsQuitConfirmationInvoker::OnDisable() {
    if (Manager::Exists())
        Manager::Instance()->onGameboardLevelsQuitConfirmation.Invoke(false);
}

} // namespace Tarv::BQY
