/*
 * Opens the basic and the detailed pack information popup, and wires a store item's two buttons to
 * them. Every public overload reduces its pack to a currency name and ends in OpenInfoPopup, with
 * one of two PopupKind constants to tell the popups apart. That function leaves the record in
 * PersistentData and then sends the menu event, so the record travels through shared storage and
 * not through the event. The button component passes on its own currency and award set.
 */
#include "game/cards/card_pack_info_popup_helper.h"

#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/account/persistent_data.h"
#include "game/cards/card_pack_info.h"
#include "game/menus/prefab_state_machine.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(CardPackInfoButton);

namespace {

// What differs between the two popups: the menu event to send and the two log prefixes. The
// prefixes end in a space because the currency is appended directly, as in "Opened basic info
// popup for BasicPack".
struct PopupKind {
    const char* menuEvent;
    const char* opened;
    const char* failed;
};

constexpr PopupKind Basic{"CardPackInfoBasic", "[CardPackInfoPopupHelper] Opened basic info popup for ",
                          "[CardPackInfoPopupHelper] Failed to open basic info popup for "};
constexpr PopupKind Detailed{"CardPackInfoDetailed", "[CardPackInfoPopupHelper] Opened detailed info popup for ",
                             "[CardPackInfoPopupHelper] Failed to open detailed info popup for "};

void OpenInfoPopup(const std::string& currency, const Tarv::AwardSet& awardSet, const std::string& menuContext,
                   const std::string& sourceContext, const PopupKind& kind) {
    // Covers building the record as well as sending the event, so a std::exception from either is
    // logged here and doesn't reach the caller.
    try {
        // Must come before the menu event, since the popup looks the record up under this key.
        // Both kinds share the one key, so the record there belongs to the latest opening.
        PersistentData::Instance().Set(CardPackInfo::PersistentDataKey,
                                       CardPackInfo::CreateFromCurrency(currency, awardSet));
        PrefabStateMachineManager::Instance().SendMenuEvent(kind.menuEvent, menuContext, sourceContext, true);
        Log::Info("{0}{1}", kind.opened, currency);
    } catch (const std::exception& error) {
        Log::Error("{0}{1}: {2}", kind.failed, currency, error.what());
    }
}

} // namespace

void CardPackInfoPopupHelper::OpenBasicInfoPopup(const std::string& packCurrency, const Tarv::AwardSet& awardSet,
                                                 const std::string& menuContext, const std::string& sourceContext) {
    OpenInfoPopup(packCurrency, awardSet, menuContext, sourceContext, Basic);
}

void CardPackInfoPopupHelper::OpenBasicInfoPopup(PackTier tier, const Tarv::AwardSet& awardSet,
                                                 const std::string& menuContext, const std::string& sourceContext) {
    OpenBasicInfoPopup(PackCurrencyExtensions::ToPackCurrency(tier), awardSet, menuContext, sourceContext);
}

void CardPackInfoPopupHelper::OpenBasicInfoPopup(PackCurrencies currency, const Tarv::AwardSet& awardSet,
                                                 const std::string& menuContext, const std::string& sourceContext) {
    OpenBasicInfoPopup(std::string(EnumName(currency)), awardSet, menuContext, sourceContext);
}

void CardPackInfoPopupHelper::OpenDetailedInfoPopup(const std::string& packCurrency, const Tarv::AwardSet& awardSet,
                                                    const std::string& menuContext, const std::string& sourceContext) {
    OpenInfoPopup(packCurrency, awardSet, menuContext, sourceContext, Detailed);
}

void CardPackInfoPopupHelper::OpenDetailedInfoPopup(PackTier tier, const Tarv::AwardSet& awardSet,
                                                    const std::string& menuContext, const std::string& sourceContext) {
    OpenDetailedInfoPopup(PackCurrencyExtensions::ToPackCurrency(tier), awardSet, menuContext, sourceContext);
}

void CardPackInfoPopupHelper::OpenDetailedInfoPopup(PackCurrencies currency, const Tarv::AwardSet& awardSet,
                                                    const std::string& menuContext, const std::string& sourceContext) {
    OpenDetailedInfoPopup(std::string(EnumName(currency)), awardSet, menuContext, sourceContext);
}

void CardPackInfoButton::SetupButtons() {
    if (BasicInfoButton) {
        // Clearing first lets SetupButtons run again without one click opening the popup twice. No
        // owner is passed, so the clearing isn't limited to this component's listeners.
        BasicInfoButton->onClick.RemoveAll();
        BasicInfoButton->onClick.Add(this, &CardPackInfoButton::OnBasicClicked);
    } else {
        Log::Warning("[CardPackInfoButton] BasicInfoButton is not assigned");
    }
    if (DetailedInfoButton) {
        DetailedInfoButton->onClick.RemoveAll();
        DetailedInfoButton->onClick.Add(this, &CardPackInfoButton::OnDetailedClicked);
    } else {
        Log::Warning("[CardPackInfoButton] DetailedInfoButton is not assigned");
    }
}

void CardPackInfoButton::SetButtonsEnabled(bool enabled) {
    if (BasicInfoButton)
        BasicInfoButton->SetInteractable(enabled);
    if (DetailedInfoButton)
        DetailedInfoButton->SetInteractable(enabled);
}

void CardPackInfoButton::OnBasicClicked() {
    Log::Info("[CardPackInfoButton] Basic info button clicked for {0}", PackCurrencyType);
    // Currency and award set are read at the click, so values set after SetupButtons still count.
    CardPackInfoPopupHelper::OpenBasicInfoPopup(PackCurrencyType, PackAwardSet, "Store", "CardPackInfo");
}

void CardPackInfoButton::OnDetailedClicked() {
    Log::Info("[CardPackInfoButton] Detailed info button clicked for {0}", PackCurrencyType);
    CardPackInfoPopupHelper::OpenDetailedInfoPopup(PackCurrencyType, PackAwardSet, "Store", "CardPackInfo");
}

} // namespace Tarv::BQY
