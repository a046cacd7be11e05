#pragma once

#include "game/account/awards.h"
#include "game/binding/list_enabler.h"
#include "game/core/global_events.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Tarv {

class AwardVisual;
class AwardVisualSet;
class PlayerAccountData;

/// Writes the amount of each listed currency of a wallet into its own label.
struct WalletConverter {
    struct CurrencyMap {
        FIELDS(Currency, AmountText)

        std::string Currency;
        Ref<SceneObject> AmountText;
    };
    FIELDS(Currencies)

    void Convert(const Wallet& wallet) const;

    std::vector<CurrencyMap> Currencies;
};

/// One currency that refills over time: "3/5", the time to the next charge, and how far the running charge has come.
struct ChargerConverterNode {
    FIELDS(Currency, CurrencyText, TimeToNextText, FillBar, UseMax, ThresholdOverride, EnableIfOverThreshold)

    virtual ~ChargerConverterNode() = default;
    void Convert(PlayerAccountData& account) const;
    /// A negative threshold is never reached.
    virtual bool IsOverThreshold(const PlayerAccountData& account, int64_t max, int64_t amount) const;
    /// The amount alone once it has reached the maximum.
    static std::string FormatText(int64_t amount, int64_t max);

    std::string Currency;
    Ref<SceneObject> CurrencyText;
    Ref<SceneObject> TimeToNextText; ///< Also has the fill bar shown.
    Ref<SceneObject> FillBar;
    bool UseMax = true;
    int32_t ThresholdOverride = -1;
    AdaptorHelperListEnabler EnableIfOverThreshold;
};

struct ChargerConverter {
    FIELDS(Currencies)

    void Convert(PlayerAccountData& account) const;

    std::vector<ChargerConverterNode> Currencies;
};

/// Shows rewards through a fixed row of widgets: an award set, a wallet, or entries made ready for display.
struct AwardVisualSetConverter {
    struct AwardMap {
        FIELDS(TypeText, Icon, AmountText, AdditionalEnables, TooltipTouchOwner, TooltipDirection, IsPackEnabler,
               PackSizeText)

        Ref<SceneObject> TypeText;
        Ref<Image> Icon;
        Ref<SceneObject> AmountText;
        AdaptorHelperListEnabler AdditionalEnables;
        Ref<SceneObject> TooltipTouchOwner;
        TooltipLocation TooltipDirection = TooltipLocation::Above;
        AdaptorHelperListEnabler IsPackEnabler;
        Ref<Label> PackSizeText;
    };
    FIELDS(Awards)

    /// Nothing happens for a set equal to the one shown last, even if that one has changed since.
    void Convert(const AwardSet& set);
    void Convert(const Wallet& wallet);
    void Convert(const AwardVisualSet& set) const;

    static AwardVisualSet FromAwardSet(const AwardSet& set);
    static AwardVisualSet FromWallet(const Wallet& wallet);
    static std::optional<std::string> GetPackCurrencyTypeFromVisual(const AwardVisual& entry);
    void NotifyInfoButtons(const std::vector<std::pair<const AwardMap*, std::string>>& packs) const;

    std::vector<AwardMap> Awards;

private:
    // Copies, awards and all, so that a set or a wallet changed in place is shown again.
    std::optional<AwardSet> lastAwardSet;
    std::optional<Wallet> lastWallet;
};

} // namespace Tarv
