#pragma once

#include "game/menus/kit/popup.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Velvorn::Game::Common {
enum class DailyBonusType : int;
struct DailyBonusItem;
} // namespace Velvorn::Game::Common

namespace Velvorn::Game::Popups {

/// One slot of the wheel.
class SpinWheelWidget : public Component {
    FIELDS(image, amountText, sprites)

public:
    void SetInfo(Common::DailyBonusType type, int amount);

    Ref<Image> image;
    Ref<Label> amountText;
    std::vector<Ref<Sprite>> sprites; ///< In the order of `DailyBonusType`.
};

/// The daily wheel: one spin a day is free, and each further one costs more coins.
class SpinWheelPopup : public Core::Popup {
    DERIVED_FIELDS(Core::Popup, wheelAnimator, coinImage, costText, blueDarkItem, greenItem, yellowItem, orangeItem,
                   pinkItem, redItem, purpleItem, blueLightItem)

public:
    void SetInfo(std::vector<Common::DailyBonusItem> items, int cost);
    void SetFreeSpin();
    void SetSpinCost();
    void OnSpinButtonPressed();
    void OnSpinWheelAnimationFinished();
    void AwardPrize();

    void Start() override;

    Ref<Animator> wheelAnimator;
    Ref<Image> coinImage;
    Ref<Label> costText;
    Ref<SpinWheelWidget> blueDarkItem, greenItem, yellowItem, orangeItem, pinkItem, redItem, purpleItem, blueLightItem;

private:
    std::vector<Common::DailyBonusItem> spinWheelItems;
    bool isSpinning = false;
    int selectedItem = 0;
    bool isFreeSpin = false;
    int spinCost = 0;
};

/// On the wheel, where its animation's last event arrives.
class SpinWheel : public Component {
    FIELDS(popup)

public:
    void OnSpinWheelAnimationFinished() { popup->OnSpinWheelAnimationFinished(); }

    Ref<SpinWheelPopup> popup;
};

} // namespace Velvorn::Game::Popups
