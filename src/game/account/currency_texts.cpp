/*
 * Turns an amount and a currency into the text, name or icon shown on screen. Each call of the
 * database first picks the currency's record, or the default one, and lets that record do the
 * formatting, so a caller never has to handle a missing currency itself.
 */
#include "game/account/currency_texts.h"

#include "engine/text/label.h"
#include "game/core/auto_load.h"
#include "game/core/number_text.h"
#include "game/store/store_image_database.h"

namespace Tarv {

AUTO_LOAD_SINGLETON(CurrencyTextDatabase, 2);

std::string CurrencyTextElement::FormatNumber(CurrencyTextFormattingOverride formatting, int64_t number) const {
    using enum CurrencyTextFormattingOverride;
    // The caller's choice wins unless it is Normal. With a record set to Multiplier, 1500 gives
    // "1500X" for Normal but "1500" for NumberOnly. Only when both are Normal does the switch fall
    // out to the template below.
    switch (formatting == Normal ? Format : formatting) {
    case Multiplier: return Replace(MultiplierAmountTemplate, "{0}", std::to_string(number));
    case NumberOnly: return std::to_string(number);
    case Compact: return FormatCompactNumber(number);
    case Normal: break;
    }
    // An empty template counts as "{0}", the bare grouped number; "+{0}" would turn 1500 into
    // "+1,500".
    return Replace(AmountTemplate.empty() ? "{0}" : AmountTemplate, "{0}", Engine::ToString(number, "N0"));
}

Ref<Sprite> CurrencyTextElement::GetIcon(int64_t amount) const {
    return StoreImageDatabase::Instance()->FindSprite(StoreIconSet.IconKey, StoreImageFormat::Count, amount);
}

void CurrencyTextElement::OnCurrencyChanged() {
    // A key that is already set stays, even when the currency changes later.
    if (key.empty())
        key = Currency;
}

std::shared_ptr<CurrencyTextElement> CurrencyTextDatabase::FindCurrency(const CurrencyName& currency) const {
    const auto* record = FindFirst(Elements, [&](const ElementPointer& it) { return it->Currency == currency.text; });
    // An unregistered enum member arrives here as the empty name. It must take the default even if
    // some record has a blank currency, which the search would match.
    return record && !currency.text.empty() ? *record : GetDefault();
}

std::string CurrencyTextDatabase::GetText(int64_t amount, const CurrencyName& currency, Formatting formatting) const {
    return FindCurrency(currency)->FormatNumber(formatting, amount);
}

std::string CurrencyTextDatabase::GetName(const CurrencyName& currency) const {
    return FindCurrency(currency)->NameText.GetLocalizedString();
}

Ref<Sprite> CurrencyTextDatabase::GetIcon(const CurrencyName& currency, int64_t amount) const {
    return FindCurrency(currency)->GetIcon(amount);
}

void CurrencyTextDatabase::SendText(Ref<Label> label, int64_t amount, const CurrencyName& currency,
                                    Formatting formatting) const {
    if (label)
        label->SetText(GetText(amount, currency, formatting));
}

void CurrencyTextDatabase::SendText(Ref<Label> label, const Wallet::Deposit& deposit, Formatting formatting) const {
    SendText(label, deposit.Amount, deposit.Type, formatting);
}

} // namespace Tarv
