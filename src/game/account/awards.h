#pragma once

#include "game/account/wallet.h"
#include "game/core/dynamic_data.h"
#include "game/core/metrics_fields.h"

namespace Tarv {

namespace AwardTypes {
inline constexpr const char* Currency = "Currency";
inline constexpr const char* Subscription = "Subscription";
} // namespace AwardTypes

ENUM(CoreAwardType, Currency, Invalid, Subscription);

namespace AwardTypeHelper {
std::vector<std::string> GetAllAwardTypes();
}

/// One reward: an amount of a currency, a subscription or an item.
class Award : public StaticFloatingElement {
    FIELDS(Type, Currency, ItemKey, Amount, SkipVisual)

public:
    Award() = default;
    /// `awardConfig` is the currency of a currency award, and the item key of any other.
    Award(std::string awardType, std::string awardConfig, int64_t amount);
    static std::shared_ptr<Award> OfCurrency(const CurrencyName& currency, int64_t amount);
    /// The same reward, without `SkipVisual`.
    std::shared_ptr<Award> Copy() const;

    bool IsCurrency() const { return Type == AwardTypes::Currency; }
    bool IsSubscription() const { return Type == AwardTypes::Subscription; }
    bool IsValid() const { return !(IsCurrency() ? Currency : ItemKey).empty(); }
    /// Whether `Grant` can pay it: a known currency, or a subscription that the store offers.
    bool CanGrant() const;
    /// False for a type that cannot be granted.
    Task<bool> Grant(std::string metricsContext, std::string metricsAction, std::string batchId = "") const;

    std::string ToString() const override;
    std::string ToShortString() const;
    bool operator==(const Award& other) const;

    std::string Type = AwardTypes::Currency;
    std::string Currency;
    std::string ItemKey;
    int64_t Amount = 0;
    bool SkipVisual = false; ///< Displays leave it out.
};

/// Awards that are granted together. Copies of a set, and sets that are added to one another, share their awards.
class AwardSet : public StaticFloatingList {
    FIELDS(Awards)

public:
    using List = std::vector<std::shared_ptr<Award>>;

    AwardSet() = default;
    explicit AwardSet(List awards) : Awards(std::move(awards)) {}
    static AwardSet FromWallet(const Wallet& wallet);

    DataList Children() const override { return ToDataList(Awards); }
    int Count() const { return Engine::Count(Awards); }
    std::shared_ptr<Award>& operator[](int index) { return Awards.at(index); }
    const std::shared_ptr<Award>& operator[](int index) const { return Awards.at(index); }

    void AddAward(std::shared_ptr<Award> award) { Awards.push_back(std::move(award)); }
    void AddAwards(List awards);
    void AddAwards(const AwardSet& awards) { AddAwards(awards.Awards); }
    void ClearAwards() { Awards.clear(); }

    bool ContainsItem(std::string_view itemKey) const;
    bool ContainsCurrency(const CurrencyName& currency) const;
    bool AreAwardsValid() const;

    /// New awards, one for each currency or item.
    AwardSet Collapse() const;
    /// Warns of, and leaves out, all that is not a known currency.
    Wallet CollapseToWallet() const;
    /// Its currencies, silently leaving out the rest: what a once-only payment of it notes as paid.
    Wallet CurrenciesPaid() const;
    /// Credits each currency once, `walletToCombine` included, and then grants the rest. The set need not outlive it.
    /// `fields` go with the currencies' announcement, to tell which reward they are.
    Task<bool> GrantCombined(const Wallet& walletToCombine, std::string metricsContext, std::string metricsAction,
                             std::string batchId = "", MetricsFieldsPassthrough fields = {}) const;

    std::string ToString() const override;
    bool operator==(const AwardSet& other) const;

    List Awards;
};

/// What was granted, and how a reward popup presents it.
class AwardResult : public StaticElementBase {
    FIELDS(key, Awards, StickerImage, BannerImage, ThemeColor, IsAutoCollect, HighestTierIndex, Progress, Title,
           Message)

public:
    std::string Key() const override { return key; }
    void SetKey(std::string newKey) override { key = std::move(newKey); }

    std::string key;
    AwardSet Awards;
    Ref<Sprite> StickerImage;
    Ref<Sprite> BannerImage;
    Color ThemeColor = Color::White;
    bool IsAutoCollect = false;
    int HighestTierIndex = 0;
    int Progress = 0;
    std::string Title;
    std::string Message;
};

/// The results popup takes a `shared_ptr` to one of these from PersistentData, under `LastAwardResultsKey`.
class GroupedAwardResult : public StaticFloatingList {
public:
    static constexpr const char* LastAwardResultsKey = "LastAwardResults";

    DataList Children() const override { return ToDataList(Results); }

    std::vector<std::shared_ptr<AwardResult>> Results;
};

class TieredAward : public StaticFloatingElement {
    FIELDS(Threshold, Award, isMilestone)

public:
    int Threshold = 0; ///< The progress that this tier needs beyond the one before.
    AwardSet Award;
    bool isMilestone = false;
};

/// A progression whose tiers are earned one after the other.
class TieredAwards {
    FIELDS(Awards)

public:
    static constexpr int MaxAwardsPerTier = 5;

    /// The tier being worked on, and the progress at which it began. Null and 0 once all are earned.
    std::shared_ptr<TieredAward> GetCurrentTier(int currentCount, int& startingThreshold) const;
    /// The awards of the tiers that are earned by going from one count to the other.
    std::shared_ptr<AwardResult> GetAwards(int startCount, int endCount) const;
    std::shared_ptr<TieredAward> GetMaxTier() const { return Awards.empty() ? nullptr : Awards.back(); }
    int GetCumulativeThreshold() const;
    bool IsCompleted(int currentProgress) const;
    std::vector<std::shared_ptr<TieredAward>> GetMilestones() const;
    std::vector<int> GetMilestoneCumulativeThresholds() const;
    /// The columns of a table with one row for each tier.
    static std::vector<std::string> GetTableHeaders();
    /// The progress at which each tier is earned.
    std::vector<int> CumulativeThresholds() const;

    std::vector<std::shared_ptr<TieredAward>> Awards;
};

} // namespace Tarv
