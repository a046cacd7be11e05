#include "game/cards/card_pack_info_popup_helper.h"

namespace Tarv::BQY {

void CardPackInfoPopupHelper::OpenBasicInfoPopup(const std::string& packCurrency, const AwardSet&, const std::string&,
                                                 const std::string&) {
    Log::Warning("[CardPackInfoPopupHelper] Failed to open basic info popup for {0}: there is no such popup yet",
                 packCurrency);
}

void CardPackInfoPopupHelper::OpenDetailedInfoPopup(const std::string& packCurrency, const AwardSet&,
                                                    const std::string&, const std::string&) {
    Log::Warning("[CardPackInfoPopupHelper] Failed to open detailed info popup for {0}: there is no such popup yet",
                 packCurrency);
}

} // namespace Tarv::BQY
