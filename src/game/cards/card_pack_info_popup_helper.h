#pragma once

#include "game/account/awards.h"

namespace Tarv::BQY {

// TODO: the pack information popups and the pack records they show are not built yet; until then opening one warns
// and shows nothing.
class CardPackInfoPopupHelper {
public:
    static void OpenBasicInfoPopup(const std::string& packCurrency, const AwardSet& awardSet,
                                   const std::string& menuContext, const std::string& sourceContext);
    static void OpenDetailedInfoPopup(const std::string& packCurrency, const AwardSet& awardSet,
                                      const std::string& menuContext, const std::string& sourceContext);
};

} // namespace Tarv::BQY
