#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Button;
}

namespace Tarv::BQY {

/// The level's quit button: it asks for confirmation, and takes no second tap until the question has gone.
class GameboardLevelsQuitButtonPressed : public Component {
public:
    FIELDS(enableDebugLogs)

    bool enableDebugLogs = true;
    Ref<Button> quitButton;

    void OnQuitButtonClicked();
    /// True while the confirmation shows, false once it has closed.
    void OnQuitConfirmationResponse(bool showConfirmation);
    void SubscribeToButton();
    void TestQuitButton() { OnQuitButtonClicked(); }
    void LogCurrentState() const;

private:
    void Start() override;
    void OnDestroy() override;
    void LogDebug(const std::string& line) const;
};

/// On the confirmation's confirm button: folds the level's menu away and brings the level menu back.
class GameboardLevelsQuitButtonConfirm : public Component {
public:
    /// The argument changes nothing.
    void CollapseMenuExpander(bool deactivateMenuExpander);
};

/// On the confirmation: however it closes, the quit button is usable again.
class GameboardLevelsQuitConfirmationInvoker : public Component {
    void OnDisable() override;
};

} // namespace Tarv::BQY
