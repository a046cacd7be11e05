/*
 * Describes the kit's settings as plain records, together with the two components that bring them
 * into a scene. Overrides for tiles and for elements share one base, so both stand in a single
 * list and are told apart by their class. Settings start from the defaults given here and in the
 * constructor, and the manager holds the loaded result for code that asks through its static
 * instance.
 */
#pragma once

#include "game/board/board_enums.h"

namespace Velvorn::Game::Common {

ENUM(TileScoreType, NormalCandy, SpecialCandy, SpecialBlock, Collectable);
ENUM(CoinIcon, VerySmall, Small, MediumSmall, MediumLarge, Large, VeryLarge);
ENUM(DailyBonusType, Coins1, Coins2, Coins3, Coins4, Coins5, Coins6, Matches, Matches1, Matches2, Matches3, Lives,
     Lollipop, Bomb, Switch, ColorBomb);

// The virtual destructor makes this a polymorphic type, which the score lookup needs for its
// dynamic_cast.
struct ScoreOverride {
    virtual ~ScoreOverride() = default;
    FIELDS(score)

    int score = 0;
};

// Each enum gives a class of its own, so a tile score and an element score never match each other,
// even where their enum values have the same number.
template <class Kind>
struct ScoreOverrideOf : ScoreOverride {
    DERIVED_FIELDS(ScoreOverride, type)

    Kind type{};
};

using TileScore = ScoreOverrideOf<TileScoreType>;
using ElementScore = ScoreOverrideOf<ElementType>;

// Applies when both width and height equal the screen's. A screen that differs by one pixel falls
// back to the choice by aspect ratio.
struct ResolutionOverride {
    FIELDS(name, width, height, zoomLevel, canvasScalingZevod)

    std::string name;
    int width = 0;
    int height = 0;
    float zoomLevel = 0;
    float canvasScalingZevod = 0;
};

struct IapItem {
    FIELDS(storeId, numCoins, discount, mostPopular, bestValue, coinIcon)

    std::string storeId;
    int numCoins = 0;
    int discount = 0;
    bool mostPopular = false;
    bool bestValue = false;
    CoinIcon coinIcon{};
};

struct DailyBonusItem {
    FIELDS(type, amount)

    DailyBonusType type{};
    int amount = 0;
};

using SpinWheelItem = DailyBonusItem;

/// The match-3 kit's settings. A list in the file replaces the default one.
struct GameConfiguration {
    GameConfiguration();
    /// Reads "game_configuration"; throws if it is missing or malformed.
    static std::shared_ptr<GameConfiguration> Load();

    int GetTileScore(const Tile& tile) const;
    int GetElementScore(ElementType elementType) const;
    float GetZoomLevel() const;

    FIELDS(defaultTileScore, scoreOverrides, ingameBoosterAmount, ingameBoosterCost, defaultZoomLevel,
           lowAspectRatioThresholdMin, lowAspectRatioZoomLevel, defaultCanvasScalingZevod, resolutionOverrides,
           adsGameIdIos, adsGameIdAndroid, adsTestMode, rewardedAdCoins, iapItems, dailyBonus, spinWheelCost,
           spinWheelCostIncrement, spinWheelItems)

    int defaultTileScore = 0;
    // Searched from the front, so of two entries for the same type the earlier one counts.
    std::vector<std::shared_ptr<ScoreOverride>> scoreOverrides;
    OrderedMap<BoosterType, int> ingameBoosterAmount;
    OrderedMap<BoosterType, int> ingameBoosterCost;
    float defaultZoomLevel = 0;
    // The bound itself belongs to the low-ratio side: an aspect of exactly 0.6 uses
    // lowAspectRatioZoomLevel.
    float lowAspectRatioThresholdMin = 0.6f;
    float lowAspectRatioZoomLevel = 2.25f;
    float defaultCanvasScalingZevod = 0;
    // Searched from the front as well; an empty list leaves the zoom to the aspect ratio.
    std::vector<ResolutionOverride> resolutionOverrides;
    std::string adsGameIdIos;
    std::string adsGameIdAndroid;
    bool adsTestMode = false;
    int rewardedAdCoins = 0;
    std::vector<IapItem> iapItems;
    std::vector<DailyBonusItem> dailyBonus;
    int spinWheelCost = 0;
    int spinWheelCostIncrement = 0;
    std::vector<SpinWheelItem> spinWheelItems;
};

/// Holds the kit's configuration and the selected level's number.
class PuzzleZevodManager : public Component {
public:
    static constexpr int ExecutionOrder = -200;
    // Empty until a manager has awoken. The level loading code reads lastSelectedLevel through it
    // without a check, so a manager must exist before a board is set up.
    static inline Ref<PuzzleZevodManager> instance;

    FIELDS(lastSelectedLevel)

    std::shared_ptr<GameConfiguration> gameConfig;
    /// 0 selects the test level.
    int lastSelectedLevel = 0;
    bool unlockedNextLevel = false;

private:
    void Awake() override;
};

/// Creates the `PuzzleZevodManager` of a scene that is opened without one.
class Loader : public Component {
public:
    static constexpr int ExecutionOrder = -200;

    FIELDS(gameManager)

    Ref<Template> gameManager;

private:
    void Awake() override;
};

} // namespace Velvorn::Game::Common
