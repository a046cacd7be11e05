#pragma once

#include "game/account/awards.h"

namespace Engine {
class Button;
}

namespace Tarv {

/// Opens the information popup of the card pack that its award widget shows.
class AdaptorCardPackInfoButton : public Component {
    FIELDS(IsDetailedInfoButton)

public:
    void SetPackInfo(std::string packCurrencyType, std::optional<AwardSet> awardSet);
    void ClearPackInfo();
    /// Leaves the button on this object with this one listener.
    void SetupButton();
    void OnInfoButtonClicked();

    void Start() override { SetupButton(); }

    bool IsDetailedInfoButton = false;

private:
    Ref<Button> _infoButton;
    std::string _currentPackCurrencyType;
    std::optional<AwardSet> _currentAwardSet;
};

} // namespace Tarv
