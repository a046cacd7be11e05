#include "game/levels/adaptor_list_gameboard_level_source.h"

#include "engine/scene/register.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(AdaptorListGameboardLevelSource);

using Wrapper = AdaptorListGameboardLevelSource::GameboardLevelWrapper;

Wrapper::GameboardLevelWrapper(int areaIndex, const std::string& customHeader, const std::string& customDescription,
                               const std::optional<std::string>& plainAreaName, bool isUnlocked,
                               const std::optional<std::string>& casinoKey, const std::string& progressText)
    : level(areaIndex), headerText(customHeader.empty() ? Format("Area {0}", areaIndex) : customHeader),
      description(!customDescription.empty() ? customDescription
                  : plainAreaName            ? *plainAreaName
                                             : Format("Play Area {0}", areaIndex)),
      gameModeName("Traditional"), progressText(progressText.empty() ? Format("Area {0}", areaIndex) : progressText),
      key(Format("CasinoArea_{0}", areaIndex)), isUnlocked(isUnlocked), casinoKey(casinoKey.value_or("")),
      casinoName(plainAreaName.value_or("")) {
    Log::Info("GameboardLevelWrapper: area {0} '{1}' ({2}), unlocked {3}", level, headerText, this->progressText,
              isUnlocked);
}

Wrapper::GameboardLevelWrapper(const GameboardLevelData* data)
    : level(data ? data->gameboardLevel : 0),
      headerText(data && !data->headerText.empty() ? data->headerText : Format("Gameboard Level {0}", level)),
      description(data && !data->levelDescription.empty() ? data->levelDescription
                                                          : Format("Play gameboard level {0}", level)),
      gameModeName(data ? EnumName(data->gameMode) : "Traditional"), progressText(Format("Gameboard Level {0}", level)),
      key(Format("GameboardLevel_{0}", level)) {
    if (data)
        levelData = *data;
    Log::Info("GameboardLevelWrapper: level {0} '{1}'", level, headerText);
}

Wrapper::GameboardLevelWrapper(const GameboardLevelData* data, int fallbackLevel)
    : level(fallbackLevel), headerText(Format("Gameboard Level {0}", fallbackLevel)),
      description(Format("Play gameboard level {0}", fallbackLevel)), gameModeName("Traditional"),
      progressText(Format("Gameboard Level {0}", fallbackLevel)), key(Format("GameboardLevel_{0}", fallbackLevel)) {
    if (data)
        levelData = *data;
    Log::Info("GameboardLevelWrapper: stand-in for level {0}", level);
}

} // namespace Tarv::BQY
