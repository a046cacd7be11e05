/*
 * Carries account data into widgets: wallet amounts, chargers that refill over time, and sets of
 * awards. Award sets and wallets are both turned into one list of visuals, which a single Convert
 * lays over the widgets by index. That converter remembers its last input and skips one that is
 * equal. Widgets that show a card pack pass its currency on to their info buttons.
 */
#include "game/binding/converters.h"

#include "engine/render/image.h"
#include "engine/text/label.h"
#include "game/account/award_visuals.h"
#include "game/account/player_account_data.h"
#include "game/binding/adaptor_base.h"
#include "game/binding/card_pack_info_button.h"
#include "game/cards/card_pack_config.h"

namespace Tarv {

void WalletConverter::Convert(const Wallet& wallet) const {
    for (const CurrencyMap& map : Currencies) {
        if (map.AmountText)
            AdaptorBase::SendText(map.AmountText, AdaptorBase::HelperFormatNumber(wallet.Get(map.Currency)));
    }
}

void ChargerConverter::Convert(PlayerAccountData& account) const {
    for (const ChargerConverterNode& node : Currencies)
        node.Convert(account);
}

void ChargerConverterNode::Convert(PlayerAccountData& account) const {
    ChargerData& chargers = account.Chargers;
    const int64_t amount = account.wallet.Get(Currency);
    const int64_t max = chargers.GetMax(Currency);
    const int cycle = chargers.GetSecondsForEachCycle(Currency);
    const bool full = chargers.IsFull(account, Currency);

    AdaptorBase::SendText(CurrencyText, FormatText(amount, max));
    // The bar is handled only for a node that has a time text. Once the charger is full, the bar
    // is hidden and the time is no longer written.
    if (TimeToNextText) {
        AdaptorBase::SendActive(FillBar, !full);
        if (!full) {
            const int secondsLeft = chargers.GetSecondsToNextCycle(Currency);
            AdaptorBase::SendText(TimeToNextText, AdaptorBase::HelperFormatTimer(secondsLeft, false, false, false));
            // A charger that reports no cycle has nothing under way.
            const float filled = cycle > 0 ? 1 - static_cast<float>(secondsLeft) / static_cast<float>(cycle) : 0;
            // The bar shows the part of the cycle that has passed: 15 seconds left of 60 give 1 -
            // 0.25 = 0.75.
            AdaptorBase::SendPercentToSlider(FillBar, filled);
        }
    }
    const bool over = IsOverThreshold(account, max, amount);
    if (!EnableIfOverThreshold.Empty())
        EnableIfOverThreshold.Update(over);
}

bool ChargerConverterNode::IsOverThreshold(const PlayerAccountData&, int64_t max, int64_t amount) const {
    const int64_t threshold = UseMax ? max : ThresholdOverride;
    // A negative threshold switches the check off. Reaching the threshold counts as over, so a
    // threshold of 0 holds even for an amount of 0.
    return threshold >= 0 && amount >= threshold;
}

std::string ChargerConverterNode::FormatText(int64_t amount, int64_t max) {
    // The maximum is left out once it is reached or passed: 3 of 5 reads "3/5", 5 of 5 reads "5"
    // and 7 of 5 reads "7".
    return amount >= max ? Format("{0}", amount) : Format("{0}/{1}", amount, max);
}

// The set holds shared pointers, so a plain copy would share its awards. A later change to an
// award in place would then alter the remembered set as well, and the comparison in Convert would
// miss it.
static AwardSet DeepCopy(const AwardSet& set) {
    AwardSet copy;
    for (const std::shared_ptr<Award>& award : set.Awards)
        copy.AddAward(award ? std::make_shared<Award>(*award) : nullptr);
    return copy;
}

void AwardVisualSetConverter::Convert(const AwardSet& set) {
    if (lastAwardSet && *lastAwardSet == set)
        return;
    lastAwardSet = DeepCopy(set);
    // Only one of the two memories is filled at a time. If awards, a wallet and the same awards
    // come in turn, the third call must draw again, because the widgets show the wallet by then.
    lastWallet.reset();
    Convert(FromAwardSet(set));
}

void AwardVisualSetConverter::Convert(const Wallet& wallet) {
    if (lastWallet && *lastWallet == wallet)
        return;
    lastWallet = Wallet(wallet);
    lastAwardSet.reset();
    Convert(FromWallet(wallet));
}

AwardVisualSet AwardVisualSetConverter::FromAwardSet(const AwardSet& set) {
    return AwardVisualSet::From(set);
}

AwardVisualSet AwardVisualSetConverter::FromWallet(const Wallet& wallet) {
    using namespace AwardVisualConversionHelpers;
    AwardVisualSet visuals;
    // Makes one visual for each deposit, in the wallet's order, which decides the widget that
    // shows it.
    for (const Wallet::Deposit& deposit : wallet.Deposits) {
        visuals.Add({GetTypeTextFromCurrency(deposit.Type), GetIconFromCurrency(deposit.Type, deposit.Amount),
                     GetAmountTextFromCurrency(deposit.Type, deposit.Amount), GetTooltipTextFromCurrency(deposit.Type),
                     GetPackSizeFromCurrency(deposit.Type), deposit.Type});
    }
    return visuals;
}

void AwardVisualSetConverter::Convert(const AwardVisualSet& set) const {
    // The pointers refer to elements of Awards, which does not change during this call, so they
    // stay valid until NotifyInfoButtons has used them.
    std::vector<std::pair<const AwardMap*, std::string>> packs;
    for (size_t i = 0; i < Awards.size(); ++i) {
        const AwardMap& widget = Awards[i];
        // Widgets beyond the end of the list are switched off, and visuals beyond the last widget
        // are not shown: two visuals on three widgets leave the third one hidden.
        const bool used = i < set.VisualDataList.size();
        bool iconShown = true;
        if (used) {
            const AwardVisual& entry = set.VisualDataList[i];
            AdaptorBase::SendText(widget.AmountText, entry.AmountText);
            AdaptorBase::SendText(widget.TypeText, entry.TitleText);
            AdaptorBase::SendSpriteOrDisable(widget.Icon, entry.Icon);
            if (entry.PackSize) {
                widget.IsPackEnabler.Update(true);
                AdaptorBase::SendText(widget.PackSizeText, ToString(*entry.PackSize));
                if (const auto pack = GetPackCurrencyTypeFromVisual(entry); pack && !pack->empty())
                    packs.emplace_back(&widget, *pack);
            } else {
                // Set explicitly, because the same widget may have shown a pack for the previous
                // set.
                widget.IsPackEnabler.Update(false);
            }
            if (widget.TooltipTouchOwner)
                AdaptorBase::CreateButtonForTooltip(widget.TooltipTouchOwner, entry.TooltipText,
                                                    widget.TooltipDirection);
            iconShown = static_cast<bool>(entry.Icon);
        }
        AdaptorBase::SendActive(widget.AmountText, used);
        // Comes after the sprite was sent and settles whether the icon is active: only for a
        // widget in use whose entry has an icon.
        if (widget.Icon)
            widget.Icon->sceneObject->SetActive(used && iconShown);
        AdaptorBase::SendActive(widget.TypeText, used);
        widget.AdditionalEnables.Update(used);
    }
    NotifyInfoButtons(packs);
}

std::optional<std::string> AwardVisualSetConverter::GetPackCurrencyTypeFromVisual(const AwardVisual& entry) {
    using BQY::PackCurrencyExtensions::IsPackCurrency;
    // The currency key takes precedence. Failing that, the title is tried without its spaces, so
    // "Gold Pack" is looked up as "GoldPack" and counts only if that is a pack currency.
    if (!entry.CurrencyKey.empty() && IsPackCurrency(entry.CurrencyKey))
        return entry.CurrencyKey;
    if (entry.TitleText.empty())
        return std::nullopt;
    std::string title = entry.TitleText;
    std::erase(title, ' ');
    if (IsPackCurrency(title))
        return title;
    return std::nullopt;
}

void AwardVisualSetConverter::NotifyInfoButtons(
    const std::vector<std::pair<const AwardMap*, std::string>>& packs) const {
    for (const auto& [widget, currency] : packs) {
        // A button can be reached through both lists, or through several objects; it is then given
        // the same currency again.
        for (const auto* list : {&widget->IsPackEnabler.EnableIfTrue, &widget->IsPackEnabler.InteractableIfTrue}) {
            for (const Ref<SceneObject>& object : *list) {
                if (!object)
                    continue;
                // Inactive objects are searched too, so a button that is hidden at the moment
                // still learns its pack. No award set is passed, so its popup opens with an empty
                // one.
                if (const auto button = object->GetComponentInChildren<AdaptorCardPackInfoButton>(Include::Inactive))
                    button->SetPackInfo(currency, std::nullopt);
            }
        }
    }
}

} // namespace Tarv
