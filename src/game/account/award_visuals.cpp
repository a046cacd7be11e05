/*
 * Turns awards or a price into the texts and icons that a screen shows. A price first becomes a
 * set of currency awards, so both take the same path through the helpers. The helpers split on the
 * kind of award: currency details are looked up in CurrencyTextDatabase and GlobalEvents, while
 * any other award is described by its own key and amount.
 */
#include "game/account/award_visuals.h"

#include "game/account/currency_texts.h"
#include "game/core/global_events.h"

namespace Tarv {

AwardVisualSet AwardVisualSet::From(const AwardSet& awards) {
    using namespace AwardVisualConversionHelpers;
    AwardVisualSet visuals;
    for (const auto& award : awards.Awards) {
        if (!award->SkipVisual) {
            // The values fill AwardVisual by position, so their order must stay that of its
            // fields.
            visuals.Add({GetTypeText(*award), GetIcon(*award), GetAmountText(*award), GetTooltipText(*award),
                         GetPackSize(*award), award->IsCurrency() ? award->Currency : ""});
        }
    }
    return visuals;
}

AwardVisualSet AwardVisualSet::From(const Wallet& cost) {
    // Awards made from a wallet keep `SkipVisual` at its default of false, so no part of a price
    // is left out.
    return From(AwardSet::FromWallet(cost));
}

bool AwardVisualSet::IsValid() const {
    // True for an empty set, since there is no record to fail. A record made from an award that is
    // not a currency fails, because GetIcon gives it no icon.
    return std::ranges::all_of(VisualDataList, [](const AwardVisual& record) {
        return !record.TitleText.empty() && record.Icon && !record.AmountText.empty();
    });
}

std::string AwardVisualSet::ToString() const {
    return Join(", ", Mapped(VisualDataList, [](const auto& it) { return it.TitleText + ": " + it.AmountText; }));
}

namespace AwardVisualConversionHelpers {

std::string GetTypeText(const Award& award) {
    return award.IsCurrency() ? GetTypeTextFromCurrency(award.Currency) : award.ItemKey;
}

Ref<Sprite> GetIcon(const Award& award) {
    return award.IsCurrency() ? GetIconFromCurrency(award.Currency, award.Amount) : nullptr;
}

std::string GetAmountText(const Award& award) {
    return award.IsCurrency() ? GetAmountTextFromCurrency(award.Currency, award.Amount) : std::to_string(award.Amount);
}

std::string GetTooltipText(const Award& award) {
    return award.IsCurrency() ? GetTooltipTextFromCurrency(award.Currency) : "";
}

std::optional<int> GetPackSize(const Award& award) {
    return award.IsCurrency() ? GetPackSizeFromCurrency(award.Currency) : std::nullopt;
}

std::string GetTypeTextFromCurrency(const std::string& currency) {
    return CurrencyTextDatabase::Instance()->GetName(currency);
}

Ref<Sprite> GetIconFromCurrency(const std::string& currency, int64_t amount) {
    return CurrencyTextDatabase::Instance()->GetIcon(currency, amount);
}

std::string GetAmountTextFromCurrency(const std::string& currency, int64_t amount) {
    return CurrencyTextDatabase::Instance()->GetText(amount, currency);
}

std::string GetTooltipTextFromCurrency(const std::string& currency) {
    return CurrencyTextDatabase::Instance()->FindCurrency(currency)->TooltipText.GetLocalizedString();
}

std::optional<int> GetPackSizeFromCurrency(const std::string& currency) {
    return GlobalEvents::GetPackSizeFromCurrency(currency);
}

std::string GetCurrencyKeyFromAwardVisual(const AwardVisual& record) {
    return GlobalEvents::GetCurrencyKeyFromAwardVisual(record);
}

} // namespace AwardVisualConversionHelpers
} // namespace Tarv
