#pragma once

#include "game/core/database.h"

namespace Tarv::BQY {

// TODO: collections have no cards yet, their table is empty, and no season ever runs.
class CardCollectionElement : public StaticChildElement {};
class CardDatabase : public ScriptableDatabase<CardDatabase, CardCollectionElement> {};
class SeasonalCollectionsData : public CatalogAssetSingleton<SeasonalCollectionsData> {};

} // namespace Tarv::BQY
