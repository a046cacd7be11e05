#pragma once

#include "game/core/database.h"
#include "game/core/enum_manager.h"

/// Styles of a store list that the common store code knows.
ENUM(StoreStyles, EmptyItemSpacer);

namespace Tarv {

namespace BQY {
ENUM(StoreChainTypes, Progressive, OnePlusOne, Subscription, OnePlusTwo, AnyOfThree, AnyOfThreeOrAll);
ENUM(StoreStyles, Default, Featured, EmptyItemSpacer);
} // namespace BQY

namespace BQY {
/// The slots of the interface that store schedules fill with offers; each is named as its member.
ENUM(StorePlacementEnum, CoinsCurrencyStore, MovesCurrencyStore, VIPPack, OnePlusOne, ProgressiveChain,
     ProgressiveSnakeChain, EvergreenProgressiveChain, EvergreenProgressiveSnakeChain, EvergreenBundleDeals,
     StarterOffer, OutOfMovesOffer, PlinkoTokens);
} // namespace BQY

struct StoreChainTypeInfoAttribute {
    std::string TypeName;
};
struct StoreChainType {
    std::string TypeName;
};
/// The kinds of offer chain, as a chain's `ChainType` names them.
class StoreChainTypeManager
    : public EnumManagerBase<StoreChainTypeManager, StoreChainType, StoreChainTypeInfoAttribute> {
public:
    static std::vector<std::string> GetAllChainTypes() {
        return GetEnumNamesWithAttribute(&StoreChainTypeInfoAttribute::TypeName);
    }
    static Item CreateItem(const StoreChainTypeInfoAttribute& attribute, EnumMemberId) {
        return std::make_shared<StoreChainType>(attribute.TypeName);
    }
    static std::string GetItemName(const StoreChainType& item) { return item.TypeName; }
};

struct StorePlacementInfoAttribute {
    std::string PlacementName;
};
struct StorePlacement {
    std::string PlacementName;
};
/// The stores that a schedule entry can show in.
class StorePlacementManager
    : public EnumManagerBase<StorePlacementManager, StorePlacement, StorePlacementInfoAttribute> {
public:
    static std::vector<std::string> GetAllStorePlacements() {
        return GetEnumNamesWithAttribute(&StorePlacementInfoAttribute::PlacementName);
    }
    static Item CreateItem(const StorePlacementInfoAttribute& attribute, EnumMemberId) {
        return std::make_shared<StorePlacement>(attribute.PlacementName);
    }
    static std::string GetItemName(const StorePlacement& item) { return item.PlacementName; }
};

struct StoreStyleInfoAttribute {
    std::string StyleName;
};
struct StoreStyle {
    std::string StyleName;
};
/// The looks a store list can take. Both style enumerations declare "EmptyItemSpacer", so it is listed twice.
class StoreStyleManager : public EnumManagerBase<StoreStyleManager, StoreStyle, StoreStyleInfoAttribute> {
public:
    static std::vector<std::string> GetAllStoreStyles() {
        return GetEnumNamesWithAttribute(&StoreStyleInfoAttribute::StyleName);
    }
    static Item CreateItem(const StoreStyleInfoAttribute& attribute, EnumMemberId) {
        return std::make_shared<StoreStyle>(attribute.StyleName);
    }
    static std::string GetItemName(const StoreStyle& item) { return item.StyleName; }
};

class StoreBaseItemElement;
class StoreContainerElement;

/// The databases of store items, in the order they loaded.
class StoreDatabaseRegistry {
public:
    /// A database that is there already is reported and left where it is.
    static void RegisterDatabase(const Ref<IStaticDatabase>& database);
    static std::vector<Ref<IStaticDatabase>>& GetAllDatabases();
};

/// The databases of store containers, such as offer chains, in the order they loaded.
class StoreContainerRegistry {
public:
    static void RegisterDatabase(const Ref<IStaticDatabase>& database);
    static std::vector<Ref<IStaticDatabase>>& GetAllDatabases();
};

namespace StoreItems {
/// The keys of every registered item database.
std::vector<std::string> GetAllStoreItems();
/// The item under the key in the first database that has it, with that database; nulls when none has it.
std::pair<std::shared_ptr<StoreBaseItemElement>, Ref<IStaticDatabase>>
FindStoreItemWithDatabase(std::string_view itemKey);
} // namespace StoreItems

namespace StoreContainers {
std::vector<std::string> GetAllStoreContainers();
std::pair<std::shared_ptr<StoreContainerElement>, Ref<IStaticDatabase>>
FindStoreContainerWithDatabase(std::string_view containerKey);
} // namespace StoreContainers

} // namespace Tarv
