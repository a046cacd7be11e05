#pragma once

#include "game/menus/kit/popup.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Velvorn::Game::Common {
enum class DailyBonusType : int;
}

namespace Velvorn::Game::Popups {

/// One day of the daily bonus.
class DailyBonusWidget : public Component {
    FIELDS(image, amountText, activeMark, collectedMark, sprites)

public:
    void SetInfo(Common::DailyBonusType type, int amount, bool active, bool collected);

    Ref<Image> image;
    Ref<Label> amountText;
    Ref<SceneObject> activeMark, collectedMark;
    std::vector<Ref<Sprite>> sprites; ///< In the order of `DailyBonusType`.
};

/// Shows the week's bonuses, and pays today's.
class DailyBonusPopup : public Core::Popup {
    DERIVED_FIELDS(Core::Popup, items)

public:
    void SetInfo(int day);
    void OnCollectButtonPressed();

    std::vector<Ref<DailyBonusWidget>> items;
    Common::DailyBonusType currentType{};
    int currentAmount = 0;
};

} // namespace Velvorn::Game::Popups
