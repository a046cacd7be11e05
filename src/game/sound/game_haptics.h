/*
 * Offers one static call per game moment, so that callers need no knowledge of presets, step lists
 * or the haptic manager. It keeps no state, and its intervals are shared gaps between taps.
 */
#pragma once

namespace Tarv {

/// The vibration of each moment of the game. Times are real seconds. Without a haptic manager nothing happens.
class GameHaptics {
public:
    static constexpr float FastInterval = 0.05f;
    static constexpr float NormalInterval = 0.08f;
    static constexpr float SlotInterval = 0.03f;

    static void Zevod();
    static void IncorrectZevod();
    static void TileExplode();
    static void WildTileSpawn();
    static void HighlightHelper();
    static void Success();

    static void Bomb();
    static void Rocket();
    static void ColorBomb(int selectedTileCount, float perTapInterval = NormalInterval);
    // The tap count is held between 10 and 15, and a short duration may be overrun because the
    // taps keep a least gap.
    static void ColorBombCombo(float durationSeconds, int taps = 12);
    // The delay counts from the throw, and the third tap marks the landing.
    static void Dice(float landingDelaySeconds);
    static void BombRocket(float rocketsLaunchDelaySeconds);
    static void BombBomb(float durationSeconds);
    static void DiceBomb(float landingDelaySeconds);
    static void DiceRockets(float landingDelaySeconds);

    static void SlotReelStart(int slotCount);
    static void SlotReelEnd(int slotCount);
    static void SlotReelPayout();
    static void BonusReel(float delay = 0.5f, float duration = 0.5f);
    static void FreeSpinsColumn();
    static void GoldWinPopup();

    static void BuildingAnimation(float durationSeconds, float intervalSeconds);
    static void BuildingComplete();
    static void HeistGoldBag();
    static void TripleFlipDealCard();
    static void CardFlip();
};

} // namespace Tarv
