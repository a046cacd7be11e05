#pragma once

// What the fly-in service's source files have in common.

#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"

namespace FlyIns {

// Keys of the scene's registry.
inline constexpr const char* HudCanvas = "CanvasGameButtons";
inline constexpr const char* CoinsTarget = "DooberCoinsTarget";
inline constexpr const char* MovesTarget = "DooberMovesTarget";
inline constexpr const char* SlotsCollectCounter = "GroupProgressBar";
inline constexpr const char* ShieldRushCounter = "ShieldRushEventButton";
inline constexpr const char* CompetitiveCounter = "CompetitiveEventButton";

// Names in the icons database.
inline constexpr const char* CoinIcon = "Coin_v2_128";
inline constexpr const char* MovesIcon = "currency-moves";

inline constexpr const char* CompetitiveUnlock = "competitive-event";
inline constexpr const char* MovesIntroducedKey = "tutorial-movescurrency-completed";

/// However large the reward.
inline constexpr int MaxIconsInSequence = 20;
/// Real seconds from one icon of a stream to the next.
inline constexpr float IconGap = 0.02f;

inline Ref<Sprite> IconNamed(std::string_view name) {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    return manager && manager->iconsDatabase ? manager->iconsDatabase->GetSprite(name) : nullptr;
}

} // namespace FlyIns
