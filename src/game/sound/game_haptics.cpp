/*
 * Turns game moments into vibrations. Simple moments send a single preset, while the others build
 * a list of steps from small helpers and send it as one pattern. Both paths end at the haptic
 * manager, which queues the request instead of playing it on the spot. Step delays count from the
 * step before, so a time measured from the start has to be converted first.
 */
#include "game/sound/game_haptics.h"

#include "engine/base/maths.h"
#include "game/sound/haptic_manager.h"

namespace Tarv {

namespace {

using enum HapticPreset;
using Step = HapticRequest::HapticStep;
using Steps = std::vector<Step>;

// Keeps a gap of zero from reaching the division in TapsWithin.
constexpr float ShortestInterval = 0.01f;
constexpr int FewestComboTaps = 10;
constexpr int MostComboTaps = 15;

Step StepPreset(HapticPreset preset, float delay) {
    return {HapticRequest::PresetRequest(preset, preset), std::max(delay, 0.0f)};
}

Step StepContinuous(float amplitude, float frequency, float duration, float delay, HapticPreset fallback) {
    return {HapticRequest::ConstantRequest(amplitude, frequency, duration, fallback), std::max(delay, 0.0f)};
}

Step Light(float delay) {
    return StepPreset(LightImpact, delay);
}

Step Medium(float delay) {
    return StepPreset(MediumImpact, delay);
}

// The first tap is immediate, so 3 taps with a gap of 0.05 come at 0, 0.05 and 0.1. A count of
// zero or less gives no steps, which PlayPattern ignores.
Steps LightTaps(int count, float gap) {
    Steps steps;
    for (int tap = 0; tap < count; ++tap)
        steps.push_back(Light(tap == 0 ? 0 : gap));
    return steps;
}

/// The division must stay in single precision: in double, 1.5f / 0.05f falls just short of 30.
int TapsWithin(float duration, float gap) {
    return std::max(1, FloorToInt(duration / gap));
}

Steps DiceThrow(float landingDelay, const Steps& afterLanding) {
    // The landing counts from the throw, so the 0.05 already spent is taken off: landing at 0.5
    // gives delays of 0, 0.05 and 0.45. For a landing before 0.05 the result is negative, and
    // StepPreset raises it to 0.
    Steps steps{Light(0), Light(GameHaptics::FastInterval), Light(landingDelay - GameHaptics::FastInterval)};
    steps.insert(steps.end(), afterLanding.begin(), afterLanding.end());
    return steps;
}

void PlayPreset(HapticPreset preset) {
    if (const Ref<HapticManager> manager = HapticManager::Instance())
        manager->TriggerHapticFeedback(preset, preset);
}

void PlayPattern(Steps steps) {
    if (const Ref<HapticManager> manager = HapticManager::Instance(); manager && !steps.empty())
        manager->TriggerHapticFeedback(std::move(steps));
}

void PlayPerSlot(int slotCount) {
    PlayPattern(LightTaps(slotCount, GameHaptics::SlotInterval));
}

} // namespace

void GameHaptics::Zevod() {
    PlayPreset(LightImpact);
}

void GameHaptics::IncorrectZevod() {
    PlayPattern(LightTaps(2, FastInterval));
}

void GameHaptics::TileExplode() {
    PlayPreset(SoftImpact);
}

void GameHaptics::WildTileSpawn() {
    PlayPreset(LightImpact);
}

void GameHaptics::HighlightHelper() {
    PlayPreset(RigidImpact);
}

void GameHaptics::Success() {
    // The preset needs its qualifier, because plain Success would name this class's own method.
    PlayPreset(HapticPreset::Success);
}

void GameHaptics::Bomb() {
    PlayPattern({Light(0), Medium(FastInterval)});
}

void GameHaptics::Rocket() {
    PlayPattern(LightTaps(3, FastInterval));
}

void GameHaptics::ColorBomb(int selectedTileCount, float perTapInterval) {
    PlayPattern(LightTaps(selectedTileCount, std::max(perTapInterval, ShortestInterval)));
}

void GameHaptics::ColorBombCombo(float durationSeconds, int taps) {
    const int count = std::clamp(taps, FewestComboTaps, MostComboTaps);
    // Spreads the taps over the duration, but no tighter than SlotInterval: 12 taps in 1.2 seconds
    // are 0.1 apart, while in 0.12 seconds the gap of 0.01 becomes 0.03 and the pattern outlasts
    // the duration.
    PlayPattern(LightTaps(count, std::max(std::max(durationSeconds, FastInterval) / count, SlotInterval)));
}

void GameHaptics::Dice(float landingDelaySeconds) {
    PlayPattern(DiceThrow(landingDelaySeconds, {}));
}

void GameHaptics::BombRocket(float rocketsLaunchDelaySeconds) {
    PlayPattern({Light(0), Medium(rocketsLaunchDelaySeconds), Medium(FastInterval), Medium(FastInterval)});
}

void GameHaptics::BombBomb(float durationSeconds) {
    const float duration = std::max(durationSeconds, FastInterval);
    const int count = TapsWithin(duration, FastInterval);
    Steps steps = LightTaps(count, FastInterval);
    // The remainder puts the closing tap at the full duration: for 0.12 there are light taps at 0
    // and 0.05, then this one 0.07 later.
    steps.push_back(Medium(duration - (count - 1) * FastInterval));
    PlayPattern(std::move(steps));
}

void GameHaptics::DiceBomb(float landingDelaySeconds) {
    PlayPattern(DiceThrow(landingDelaySeconds, {Medium(FastInterval)}));
}

void GameHaptics::DiceRockets(float landingDelaySeconds) {
    PlayPattern(DiceThrow(landingDelaySeconds, {Light(FastInterval), Light(FastInterval)}));
}

void GameHaptics::SlotReelStart(int slotCount) {
    PlayPerSlot(slotCount);
}

void GameHaptics::SlotReelEnd(int slotCount) {
    PlayPerSlot(slotCount);
}

void GameHaptics::SlotReelPayout() {
    PlayPreset(MediumImpact);
}

void GameHaptics::BonusReel(float delay, float duration) {
    // A delay runs from the start of the rumble before, not from its end, so with the defaults of
    // 0.5 each rumble begins as the previous one runs out.
    const auto rumble = [duration](float after) { return StepContinuous(0.5f, 0.5f, duration, after, HeavyImpact); };
    PlayPattern({rumble(0), rumble(delay), rumble(delay)});
}

void GameHaptics::FreeSpinsColumn() {
    PlayPreset(LightImpact);
}

void GameHaptics::GoldWinPopup() {
    PlayPreset(Selection);
}

void GameHaptics::BuildingAnimation(float durationSeconds, float intervalSeconds) {
    const float gap = std::max(intervalSeconds, ShortestInterval);
    PlayPattern(LightTaps(TapsWithin(durationSeconds, gap), gap));
}

void GameHaptics::BuildingComplete() {
    PlayPreset(HapticPreset::Success);
}

void GameHaptics::HeistGoldBag() {
    PlayPreset(LightImpact);
}

void GameHaptics::TripleFlipDealCard() {
    PlayPreset(SoftImpact);
}

void GameHaptics::CardFlip() {
    PlayPreset(Selection);
}

} // namespace Tarv
