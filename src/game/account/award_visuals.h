#pragma once

#include "game/account/awards.h"

namespace Tarv {

/// What the screen shows of one award, or of one part of a price.
class AwardVisual {
public:
    std::string TitleText;
    Ref<Sprite> Icon;
    std::string AmountText;
    std::string TooltipText;
    std::optional<int> PackSize; ///< The number of cards, for a card pack.
    std::string CurrencyKey;     ///< Empty unless it is a currency.
};

class AwardVisualSet {
public:
    /// Leaves out the awards marked `SkipVisual`.
    static AwardVisualSet From(const AwardSet& awards);
    static AwardVisualSet From(const Wallet& cost);

    void Add(AwardVisual record) { VisualDataList.push_back(std::move(record)); }
    void ClearVisualData() { VisualDataList.clear(); }
    int Count() const { return Engine::Count(VisualDataList); }
    auto begin() const { return VisualDataList.begin(); }
    auto end() const { return VisualDataList.end(); }

    /// Every record has a title, an icon and an amount.
    bool IsValid() const;
    std::string ToString() const;

    std::vector<AwardVisual> VisualDataList;
};

namespace AwardVisualConversionHelpers {

std::string GetTypeText(const Award& award);
Ref<Sprite> GetIcon(const Award& award);
std::string GetAmountText(const Award& award);
std::string GetTooltipText(const Award& award);
std::optional<int> GetPackSize(const Award& award);

std::string GetTypeTextFromCurrency(const std::string& currency);
Ref<Sprite> GetIconFromCurrency(const std::string& currency, int64_t amount);
std::string GetAmountTextFromCurrency(const std::string& currency, int64_t amount);
std::string GetTooltipTextFromCurrency(const std::string& currency);
std::optional<int> GetPackSizeFromCurrency(const std::string& currency);
std::string GetCurrencyKeyFromAwardVisual(const AwardVisual& record);

} // namespace AwardVisualConversionHelpers
} // namespace Tarv
