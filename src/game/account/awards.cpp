/*
 * Models rewards and pays them out: an award credits a currency or grants a store subscription, a
 * set gathers awards, and a tiered progression picks the awards that a stretch of progress earns.
 * Sets hold shared pointers, so summing is done on copies. Tier lookups rest on
 * CumulativeThresholds, which turns the steps of the tiers into running totals with the same
 * indexes as the tiers.
 */
#include "game/account/awards.h"

#include "game/account/player_account_data.h"
#include "game/config/config_registration.h"
#include "game/store/store_databases.h"

namespace Tarv {

REGISTER_CONFIG_TYPE(AwardSet);

std::vector<std::string> AwardTypeHelper::GetAllAwardTypes() {
    return Mapped(EnumValues<CoreAwardType>(), &EnumName<CoreAwardType>);
}

// Type is set before the body runs, because IsCurrency reads it to choose the member that receives
// `awardConfig`.
Award::Award(std::string awardType, std::string awardConfig, int64_t amount)
    : Type(std::move(awardType)), Amount(amount) {
    (IsCurrency() ? Currency : ItemKey) = std::move(awardConfig);
}

std::shared_ptr<Award> Award::OfCurrency(const CurrencyName& currency, int64_t amount) {
    return std::make_shared<Award>(AwardTypes::Currency, currency.text, amount);
}

std::shared_ptr<Award> Award::Copy() const {
    const auto copy = std::make_shared<Award>(*this);
    copy->SkipVisual = false;
    return copy;
}

bool Award::CanGrant() const {
    if (IsCurrency())
        return CurrencyManager::Instance().GetCurrency(Currency) != nullptr;
    // An award that is neither a currency nor a subscription gets null here and so cannot be
    // granted; a subscription also needs a start key.
    const auto subscription = IsSubscription() ? StoreSubscriptionDatabase::GetSubscription(ItemKey) : nullptr;
    return subscription && !subscription->StartKey().empty();
}

Task<bool> Award::Grant(std::string metricsContext, std::string metricsAction, std::string batchId) const {
    Log::Info("Award Grant: {0} {1} {2} {3}", Type, Currency, ItemKey, Amount);
    if (IsCurrency()) {
        co_await PlayerAccountData::Instance().AddToWallet(Currency, Amount, metricsContext, metricsAction, batchId);
        co_return true;
    }
    co_return IsSubscription() && StoreSubscriptionDatabase::GrantSubscription(ItemKey);
}

std::string Award::ToString() const {
    return "Award: " + ToShortString();
}

std::string Award::ToShortString() const {
    return IsCurrency() ? Format("{0} x{1}", Currency, Amount) : Format("{0} - {1} x{2}", Type, ItemKey, Amount);
}

bool Award::operator==(const Award& other) const {
    // `SkipVisual` is not compared, so a hidden award still equals its copy.
    return Type == other.Type && Currency == other.Currency && ItemKey == other.ItemKey && Amount == other.Amount;
}

AwardSet AwardSet::FromWallet(const Wallet& wallet) {
    return AwardSet(Mapped(wallet.Deposits, [](const auto& it) { return Award::OfCurrency(it.Type, it.Amount); }));
}

void AwardSet::AddAwards(List awards) {
    AppendAll(Awards, awards);
}

bool AwardSet::ContainsItem(std::string_view itemKey) const {
    return std::ranges::any_of(Awards, [&](const auto& award) { return award->ItemKey == itemKey; });
}

bool AwardSet::ContainsCurrency(const CurrencyName& currency) const {
    return std::ranges::any_of(Awards, [&](const auto& award) { return award->Currency == currency.text; });
}

bool AwardSet::AreAwardsValid() const {
    return std::ranges::all_of(Awards, [](const auto& award) { return award->IsValid(); });
}

AwardSet AwardSet::Collapse() const {
    AwardSet collapsed;
    // Sums into copies, because the awards may be shared with other sets. Order follows first
    // appearance: 5 gold, 2 gems and 7 gold become 12 gold and 2 gems.
    for (const auto& award : Awards) {
        const auto* same = FindFirst(collapsed.Awards, [&](const auto& other) {
            return other->Type == award->Type &&
                   (award->IsCurrency() ? other->Currency == award->Currency : other->ItemKey == award->ItemKey);
        });
        if (same)
            (*same)->Amount = SaturatingAdd((*same)->Amount, award->Amount);
        else
            collapsed.AddAward(award->Copy());
    }
    return collapsed;
}

Wallet AwardSet::CollapseToWallet() const {
    Wallet wallet;
    for (const auto& award : Awards) {
        if (!award->IsCurrency())
            Log::Warning("Award type {0} is not a recognized currency.", award->Type);
        else if (!CurrencyManager::Instance().GetCurrency(award->Currency))
            Log::Warning("Invalid currency type: {0}", award->Currency);
        else
            wallet.Add(award->Currency, award->Amount);
    }
    return wallet;
}

Wallet AwardSet::CurrenciesPaid() const {
    Wallet wallet;
    for (const auto& award : Awards) {
        if (award->IsCurrency())
            wallet.Add(award->Currency, award->Amount);
    }
    return wallet;
}

Task<bool> AwardSet::GrantCombined(const Wallet& walletToCombine, std::string metricsContext, std::string metricsAction,
                                   std::string batchId, MetricsFieldsPassthrough fields) const {
    // The set and the wallet are the caller's, so all is taken from them before the first wait.
    // Currencies go to the wallet in one credit; every other award is granted by its own type.
    AwardSet currencies;
    // Picked out beforehand, so that CollapseToWallet warns of unknown currencies but not of the
    // set's other awards.
    for (const auto& award : Awards)
        if (award->IsCurrency())
            currencies.AddAward(award->Copy());
    Wallet credit = currencies.CollapseToWallet();
    credit.Add(walletToCombine);
    // These shared pointers keep the awards alive through the waits, even if the set is gone by
    // then.
    const List others = Filtered(Awards, [](const auto& award) { return !award->IsCurrency(); });

    co_await PlayerAccountData::Instance().AddToWallet(credit, metricsContext, metricsAction, batchId, false,
                                                       std::move(fields));
    for (const auto& award : others)
        co_await award->Grant(metricsContext, metricsAction);
    co_return true;
}

std::string AwardSet::ToString() const {
    return Join(", ", Mapped(Awards, [](const auto& award) { return award->ToShortString(); }));
}

bool AwardSet::operator==(const AwardSet& other) const {
    // Compares by value and position, so the same awards in another order are not equal.
    return std::ranges::equal(Awards, other.Awards, [](const auto& a, const auto& b) { return *a == *b; });
}

std::vector<int> TieredAwards::CumulativeThresholds() const {
    // Tiers with thresholds 10, 20 and 30 are earned at 10, 30 and 60. The sums saturate, so very
    // large steps do not wrap round to a negative total.
    std::vector<int> thresholds;
    for (const auto& tier : Awards)
        thresholds.push_back(SaturatingAdd(thresholds.empty() ? 0 : thresholds.back(), tier->Threshold));
    return thresholds;
}

std::shared_ptr<TieredAward> TieredAwards::GetCurrentTier(int currentCount, int& startingThreshold) const {
    const std::vector<int> thresholds = CumulativeThresholds();
    // A count equal to a threshold has earned that tier: with totals 10, 30 and 60, a count of 10
    // gives index 1 and a start of 10. At 60 no threshold is larger, so the result is null.
    const int tier = FindIndex(thresholds, [currentCount](int threshold) { return currentCount < threshold; });
    startingThreshold = tier > 0 ? thresholds[tier - 1] : 0;
    return tier >= 0 ? Awards[tier] : nullptr;
}

std::shared_ptr<AwardResult> TieredAwards::GetAwards(int startCount, int endCount) const {
    const auto result = std::make_shared<AwardResult>();
    // -1 stands for no tier earned, as 0 is the index of the first tier.
    result->HighestTierIndex = -1;
    const std::vector<int> thresholds = CumulativeThresholds();
    for (int tier = 0; tier < Count(Awards); ++tier) {
        // The start is excluded and the end included, so going from 10 to 30 and then from 30 to
        // 60 earns the tier at 30 once, in the first step.
        if (startCount < thresholds[tier] && thresholds[tier] <= endCount) {
            result->Awards.AddAwards(Awards[tier]->Award);
            result->HighestTierIndex = tier;
        }
    }
    return result;
}

int TieredAwards::GetCumulativeThreshold() const {
    return Awards.empty() ? 0 : CumulativeThresholds().back();
}

bool TieredAwards::IsCompleted(int currentProgress) const {
    // Without tiers the total is 0, which any progress from 0 up would meet, so an empty
    // progression is ruled out first.
    if (Awards.empty()) {
        Log::Error("[TieredAwards Debug] IsCompleted: Awards is null or empty");
        return false;
    }
    return currentProgress >= GetCumulativeThreshold();
}

std::vector<std::shared_ptr<TieredAward>> TieredAwards::GetMilestones() const {
    return Filtered(Awards, [](const auto& tier) { return tier->isMilestone; });
}

std::vector<int> TieredAwards::GetMilestoneCumulativeThresholds() const {
    // Totals run over all tiers, so a milestone's figure includes the ordinary tiers before it:
    // with steps 10, 20 and 30 and only the second a milestone, the result is 30.
    const std::vector<int> thresholds = CumulativeThresholds();
    std::vector<int> milestones;
    for (int tier = 0; tier < Count(Awards); ++tier) {
        if (Awards[tier]->isMilestone)
            milestones.push_back(thresholds[tier]);
    }
    return milestones;
}

std::vector<std::string> TieredAwards::GetTableHeaders() {
    std::vector<std::string> headers = {"Threshold"};
    // Numbering starts at 1 in the column names. Five awards of four columns each, plus the
    // threshold, make 21 columns.
    for (int award = 1; award <= MaxAwardsPerTier; ++award) {
        for (const char* column : {"Award{0}_Type", "Award{0}_Currency", "Award{0}_ItemKey", "Award{0}_Amount"})
            headers.push_back(Format(column, award));
    }
    return headers;
}

} // namespace Tarv
