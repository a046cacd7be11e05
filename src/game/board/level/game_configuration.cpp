/*
 * Supplies the kit's default settings, reads the settings file, and answers lookups for scores and
 * zoom. Every score lookup is one search through the override list that ends at the default score.
 * The manager loads a configuration as it awakes and keeps it in its shared instance, and the
 * loader makes a manager where none exists yet.
 */
#include "game/board/level/game_configuration.h"

#include "engine/render/screen.h"
#include "engine/scene/register.h"
#include "game/board/tiles/tile_kinds.h"
#include "services/device/storage.h"

namespace Velvorn::Game::Common {
namespace {

template <class Kind>
int ScoreOf(const GameConfiguration& configuration, Kind type) {
    // The list mixes overrides for tiles and for elements. The cast passes over those of the other
    // kind, and the first entry that matches wins. With a default of 10 and one SpecialCandy entry
    // of 50, SpecialCandy gives 50 and Collectable gives 10.
    for (const auto& entry : configuration.scoreOverrides) {
        if (const auto* typed = dynamic_cast<const ScoreOverrideOf<Kind>*>(entry.get()); typed && typed->type == type)
            return typed->score;
    }
    return configuration.defaultTileScore;
}

} // namespace

REGISTER_KIND(ScoreOverride, TileScore, "Velvorn.Game.Common.TileScore");
REGISTER_KIND(ScoreOverride, ElementScore, "Velvorn.Game.Common.ElementScore");
REGISTER_COMPONENT(PuzzleZevodManager);
REGISTER_COMPONENT(Loader);

GameConfiguration::GameConfiguration() {
    for (const BoosterType booster : EnumValues<BoosterType>()) {
        ingameBoosterAmount[booster] = 1;
        ingameBoosterCost[booster] = 100;
    }
    using enum DailyBonusType;
    dailyBonus = {{Coins1, 100}, {Matches1, 200},  {Coins3, 300}, {Matches2, 400},
                  {Coins4, 500}, {Matches2, 1000}, {Coins6, 3000}};
    // A type may stand here twice with different amounts, as Coins3 does with 30 and 40, so the
    // type alone does not identify an entry.
    spinWheelItems = {{Coins1, 10}, {Coins2, 20},  {Coins3, 30},  {Coins3, 40},
                      {Coins4, 50}, {Coins5, 100}, {Coins6, 300}, {Coins6, 500}};
}

std::shared_ptr<GameConfiguration> GameConfiguration::Load() {
    return std::make_shared<GameConfiguration>(FromContentFile<GameConfiguration>("levels/game_configuration.json"));
}

int GameConfiguration::GetTileScore(const Tile& tile) const {
    // The order of these tests decides for a tile that fits several: a striped candy that also
    // holds a collectable scores as a special candy.
    if (dynamic_cast<const StripedCandy*>(&tile) || dynamic_cast<const WrappedCandy*>(&tile) ||
        dynamic_cast<const ColorBomb*>(&tile))
        return ScoreOf(*this, TileScoreType::SpecialCandy);
    if (dynamic_cast<const SpecialBlock*>(&tile))
        return ScoreOf(*this, TileScoreType::SpecialBlock);
    if (tile.HasCollectable())
        return ScoreOf(*this, TileScoreType::Collectable);
    return tile.candy ? ScoreOf(*this, TileScoreType::NormalCandy) : defaultTileScore;
}

int GameConfiguration::GetElementScore(ElementType elementType) const {
    return ScoreOf(*this, elementType);
}

float GameConfiguration::GetZoomLevel() const {
    // With the default threshold of 0.6, an aspect of 0.75 takes the low-ratio zoom and 0.5 takes
    // the default zoom.
    const float zoomLevel = Screen::Aspect() >= lowAspectRatioThresholdMin ? lowAspectRatioZoomLevel : defaultZoomLevel;
    Log::Info("AspectRatio {0} = {1}", Screen::Aspect(), zoomLevel);
    // An entry for exactly this width and height beats the choice by aspect. The log line above
    // shows the value before that.
    for (const ResolutionOverride& resolution : resolutionOverrides) {
        if (resolution.width == Screen::Width() && resolution.height == Screen::Height())
            return resolution.zoomLevel;
    }
    return zoomLevel;
}

void PuzzleZevodManager::Awake() {
    if (instance)
        Destroy(sceneObject);
    else
        instance = this;
    gameConfig = GameConfiguration::Load();
    for (const char* key : {"sound_enabled", "music_enabled"}) {
        // The value is written just where none is stored, so a player who has switched sound or
        // music off keeps that choice.
        if (!Services::Prefs().HasKey(key))
            Services::Prefs().SetInt(key, 1);
    }
}

void Loader::Awake() {
    if (!PuzzleZevodManager::instance)
        Instantiate(gameManager);
}

} // namespace Velvorn::Game::Common
