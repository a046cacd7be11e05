/*
 * Declares the static openers for the pack information popups and the component that calls them
 * from two buttons. The openers keep no state and come in three forms for each popup, by currency
 * name, by tier or by currency enum. The component holds the pack's currency and awards in its
 * fields, which must be set before a click to show that pack, and it hooks up the buttons in
 * Start.
 */
#pragma once

#include "game/account/awards.h"
#include "game/cards/card_pack_config.h"

namespace Engine {
class Button;
}

namespace Tarv::BQY {

/// Opens the pack information popups: it stores the pack's record where they read it, then sends their menu event.
class CardPackInfoPopupHelper {
public:
    static void OpenBasicInfoPopup(const std::string& packCurrency, const Tarv::AwardSet& awardSet,
                                   const std::string& menuContext, const std::string& sourceContext);
    static void OpenBasicInfoPopup(PackTier tier, const Tarv::AwardSet& awardSet, const std::string& menuContext,
                                   const std::string& sourceContext);
    static void OpenBasicInfoPopup(PackCurrencies currency, const Tarv::AwardSet& awardSet,
                                   const std::string& menuContext, const std::string& sourceContext);
    static void OpenDetailedInfoPopup(const std::string& packCurrency, const Tarv::AwardSet& awardSet,
                                      const std::string& menuContext, const std::string& sourceContext);
    static void OpenDetailedInfoPopup(PackTier tier, const Tarv::AwardSet& awardSet, const std::string& menuContext,
                                      const std::string& sourceContext);
    static void OpenDetailedInfoPopup(PackCurrencies currency, const Tarv::AwardSet& awardSet,
                                      const std::string& menuContext, const std::string& sourceContext);
};

/// Opens the pack information popups from a store item.
class CardPackInfoButton : public Component {
    FIELDS(BasicInfoButton, DetailedInfoButton, PackCurrencyType, PackAwardSet)

public:
    // The buttons have to be assigned by now; one that is assigned later needs another call of
    // SetupButtons.
    void Start() override { SetupButtons(); }

    void SetupButtons();
    // The setters store a plain name and leave the buttons alone, so they can be called before or
    // after Start.
    void SetPackCurrencyType(std::string currency) { PackCurrencyType = std::move(currency); }
    void SetPackCurrencyType(PackCurrencies currency) { PackCurrencyType = EnumName(currency); }
    void SetPackCurrencyType(PackTier tier) { PackCurrencyType = PackCurrencyExtensions::ToPackCurrency(tier); }
    void SetPackAwardSet(Tarv::AwardSet awardSet) { PackAwardSet = std::move(awardSet); }
    void SetButtonsEnabled(bool enabled);

    Ref<Engine::Button> BasicInfoButton;
    Ref<Engine::Button> DetailedInfoButton;
    // Stands until something sets another currency.
    std::string PackCurrencyType = "BasicPack";
    Tarv::AwardSet PackAwardSet;

private:
    void OnBasicClicked();
    void OnDetailedClicked();
};

} // namespace Tarv::BQY
