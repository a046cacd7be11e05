#pragma once

#include "game/account/currencies.h"
#include "game/core/gameplay_forward.h"

namespace Engine {
class Label;
}

namespace Velvorn::Core {
class BaseScene;
}

namespace Velvorn::Game::Common {
enum class BoosterType : int;
}

namespace Velvorn::Game::UI {

/// Uses a booster if the player owns one, and otherwise offers to sell some.
class BuyBoosterButton : public Component {
    FIELDS(boosterType, gameScene, amountGroup, moreGroup, amountText)

public:
    void UpdateAmount(int64_t amount);
    void OnButtonPressed();

    Common::BoosterType boosterType{};
    Ref<Scenes::GameScene> gameScene;
    Ref<SceneObject> amountGroup, moreGroup;
    Ref<Label> amountText;
};

class BoosterBar : public Component {
    FIELDS(button1, button2, button3, button4)

public:
    /// Shows the boosters that the level allows.
    void SetData(const Common::Level& level);

    Ref<BuyBoosterButton> button1, button2, button3, button4; ///< In the order of `BoosterType`.
};

/// The coin balance on the level map.
class BuyCoinsBar : public Component {
    FIELDS(levelScene, numCoinsText)

public:
    void UpdateText();
    void OnBuyButtonPressed();

    void Start() override;

    Ref<Core::BaseScene> levelScene;
    Ref<Label> numCoinsText;
};

} // namespace Velvorn::Game::UI
