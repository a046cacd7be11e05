#pragma once

#include "game/account/unlock_checker.h"
#include "game/casino/experiment_variants.h"
#include "game/config/config_value.h"
#include "game/core/dynamic_data.h"

#include <memory>
#include <optional>
#include <unordered_set>

namespace Tarv::BQY {

/// What one player level takes and gives.
struct PlayerLevelData : ExperimentVariant {
    DERIVED_FIELDS(ExperimentVariant, playerLevel, levelReq, movesToGrant, forcedPayoutType, isLastLevel,
                   triggersUnlocked, chargerTier, unlocks, tutorials)

    static std::string NormalizeString(const std::string& input);
    void NormalizeUnlockKeys() { normalizedUnlocks = Mapped(unlocks, &NormalizeString); }

    int playerLevel = 0;
    int levelReq = 0;        ///< The XP that leads here from the level below.
    int cumulativeXpReq = 0; ///< For callers to fill in.
    int movesToGrant = 0;
    std::string forcedPayoutType;
    bool isLastLevel = false; ///< Higher levels are dropped from the table.
    std::vector<std::string> triggersUnlocked;
    int chargerTier = 0;
    std::vector<std::string> unlocks; ///< The first also names the level's icon.
    std::vector<std::string> tutorials;
    std::vector<std::string> normalizedUnlocks;
};

/// The table of player levels; a section of ZevodGameConfig. It must have no gaps: position n holds level n + 1, so
/// the record at the player's level is that of the next one.
class PlayerAccountLevels : public Object, public IInitializable, public IUnlockChecker {
    FIELDS(playerLevelData)

public:
    using Level = std::shared_ptr<PlayerLevelData>;

    struct PlayerLevelVariants {
        FIELDS(variants)

        static bool IsControlVariant(int index) { return index == 0; }
        static bool IsExperimentVariant(int index) { return index > 0; }
        Level GetActiveVariant() const;
        std::string GetVariantSelectionDebugInfo() const;

        std::vector<Level> variants;
    };

    /// A level as a row of a list.
    class PlayerLevelWrapper : public StaticChildElement {
    public:
        explicit PlayerLevelWrapper(std::shared_ptr<PlayerLevelData> level) : Level(std::move(level)) {}

        const std::shared_ptr<PlayerLevelData> Level;
    };

    /// The table in force; missing until the game's configuration has loaded.
    static ConfigValue<PlayerAccountLevels> Current();

    void Initialize() override;
    void Dispose();
    void HandleExperimentChanged();
    void RegeneratePlayerLevelsCache();

    /// The active variants by level. A change of experiments refills this list.
    const std::vector<Level>& GetPlayerLevels();
    std::vector<std::shared_ptr<PlayerLevelWrapper>> GetPlayerLevelsWrapped();
    /// Null when the table has no such level.
    Level GetLevelForPlayerLevel(int playerLevel);

    bool IsReadyToLevelUp();
    /// At the top of the table it warns, and gives the last level's.
    int GetNextLevelRequirement(int64_t currentLevel);
    bool IsMaxLevel(int64_t currentLevel) { return currentLevel + 1 >= Count(GetPlayerLevels()); }
    bool IsLastLevel(int playerLevel);
    int CalculateTotalXpForLevel(int targetPlayerLevel);
    int GetCurrentChargerTier();
    /// The first tutorial at that position, if any.
    std::string GetTextKey(int position);

    bool CheckUnlock(const std::string& unlockKey, const std::string& normalizedKey, std::string* logBuilder) override;

    std::vector<PlayerLevelVariants> playerLevelData;

    /// The normalised keys that the levels up to one position unlock, kept while that position is the one asked.
    class UnlockCache {
    public:
        explicit UnlockCache(PlayerAccountLevels& parent) : parent(parent) {}

        bool IsUnlocked(const std::string& normalizedKey, int64_t playerLevel, std::string* logBuilder);
        void RebuildCache(int64_t playerLevel);
        void Invalidate();

    private:
        std::optional<std::unordered_set<std::string>> cachedUnlockedItems; ///< Absent while invalid.
        int64_t cachedPlayerLevel = -1;
        PlayerAccountLevels& parent;
    };

private:
    std::vector<Level> cachedPlayerLevels;
    std::unique_ptr<UnlockCache> unlockCache;
    bool areLevelsUpToDate = false;
};

} // namespace Tarv::BQY
