/*
 * Fills a popup with the card pack stored in PersistentData, or with placeholder texts when there
 * is none. The base class reads the pack and writes the common fields, then hands over to the
 * virtual ShowMore, through which the detailed variant adds its rarity chances. The pack must be
 * stored before the component is enabled, since it is read only then.
 */
#include "game/binding/card_pack_adaptors.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/currency_texts.h"
#include "game/account/persistent_data.h"
#include "game/binding/adaptor_base.h"
#include "game/cards/card_pack_info.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorCardPackBasicInfo);
REGISTER_COMPONENT(AdaptorCardPackDetailedInfo);

void AdaptorCardPackBasicInfo::OnEnable() {
    using BQY::CardPackInfo;
    PersistentData& store = PersistentData::Instance();
    const std::vector<std::string> keys = store.GetAllKeys();
    // The key is looked up first, so that Get runs only for an entry that exists. A missing entry
    // and a null one both end in the placeholder texts.
    const bool stored = std::ranges::find(keys, CardPackInfo::PersistentDataKey) != keys.end();
    const auto pack = stored ? store.Get<std::shared_ptr<CardPackInfo>>(CardPackInfo::PersistentDataKey) : nullptr;
    if (!pack) {
        Log::Error("{0} No CardPackInfo found in persistent data. Need to set CardPackInfo with a CardPackInfo "
                   "structure.",
                   Prefix());
        AdaptorBase::SendText(PackNameText, "Pack Information");
        AdaptorBase::SendText(PackDescriptionText, "No pack information available");
        AdaptorBase::SendText(CardCountText, "Unknown");
        // Null tells a derived class to clear what it shows, so that no chances of an earlier pack
        // remain.
        ShowMore(nullptr);
        return;
    }
    Log::Info("{0} {1}{2}", Prefix(), Showing(), pack->DisplayName);
    AdaptorBase::SendText(PackNameText, pack->DisplayName);
    AdaptorBase::SendText(PackDescriptionText, pack->Description);
    AdaptorBase::SendText(CardCountText, pack->GetCardCountText());
    ShowMore(pack.get());

    // The icon comes last because its checks return early; placed before ShowMore, a missing image
    // or icon would keep the chances from being shown.
    if (!PackIconImage)
        return Log::Warning("{0} PackIconImage is not assigned", Prefix());
    const Ref<Sprite> icon =
        CurrencyTextDatabase::Exists() ? CurrencyTextDatabase::Instance()->GetIcon(pack->CurrencyType, 1) : nullptr;
    // The image keeps its present sprite when no icon is found.
    if (!icon)
        return Log::Warning("{0} No icon found for currency type: {1}", Prefix(), pack->CurrencyType);
    PackIconImage->sprite = icon;
    Log::Info("{0} Set pack icon for {1}", Prefix(), pack->CurrencyType);
}

void AdaptorCardPackDetailedInfo::ShowMore(const BQY::CardPackInfo* pack) {
    if (pack)
        DisplayRarityChances(*pack);
    else
        ClearRarityChances();
}

void AdaptorCardPackDetailedInfo::DisplayRarityChances(const BQY::CardPackInfo& pack) {
    if (RarityChanceTexts.empty())
        return Log::Warning("[AdaptorCardPackDetailedInfo] No rarity chance text components assigned");
    if (pack.RarityDistribution.empty()) {
        Log::Warning("[AdaptorCardPackDetailedInfo] No rarity distribution available");
        return ClearRarityChances();
    }
    // Clears and hides all labels first, so that those without a chance stay hidden: with five
    // labels and three chances, the last two do not appear.
    ClearRarityChances();
    for (size_t i = 0; i < RarityChanceTexts.size() && i < pack.RarityDistribution.size(); ++i) {
        const Ref<Label>& label = RarityChanceTexts[i];
        // Labels and chances are matched by index, so an empty slot skips its chance and does not
        // shift the others.
        if (!label)
            continue;
        // Ties go to the even number: 15.5 reads 16, 12.5 reads 12.
        const int percent = static_cast<int>(std::nearbyint(pack.RarityDistribution[i].Chance * 100.f));
        label->SetText(Format("{0}%", percent));
        label->sceneObject->SetActive(true);
        Log::Info("[AdaptorCardPackDetailedInfo] Set rarity chance: {0}%", percent);
    }
}

void AdaptorCardPackDetailedInfo::ClearRarityChances() {
    for (const Ref<Label>& label : RarityChanceTexts) {
        if (label) {
            label->SetText("");
            // Hidden as well as emptied; DisplayRarityChances activates again each label that it
            // fills.
            label->sceneObject->SetActive(false);
        }
    }
}

} // namespace Tarv
