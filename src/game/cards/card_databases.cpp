#include "game/cards/card_databases.h"

#include "game/core/auto_load.h"

namespace Tarv::BQY {

AUTO_LOAD_SINGLETON(CardDatabase, 25);
AUTO_LOAD_SINGLETON(SeasonalCollectionsData, 26);

} // namespace Tarv::BQY
