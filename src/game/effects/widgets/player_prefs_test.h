#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
} // namespace Engine

namespace Velvorn::Game::UI {
class BuyCoinsBar;
}

/// A developer's check of the device preferences: buys a made-up upgrade with made-up coins.
class PlayerPrefsTest : public Component {
public:
    void Start() override { UpdateText(); }
    void PurchaseUpgrade();
    void UpdateText();

    Ref<Label> _tmp;
    int exampleValue = 0;
    Ref<Velvorn::Game::UI::BuyCoinsBar> _buyCoinsBar;
    FIELDS(_tmp, exampleValue, _buyCoinsBar)
};
