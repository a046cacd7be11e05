/*
 * Remembers which card pack a button stands for and opens the basic or detailed popup for it when
 * clicked. SetPackInfo supplies the pack and SetupButton, run from Start, connects the click; the
 * two may come in either order, as the pack is read only at the click.
 */
#include "game/binding/card_pack_info_button.h"

#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/cards/card_pack_info_popup_helper.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorCardPackInfoButton);

void AdaptorCardPackInfoButton::SetPackInfo(std::string packCurrencyType, std::optional<AwardSet> awardSet) {
    _currentPackCurrencyType = std::move(packCurrencyType);
    _currentAwardSet = std::move(awardSet);
    Log::Info("[AdaptorCardPackInfoButton] Pack info set: {0}", _currentPackCurrencyType);
}

void AdaptorCardPackInfoButton::ClearPackInfo() {
    // An empty currency type marks that there is no pack, and a click then only logs a warning.
    _currentPackCurrencyType.clear();
    _currentAwardSet.reset();
}

void AdaptorCardPackInfoButton::SetupButton() {
    _infoButton = GetComponent<Button>();
    if (!_infoButton)
        return Log::Error("[AdaptorCardPackInfoButton] No Button component found on {0}", sceneObject->name);
    // Removes the listeners of others too, and lets SetupButton run again without one click
    // opening two popups.
    _infoButton->onClick.RemoveAll();
    _infoButton->onClick.Add(this, &AdaptorCardPackInfoButton::OnInfoButtonClicked);
}

void AdaptorCardPackInfoButton::OnInfoButtonClicked() {
    if (_currentPackCurrencyType.empty())
        return Log::Warning("[AdaptorCardPackInfoButton] No pack currency type detected, cannot open info popup");
    Log::Info("[AdaptorCardPackInfoButton] Opening {0} info for {1}", IsDetailedInfoButton ? "detailed" : "basic",
              _currentPackCurrencyType);
    // A pack set without awards opens the popup with an empty set.
    const AwardSet awards = _currentAwardSet.value_or(AwardSet());
    if (IsDetailedInfoButton)
        BQY::CardPackInfoPopupHelper::OpenDetailedInfoPopup(_currentPackCurrencyType, awards, "Store", "CardPackInfo");
    else
        BQY::CardPackInfoPopupHelper::OpenBasicInfoPopup(_currentPackCurrencyType, awards, "Store", "CardPackInfo");
}

} // namespace Tarv
