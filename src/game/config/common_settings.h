#pragma once

#include "game/config/zevod_game_config.h"

#include <array>

namespace Tarv {
class AwardSet;
}

namespace Velvorn::Game::Common {
/// The tier of a card in the card-flip games.
ENUM(RewardType, Mini, Major, Mega);
} // namespace Velvorn::Game::Common

namespace Tarv::BQY {

class DefaultCascadeStrategy;

ENUM(GameVariant, Default, NoObjectives);

/// The offers that can be shown, one after the other, to a player who is out of moves.
ENUM(OutOfMovesSequence, None, VIPButton, StoreButton, FacebookButtonGameScene, EvergreenTower, EvergreenSnake,
     StarterPack, OnePlusOneButton, EvergreenBundle);

namespace OutOfMovesSequenceExtensions {
/// The registry key of the step's button.
std::string GetButtonKey(OutOfMovesSequence sequence);
} // namespace OutOfMovesSequenceExtensions

/// The highest bet that a range of Moves balances allows.
struct MultiplierRange {
    FIELDS(multiplier, minMoves, maxMoves)

    int multiplier = 0;
    int minMoves = 0;
    int maxMoves = 0;
};

/// The outcome of a new player's first triple flip.
struct ScriptedTripleFlipData {
    FIELDS(SpinCount, RewardType)

    int SpinCount = 1;
    Velvorn::Game::Common::RewardType RewardType = Velvorn::Game::Common::RewardType::Mega;
};

/// The leaderboard of lifetime XP.
struct LeaderboardConfig {
    FIELDS(PlayerXPLeaderboardId, MaxValidXP, TargetValidPlayers, MaxFetchLimit, AutoUpdateOnXPChange,
           UpdateCooldownSeconds, MinimumUpdateDelaySeconds, UIRefreshCooldownSeconds)

    std::string PlayerXPLeaderboardId = "PlayerXP_Global";
    int MaxValidXP = 5000;
    int TargetValidPlayers = 100;
    int MaxFetchLimit = 500;
    bool AutoUpdateOnXPChange = true;
    float UpdateCooldownSeconds = 5;
    float MinimumUpdateDelaySeconds = 0.5f;
    float UIRefreshCooldownSeconds = 60;
};

/// The gameplay settings that several features read: `ZevodGameConfig::Common()->CascadeDelayDuration`.
class ZevodGameConfigCommon {
    FIELDS(SelectedVariant, OutOfMovesOrder, MaxOutOfMovesPopups, BombardaActivationValue, ConcurrentMatchingEnabled,
           ComputeGameBoardScaleMultiplier, BoostsSpawnSlots, DefaultCascadeStrategy,
           EmptyBoardThresholdForSpawnMatchingTile, DefaultMatchesUntilVaultHeist, DefaultOverrideVaultHeistCoinReward,
           NoObjectivesDefaultCascadeStrategy, NoObjectivesMatchesUntilVaultHeist,
           NoObjectivesOverrideVaultHeistCoinReward, VIPCoinBonusMultiplier, ScriptedTripleFlipData,
           CascadeDelayDuration, FacebookLinkReward, LeaderboardConfig, DefaultVariantRules, NoObjectivesVariantRules,
           betMultiplierRanges)

public:
    struct VariantEntry {
        FIELDS(key, value)

        std::string key, value;
    };

    /// The free-form rules of one game variant.
    struct CategoryData {
        FIELDS(Entries)

        std::optional<VariantEntry> GetEntryForKey(std::string_view key) const;
        void SetValue(std::string_view key, std::string value);

        std::vector<VariantEntry> Entries;
    };

    static constexpr std::array ValidBetMultiplierValues{1, 2, 3, 5, 10, 20, 30, 40, 50, 100};

    ZevodGameConfigCommon();

    /// Empty for a player without moves.
    std::optional<MultiplierRange> GetValidBetMultiplierRange(int64_t moves) const;

    // An empty category means the default variant's rules; any other, or none, those of the player's variant.
    CategoryData& GetCategory(std::string_view categoryName);
    std::optional<std::string> GetValue(std::string_view categoryName, std::string_view key);
    std::optional<std::string> GetValue(std::string_view key);
    void SetValue(std::string_view key, std::string value);

    GameVariant SelectedVariant = GameVariant::Default; ///< As of the last look-up of a rule.
    std::vector<OutOfMovesSequence> OutOfMovesOrder;
    int MaxOutOfMovesPopups = 3;     ///< 0 means no limit.
    int BombardaActivationValue = 0; ///< The progress that fills the booster bar.
    bool ConcurrentMatchingEnabled = true;
    float ComputeGameBoardScaleMultiplier = 1;
    bool BoostsSpawnSlots = true;
    /// The two strategies are crossed: this one serves the no-objectives variant, and the other the default one.
    ConfigValue<BQY::DefaultCascadeStrategy> DefaultCascadeStrategy;
    float EmptyBoardThresholdForSpawnMatchingTile = 0.15f;
    std::vector<int> DefaultMatchesUntilVaultHeist{10, 20};
    std::vector<int> DefaultOverrideVaultHeistCoinReward{500'000, 1'000'000};
    ConfigValue<BQY::DefaultCascadeStrategy> NoObjectivesDefaultCascadeStrategy;
    std::vector<int> NoObjectivesMatchesUntilVaultHeist{10, 20};
    std::vector<int> NoObjectivesOverrideVaultHeistCoinReward{500'000, 1'000'000};
    float VIPCoinBonusMultiplier = 1;
    BQY::ScriptedTripleFlipData ScriptedTripleFlipData;
    float CascadeDelayDuration = 0.5f;
    ConfigValue<AwardSet> FacebookLinkReward;
    BQY::LeaderboardConfig LeaderboardConfig;
    CategoryData DefaultVariantRules;
    CategoryData NoObjectivesVariantRules;
    std::vector<MultiplierRange> betMultiplierRanges;

private:
    CategoryData& CurrentVariantRules();
};

} // namespace Tarv::BQY
