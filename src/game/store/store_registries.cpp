#include "game/store/store_registries.h"

#include "game/store/store_databases.h"

namespace Tarv {

using BQY::StoreChainTypes;

AT_STARTUP(StoreChainTypeManager::Declare<StoreChainTypes>({
    {StoreChainTypes::Progressive, {"Progressive"}},
    {StoreChainTypes::OnePlusOne, {"OnePlusOne"}},
    {StoreChainTypes::Subscription, {"Subscription"}},
    {StoreChainTypes::OnePlusTwo, {"OnePlusTwo"}},
    {StoreChainTypes::AnyOfThree, {"AnyOfThree"}},
    {StoreChainTypes::AnyOfThreeOrAll, {"AnyOfThreeOrAll"}},
}));

using BQY::StorePlacementEnum;

// Every placement is named as its member.
AT_STARTUP(StorePlacementManager::Declare<StorePlacementEnum>({
    {StorePlacementEnum::CoinsCurrencyStore, {"CoinsCurrencyStore"}},
    {StorePlacementEnum::MovesCurrencyStore, {"MovesCurrencyStore"}},
    {StorePlacementEnum::VIPPack, {"VIPPack"}},
    {StorePlacementEnum::OnePlusOne, {"OnePlusOne"}},
    {StorePlacementEnum::ProgressiveChain, {"ProgressiveChain"}},
    {StorePlacementEnum::ProgressiveSnakeChain, {"ProgressiveSnakeChain"}},
    {StorePlacementEnum::EvergreenProgressiveChain, {"EvergreenProgressiveChain"}},
    {StorePlacementEnum::EvergreenProgressiveSnakeChain, {"EvergreenProgressiveSnakeChain"}},
    {StorePlacementEnum::EvergreenBundleDeals, {"EvergreenBundleDeals"}},
    {StorePlacementEnum::StarterOffer, {"StarterOffer"}},
    {StorePlacementEnum::OutOfMovesOffer, {"OutOfMovesOffer"}},
    {StorePlacementEnum::PlinkoTokens, {"PlinkoTokens"}},
}));

AT_STARTUP(StoreStyleManager::Declare<::StoreStyles>({{::StoreStyles::EmptyItemSpacer, {"EmptyItemSpacer"}}}));
AT_STARTUP(StoreStyleManager::Declare<BQY::StoreStyles>({
    {BQY::StoreStyles::Default, {"Default"}},
    {BQY::StoreStyles::Featured, {"Featured"}},
    {BQY::StoreStyles::EmptyItemSpacer, {"EmptyItemSpacer"}},
}));

namespace {

void Register(std::vector<Ref<IStaticDatabase>>& databases, const Ref<IStaticDatabase>& database, const char* what) {
    if (!database)
        return;
    if (Contains(databases, database))
        return Log::Error("{0} {1} already registered", what, database->Key());
    databases.push_back(database);
}

} // namespace

void StoreDatabaseRegistry::RegisterDatabase(const Ref<IStaticDatabase>& database) {
    Register(GetAllDatabases(), database, "RegisterStoreDatabase");
}

std::vector<Ref<IStaticDatabase>>& StoreDatabaseRegistry::GetAllDatabases() {
    static std::vector<Ref<IStaticDatabase>> databases;
    return databases;
}

void StoreContainerRegistry::RegisterDatabase(const Ref<IStaticDatabase>& database) {
    Register(GetAllDatabases(), database, "RegisterStoreContainerDatabase");
}

std::vector<Ref<IStaticDatabase>>& StoreContainerRegistry::GetAllDatabases() {
    static std::vector<Ref<IStaticDatabase>> databases;
    return databases;
}

namespace {

template <class Element>
std::pair<std::shared_ptr<Element>, Ref<IStaticDatabase>> FindIn(const std::vector<Ref<IStaticDatabase>>& databases,
                                                                 std::string_view key, const char* missing) {
    if (databases.empty())
        return {};
    for (const Ref<IStaticDatabase>& database : databases) {
        if (!database)
            continue;
        if (std::shared_ptr<Element> found = database->TryFind<Element>(key))
            return {found, database};
    }
    Log::Error(missing, key);
    return {};
}

std::vector<std::string> KeysOf(const std::vector<Ref<IStaticDatabase>>& databases) {
    std::vector<std::string> keys;
    for (const Ref<IStaticDatabase>& database : databases) {
        if (database)
            keys.push_back(database->Key());
    }
    return keys;
}

} // namespace

std::vector<std::string> StoreItems::GetAllStoreItems() {
    return KeysOf(StoreDatabaseRegistry::GetAllDatabases());
}

std::pair<std::shared_ptr<StoreBaseItemElement>, Ref<IStaticDatabase>>
StoreItems::FindStoreItemWithDatabase(std::string_view itemKey) {
    return FindIn<StoreBaseItemElement>(StoreDatabaseRegistry::GetAllDatabases(), itemKey,
                                        "Item with key {0} not found in any runtime store database.");
}

std::vector<std::string> StoreContainers::GetAllStoreContainers() {
    return KeysOf(StoreContainerRegistry::GetAllDatabases());
}

std::pair<std::shared_ptr<StoreContainerElement>, Ref<IStaticDatabase>>
StoreContainers::FindStoreContainerWithDatabase(std::string_view containerKey) {
    return FindIn<StoreContainerElement>(StoreContainerRegistry::GetAllDatabases(), containerKey,
                                         "Container with key {0} not found in any runtime store container database.");
}

} // namespace Tarv
