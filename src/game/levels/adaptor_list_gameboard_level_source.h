#pragma once

#include "game/core/dynamic_data.h"
#include "game/levels/gameboard_levels.h"

namespace Tarv::BQY {

/// The level mode's list of areas.
class AdaptorListGameboardLevelSource : public Component {
public:
    /// One entry of the list: an area, a level, or a stand-in for a level. Made once, it never changes, so a card binds
    /// to it once.
    class GameboardLevelWrapper : public IDynamicData {
    public:
        using GameboardLevelData = Velvorn::Game::Common::GameboardLevelData;

        /// An area's card.
        GameboardLevelWrapper(int areaIndex, const std::string& customHeader, const std::string& customDescription,
                              const std::optional<std::string>& plainAreaName, bool isUnlocked,
                              const std::optional<std::string>& casinoKey, const std::string& progressText);
        /// A level's entry; a level number of 0 without data.
        explicit GameboardLevelWrapper(const GameboardLevelData* levelData);
        /// A stand-in for a level that has no data.
        GameboardLevelWrapper(const GameboardLevelData* levelData, int fallbackLevel);

        DynamicDataSource Source() const override { return DynamicDataSource::Unknown; }
        uint32_t DataVersion() const override { return 1; }
        std::string Key() const override { return key; }
        void SetKey(std::string newKey) override { key = std::move(newKey); }
        std::string Style() const override { return ""; }

        const std::optional<GameboardLevelData>& LevelData() const { return levelData; }
        int Level() const { return level; }
        const std::string& HeaderText() const { return headerText; }
        const std::string& Description() const { return description; }
        const std::string& GameModeName() const { return gameModeName; }
        const std::string& ProgressText() const { return progressText; }
        bool IsUnlocked() const { return isUnlocked; }
        const std::string& CasinoKey() const { return casinoKey; }
        const std::string& CasinoName() const { return casinoName; }

    private:
        std::optional<GameboardLevelData> levelData;
        int level = 0;
        std::string headerText, description, gameModeName, progressText, key;
        bool isUnlocked = true;
        std::string casinoKey, casinoName;
    };

    // TODO: the list itself (its areas, their order and the scroll to the current one) belongs to the level menu,
    // which is not built yet; until then the list holds no entries.
};

} // namespace Tarv::BQY
