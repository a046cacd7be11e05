/*
 * Works out, for an offer that belongs to a chain, whether it can be bought now, is already passed
 * or has to wait, and keeps the chain's points up to date after a purchase. Lock checks start in
 * GetLockState, which picks a rule by the chain's type name and asks the player account what was
 * bought. GetInstanceStartTime ties this to events: for a chain gated by a token it yields the
 * start of the running instance, and purchase checks and point calls both take that value.
 * HandleItemPurchased takes the other path, from the bought item to its chain and on to
 * ProgressionUtility. A chain holds no player state itself, so its methods can be const.
 */
#include "game/store/store_chains.h"

#include "game/account/player_account_data.h"
#include "game/core/auto_load.h"
#include "game/core/debug_logs.h"
#include "game/online/server_time.h"
#include "game/store/activation_token_manager.h"
#include "game/store/progression_context.h"
#include "game/store/store_schedule_helper.h"

namespace Tarv {

AUTO_LOAD_SINGLETON(StoreChainDatabase, 11);

namespace {

constexpr const char* Category = "StoreChain";
using LockState = StoreChainElement::ChainLockState;

// Item keys are looked up across the registered databases in registry order, so the first database
// that knows the key wins. Null means that none does, and callers then have only the account's
// record under the raw key to go by.
std::shared_ptr<StoreBaseItemElement> FindItem(const std::string& itemKey) {
    for (const Ref<IStaticDatabase>& database : StoreDatabaseRegistry::GetAllDatabases()) {
        if (database) {
            if (auto item = database->TryFind<StoreBaseItemElement>(itemKey))
                return item;
        }
    }
    return nullptr;
}

// Null while the schedule database does not exist; callers take that as a chain without any
// schedule entry.
const StoreScheduleDatabase::ElementList* ScheduleEntries() {
    return StoreScheduleDatabase::Exists() ? &StoreScheduleDatabase::Instance()->Elements : nullptr;
}

std::string NameOf(const Ref<SceneObject>& object) {
    return object ? object->name : "null";
}

} // namespace

// Chains

bool StoreChainElement::IsOfferBought(const std::string& itemKey, std::optional<int64_t> instance) const {
    // A known item checks its own tracking key and the instance. For a key that no database knows,
    // the plain account record decides and the instance plays no part.
    if (const std::shared_ptr<StoreBaseItemElement> item = FindItem(itemKey))
        return item->HasBeenPurchased(instance);
    return PlayerAccountData::Instance().PurchaseExists(itemKey);
}

// A missing item counts as open. Type names without a branch below, "Progressive" among them, end
// in the one-after-another rule of TraditionalLockState.
LockState StoreChainElement::GetLockState(const StoreBaseItemElement* item) const {
    if (!item)
        return LockState::Available;
    const std::optional<int64_t> instance = GetInstanceStartTime();
    const std::string& itemKey = item->Key();
    // The names are matched exactly as they stand.
    if (ChainType == "AnyOfThree")
        return item->HasBeenPurchased(instance) ? LockState::PreviousInChain : LockState::Available;
    // One purchase closes the whole chain: with offers A, B and C, buying B turns A and C to
    // PreviousInChain as well. Under "AnyOfThree" above, A and C would stay available, since each
    // offer there looks only at itself.
    if (ChainType == "AnyOfThreeOrAll") {
        if (item->HasBeenPurchased(instance))
            return LockState::PreviousInChain;
        for (const ChainedItem& offer : NextItems) {
            if (offer.ItemKey != itemKey && IsOfferBought(offer.ItemKey, instance))
                return LockState::PreviousInChain;
        }
        return LockState::Available;
    }
    if (ChainType == "OnePlusOne" || ChainType == "1+1")
        return OnePlusLockState(*item, instance, 1);
    if (ChainType == "OnePlusTwo" || ChainType == "1+2")
        return OnePlusLockState(*item, instance, 2);
    return TraditionalLockState(*item, instance);
}

LockState StoreChainElement::OnePlusLockState(const StoreBaseItemElement& item, std::optional<int64_t> instance,
                                              int freeUpTo) const {
    // A chain no longer than freeUpTo has no locked offers, and this test comes before purchases
    // are looked at. It also keeps front() below from running on an empty list. With freeUpTo 2, a
    // chain of two offers is fully open, while one of three opens its first offer and holds back
    // the other two until that is bought.
    if (Count(NextItems) <= freeUpTo)
        return LockState::Available;
    if (item.HasBeenPurchased(instance))
        return LockState::PreviousInChain;
    const std::string& first = NextItems.front().ItemKey;
    if (item.Key() == first)
        return LockState::Available;
    const std::shared_ptr<StoreBaseItemElement> firstItem = FindItem(first);
    // Without the first item its purchase cannot be checked here, so the offers behind it stay
    // closed.
    if (!firstItem)
        return LockState::NotAvailableYet;
    return firstItem->HasBeenPurchased(instance) ? LockState::Available : LockState::NotAvailableYet;
}

LockState StoreChainElement::TraditionalLockState(const StoreBaseItemElement& item,
                                                  std::optional<int64_t> instance) const {
    (void)instance;
    // The instance is not needed here because GetNextItemInChain reads it from the chain itself.
    // In a chain of A, B and C that no token gates, with only A bought, the next offer is B: A is
    // PreviousInChain, B is Available and C is NotAvailableYet. Once all are bought there is no
    // next offer and each one counts as passed.
    const std::optional<std::string> next = StoreChainDatabase::GetNextItemInChain(this);
    if (!next)
        return LockState::PreviousInChain;
    if (item.Key() == *next)
        return LockState::Available;
    const auto positionOf = [this](const std::string& itemKey) {
        for (int index = 0; index < Count(NextItems); ++index) {
            if (NextItems[index].ItemKey == itemKey)
                return index;
        }
        return -1;
    };
    if (positionOf(item.Key()) < positionOf(*next))
        return RequiresInstanceValidation() ? LockState::Available : LockState::PreviousInChain;
    return LockState::NotAvailableYet;
}

bool StoreChainElement::IsChainFullyPurchased() const {
    // An empty chain never counts as finished, though the loop below would find nothing against
    // it.
    if (NextItems.empty())
        return false;
    for (const ChainedItem& offer : NextItems) {
        if (const std::shared_ptr<StoreBaseItemElement> item = FindItem(offer.ItemKey)) {
            // The lock state is asked rather than the purchase, so offers closed by another
            // purchase count too. One bought offer therefore completes an "AnyOfThreeOrAll" chain.
            if (GetLockState(item.get()) != LockState::PreviousInChain)
                return false;
        } else if (!PlayerAccountData::Instance().PurchaseExists(offer.ItemKey)) {
            return false;
        }
    }
    return true;
}

bool StoreChainElement::RequiresInstanceValidation() const {
    return StoreChainDatabase::IsChainTokenFiltered(this);
}

std::optional<int64_t> StoreChainElement::GetInstanceStartTime() const {
    // No value means that purchases of any time count. Only a chain with a token requirement in
    // the schedule gets past this line.
    if (!StoreChainDatabase::Exists() || !RequiresInstanceValidation())
        return std::nullopt;
    // Checking a whole chain asks for the start once per offer, so the search goes through the
    // cache. The test for a token requirement above stays outside it and walks the schedule on
    // each call.
    return _instanceTimeCache.GetCachedValue([this]() -> std::optional<int64_t> {
        const auto* entries = ScheduleEntries();
        if (!entries)
            return std::nullopt;
        for (const std::shared_ptr<StoreScheduleItem>& entry : *entries) {
            if (!entry)
                continue;
            for (const StoreContainerEntry& container : entry->ContainerKeys) {
                const ActivationTokenFilter& filter = container.TokenFilter;
                // The entry has to name this chain, require a token and have an active filter.
                // Entries that fail are passed over, so a later one can still supply the start.
                if (container.ContainerKey != key || !filter.HasRequirement() || !filter.IsActive())
                    continue;
                const std::vector<TokenInfo>& tokens = ActivationTokenManager::Instance().GetActiveTokens();
                const TokenInfo* token =
                    FindFirst(tokens, [&](const TokenInfo& it) { return it.TokenName == filter.RequiredToken; });
                // A missing token or one without a positive start time is only logged and the
                // search goes on. The first usable token in schedule order decides.
                if (!token)
                    Log::Info("[GetChainInstanceStartTime] No matching token found for: {0}", filter.RequiredToken);
                else if (token->InstanceTime > 0)
                    return token->InstanceTime;
                else
                    Log::Info("[GetChainInstanceStartTime] Found matching token but no instance time");
            }
        }
        return std::nullopt;
    });
}

int StoreChainElement::GetProgression() const {
    // The flag and the start passed on come from one lookup, so they cannot disagree.
    const std::optional<int64_t> instance = GetInstanceStartTime();
    return ProgressionUtility::GetProgression(key, instance.has_value(), instance);
}

int StoreChainElement::GetConsumedProgression() const {
    const std::optional<int64_t> instance = GetInstanceStartTime();
    return ProgressionUtility::GetConsumedProgression(key, instance.has_value(), instance);
}

void StoreChainElement::AddProgression(int points) const {
    // Zero and negative amounts are dropped, so this method cannot lower the points;
    // ResetProgression is the way back.
    if (points < 1)
        return;
    const int before = GetProgression();
    ProgressionUtility::AddProgression(key, points, GetInstanceStartTime());
    DebugLogs::Add(Category, "🔄 📈 AddProgression: Chain {0} added {1} points ({2} -> {3})", key, points, before,
                   GetProgression());
}

void StoreChainElement::ResetProgression() const {
    const int before = GetProgression();
    ProgressionUtility::ResetProgression(key, GetInstanceStartTime());
    DebugLogs::Add(Category, "🔄 📉 ResetProgression: Chain {0} reset from {1} to 0", key, before);
}

void StoreChainElement::ConsumeCurrentProgress() const {
    // Read before the call, because the log line below reports the consumed count on both sides of
    // the change.
    const int consumedBefore = GetConsumedProgression();
    ProgressionUtility::ConsumeCurrentProgress(key, GetInstanceStartTime());
    DebugLogs::Add(Category, "🔄 📈 ConsumeCurrentProgress: Chain {0} consumed {1} points ({2} -> {3} consumed)", key,
                   GetProgression(), consumedBefore, GetConsumedProgression());
}

void StoreChainElement::ResetConsumedProgress() const {
    const int consumedBefore = GetConsumedProgression();
    ProgressionUtility::ResetConsumedProgress(key, GetInstanceStartTime());
    DebugLogs::Add(Category, "🔄 📉 ResetConsumedProgress: Chain {0} reset consumed points from {1} to 0", key,
                   consumedBefore);
}

bool StoreChainElement::HasAvailableRewards() const {
    return ProgressionUtility::HasAvailableRewards(key, &ProgressTieredAwards, false);
}

std::optional<AwardSet> StoreChainElement::ClaimAvailableRewards(const std::string& source) const {
    return ProgressionUtility::ClaimAvailableRewards(key, &ProgressTieredAwards, source);
}

ProgressionUtility::TierProgress StoreChainElement::GetNextTierProgress() const {
    return ProgressionUtility::GetNextTierProgress(key, &ProgressTieredAwards, false);
}

std::string StoreChainElement::GetChainShortInfo() const {
    return Format("{0} ({1} items) | Click for more info", ChainType, NextItems.size());
}

// The database

void StoreChainDatabase::InitAfterLoad() {
    // Chains register as containers, not in the StoreDatabaseRegistry that FindItem searches,
    // because a chain holds item keys and is not an item itself.
    StoreContainerRegistry::RegisterDatabase(Ref<IStaticDatabase>(static_cast<IStaticDatabase*>(this)));
}

std::pair<std::shared_ptr<StoreChainElement>, const ChainedItem*>
StoreChainDatabase::FindChainForItem(const StoreBaseItemElement* item) {
    if (!item)
        return {};
    const std::string& itemKey = item->Key();
    // The schedule is asked first, so an item listed in several chains resolves to the one through
    // which it is on sale. The entry may also stand for a single item or another kind of
    // container; both casts then give null and the search below takes over.
    if (const std::optional<ScheduleItemLookupResult> found = StoreScheduleHelper::FindScheduleItemForStoreItem(item);
        found && found->ScheduleEntry) {
        if (const auto* entry = dynamic_cast<const StoreContainerEntry*>(found->ScheduleEntry)) {
            const auto chain = std::dynamic_pointer_cast<StoreChainElement>(
                StoreContainers::FindStoreContainerWithDatabase(entry->ContainerKey).first);
            if (chain) {
                if (const ChainedItem* offer = chain->FindContainerItem(itemKey))
                    return {chain, offer};
            }
        }
    }
    if (!Exists())
        return {};
    // Here the order of the database decides, whether or not the chain is scheduled.
    for (const ElementPointer& chain : Instance()->Elements) {
        if (!chain)
            continue;
        if (const ChainedItem* offer = chain->FindContainerItem(itemKey))
            return {chain, offer};
    }
    return {};
}

StoreChainDatabase::ChainLockState StoreChainDatabase::GetChainLockState(const StoreBaseItemElement* item) {
    if (!item)
        return ChainLockState::Available;
    // This needs a search through schedule and chains. Callers that already hold the chain can use
    // the other overload, which skips it.
    const auto [chain, offer] = FindChainForItem(item);
    return chain ? chain->GetLockState(item) : ChainLockState::Available;
}

StoreChainDatabase::ChainLockState StoreChainDatabase::GetChainLockState(const StoreBaseItemElement* item,
                                                                         const StoreChainElement* chain) {
    return item && chain ? chain->GetLockState(item) : ChainLockState::Available;
}

std::optional<std::string> StoreChainDatabase::GetNextItemInChain(const StoreChainElement* chain) {
    if (!chain || chain->NextItems.empty())
        return std::nullopt;
    const std::optional<int64_t> instance = chain->GetInstanceStartTime();
    // The first gap in list order is the answer: with A and C bought out of A, B and C, it is B. A
    // null or empty chain gives no value, just like a finished one, so callers cannot tell these
    // apart by the result.
    for (const ChainedItem& offer : chain->NextItems) {
        if (!chain->IsOfferBought(offer.ItemKey, instance))
            return offer.ItemKey;
    }
    return std::nullopt;
}

bool StoreChainDatabase::IsChainTokenFiltered(const StoreChainElement* chain) {
    if (!chain)
        return false;
    const auto* entries = ScheduleEntries();
    if (!entries)
        return false;
    for (const std::shared_ptr<StoreScheduleItem>& entry : *entries) {
        if (!entry)
            continue;
        for (const StoreContainerEntry& container : entry->ContainerKeys) {
            // Only the requirement counts, not whether the token is active now. The chain thus
            // stays gated between events, and one such entry is enough even if others name the
            // chain without a token.
            if (container.ContainerKey == chain->Key() && container.TokenFilter.HasRequirement())
                return true;
        }
    }
    return false;
}

void StoreChainDatabase::HandleItemPurchased(const StoreBaseItemElement* item) {
    if (!item)
        return;
    const Ref<SceneObject> origin = ProgressionContext::GetOriginGameObject();
    Log::Info("🏪 [StoreChainDatabase] HandleItemPurchased: {0} - ProgressionContext: {1}", item->Key(),
              NameOf(origin));
    const auto [chain, offer] = FindChainForItem(item);
    if (!chain || !offer) {
        DebugLogs::AddWarning(Category, "🏪 HandleItemPurchased: Item {0} not found in any chain", item->Key());
        return;
    }
    const int points = offer->ProgressionPoints;
    // An offer worth no points leaves the chain untouched and writes no progress message.
    if (points == 0)
        return;
    // The points go in before the values below are read, so the message shows the new total. The
    // rest of the method only feeds that message; its next offer and completion are right only if
    // the account already holds this purchase when the method is called.
    chain->AddProgression(points);
    const std::optional<int64_t> instance = chain->GetInstanceStartTime();
    const std::optional<std::string> next = GetNextItemInChain(chain.get());
    DebugLogs::Add(Category,
                   "🏪 HandleItemPurchased: StoreItem: {0} to Chain: {1} +{2} progress | Context: AfterPurchase | "
                   "Instance: {3} | Progress: {4}/{5} | Next: {6} | Complete: {7} | OriginContext: {8}",
                   item->Key(), chain->Key(), points,
                   instance ? DateTime::FromUnixSeconds(*instance).ToString("yyyy-MM-dd HH:mm:ss") : "None",
                   chain->GetProgression(), chain->GetConsumedProgression(), next.value_or("None"),
                   chain->IsChainFullyPurchased(), NameOf(origin));
}

} // namespace Tarv
