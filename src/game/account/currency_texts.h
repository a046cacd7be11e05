#pragma once

#include "game/account/wallet.h"
#include "game/core/database.h"
#include "game/core/localized_string.h"

namespace Engine {
class Label;
}

namespace Tarv {

/// Names a set of pictures in the StoreImageDatabase.
struct StoreImageLink {
    FIELDS(IconKey, IconPreview)

    std::string IconKey;
    /// The address of the picture that content tools show beside the key, kept so that a file they wrote still
    /// loads; the game draws the set that `IconKey` names.
    std::string IconPreview;
};

/// How one currency is named, written and pictured.
class CurrencyTextElement : public StaticChildElement {
    DERIVED_FIELDS(StaticChildElement, StoreIconSet, Currency, Format, AmountTemplate, MultiplierAmountTemplate,
                   TooltipText, NameText)

public:
    /// "1,500", "1500X", "1500" and "1.5K".
    NESTED_ENUM(CurrencyTextFormattingOverride, Normal, Multiplier, NumberOnly, Compact);

    /// `Normal` stands for this record's own format.
    std::string FormatNumber(CurrencyTextFormattingOverride formatting, int64_t number) const;
    /// A larger amount may show a larger pile.
    Ref<Sprite> GetIcon(int64_t amount) const;
    void OnCurrencyChanged();

    StoreImageLink StoreIconSet;
    std::string Currency;
    CurrencyTextFormattingOverride Format = CurrencyTextFormattingOverride::Normal;
    std::string AmountTemplate;
    std::string MultiplierAmountTemplate = "{0}X";
    SerializableLocalizedString TooltipText;
    SerializableLocalizedString NameText;
};

/// A currency without a record of its own is written with the first one.
class CurrencyTextDatabase : public ScriptableDatabase<CurrencyTextDatabase, CurrencyTextElement> {
public:
    using Formatting = CurrencyTextElement::CurrencyTextFormattingOverride;

    std::shared_ptr<CurrencyTextElement> FindCurrency(const CurrencyName& currency) const;
    std::string GetText(int64_t amount, const CurrencyName& currency, Formatting formatting = Formatting::Normal) const;
    std::string GetName(const CurrencyName& currency) const;
    Ref<Sprite> GetIcon(const CurrencyName& currency, int64_t amount) const;

    // These do nothing without a label.
    void SendText(Ref<Label> label, int64_t amount, const CurrencyName& currency,
                  Formatting formatting = Formatting::Normal) const;
    void SendText(Ref<Label> label, const Wallet::Deposit& deposit, Formatting formatting = Formatting::Normal) const;
};

} // namespace Tarv
