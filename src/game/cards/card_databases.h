#pragma once

#include "game/core/database.h"

namespace Tarv::BQY {

// TODO: collections have no cards yet, their table is empty, and no season ever runs.
class CardData {
public:
    std::string id;
};

class CardCollectionElement : public StaticChildElement {
public:
    int CasinoIndex = 0;
    std::string currentSeasonId; ///< Empty for a collection without a season.
};

class CardDatabase : public ScriptableDatabase<CardDatabase, CardCollectionElement> {};
class SeasonalCollectionsData : public CatalogAssetSingleton<SeasonalCollectionsData> {};

} // namespace Tarv::BQY
