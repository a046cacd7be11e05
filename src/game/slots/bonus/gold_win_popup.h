#pragma once

#include "game/menus/kit/popup.h"

class UIScalePuncher;

namespace Engine {
class Image;
class Label;
class Sprite;
} // namespace Engine

namespace Velvorn::Game::Popups {

/// Counts a bonus round's coins up, multiplies them by the bet, waits for a tap, and credits them as it goes away.
/// Its opener sets the amount before it starts.
class GoldWinPopup : public GamePopup {
public:
    void SetBetText(const std::string& text);
    void SetTextAnimationState(bool playing);
    /// Without a sprite the template's picture stays.
    void SetWinTypeImages(Ref<Sprite> sprite);
    void SetMinigameOverrideFinished();

    DERIVED_FIELDS(GamePopup, numCoins, realValue, countUpSpeedMultiplier, countUpDuration1, countUpDuration2,
                   countUpDuration3, CountUpDurationThreshhold0, CountUpDurationThreshhold1, CountUpDurationThreshhold2,
                   spawnConfettiOnWin, decrementMinigameOnClose, CoinstextArray, WinstextArray, winTypeImages,
                   winTextContainerAnim, betMultiplierTextParent, additionalTextComponentsBetMultiplier,
                   textContinuegameObject, textAnimationAfterCountUp, punchComponents)

    /// Before the bet.
    int64_t numCoins = 100;
    /// Whether the bet multiplies the coins, and they count towards the score.
    bool realValue = true;
    float countUpSpeedMultiplier = 1;
    float countUpDuration1 = 2, countUpDuration2 = 2, countUpDuration3 = 2;
    /// Above these, `numCoins` is a big, a super and an ultra win.
    int CountUpDurationThreshhold0 = 20, CountUpDurationThreshhold1 = 40, CountUpDurationThreshhold2 = 80;
    bool spawnConfettiOnWin = true;
    bool decrementMinigameOnClose = true;

    std::vector<Ref<Label>> CoinstextArray, WinstextArray;
    std::vector<Ref<Image>> winTypeImages;
    Ref<Animator> winTextContainerAnim;
    Ref<SceneObject> betMultiplierTextParent;
    std::vector<Ref<Label>> additionalTextComponentsBetMultiplier;
    Ref<SceneObject> textContinuegameObject;
    Ref<Animator> textAnimationAfterCountUp;
    std::vector<Ref<UIScalePuncher>> punchComponents;

    int64_t RewardCoinsToPlayerAccount = 0;
    /// Above 0, the bet that multiplies the coins in place of the board's: that of the match that won them.
    int betOverride = 0;
    /// Told in the frame that credits the coins, so that the opener's record of them changes in the same save.
    std::function<void()> onCredited;

private:
    /// One stretch of the count, under one title.
    struct CountStep {
        float duration;
        int64_t startingPoint, targetCoins;
        const char* title;
        int confettiBursts;
    };

    void Start() override;
    void OnDisable() override;
    void OnQuit() override { Credit(); }

    void ApplyBet(int bet);
    std::vector<CountStep> TitledSteps() const;
    Routine CountUpCoins(int bet);
    Routine CountCoins(CountStep step);
    Routine ShowBet(int bet);
    Routine PlayCoinSounds();
    Routine DoPunches();
    void CloseAndResumeBoard();
    void Credit();

    bool isOwed = false;
    /// Names the win that the popup shows in its credit: the wins shown in this run are counted.
    int winId = 0;
    static inline int winsShown = 0;
};

} // namespace Velvorn::Game::Popups
