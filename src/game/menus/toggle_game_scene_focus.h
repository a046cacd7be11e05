#pragma once

#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

class PauseAppController;

/// While it is enabled, its object counts as an open popup, which stops the game scene and, if asked, the clock.
class ToggleGameSceneFocus : public Component {
    FIELDS(useUpdate, pauseTimeScale, popupType)

public:
    /// The scene manager's kinds of popup, by the same names.
    NESTED_ENUM(PopupType, Blocking, NonBlocking);

    void OnEnableWithGameManagerReady();

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    bool useUpdate = false; ///< Stops them again in every frame.
    bool pauseTimeScale = false;
    PopupType popupType = PopupType::Blocking;

private:
    Ref<GameManagerVavuzZevod3> gameManager;
    Ref<PauseAppController> pauseController;
};
