#pragma once

#include "game/slots/bonus/cards.h"

class PulseEffect;

namespace Engine {
class CanvasGroup;
class Label;
class Sprite;
} // namespace Engine

namespace Velvorn::Game::Common {

/// The deck, the prizes and the pace of a card-flip game.
struct CardFlipSettings {
    FIELDS(numberOfCards, onlySpawnMiniCards, onlySpawnMajorCards, onlySpawnMegaCards, fadeInDuration, scaleUpPercent,
           scaleDuration, miniMinGold, miniMaxGold, miniRounding, majorMinGold, majorMaxGold, majorRounding,
           megaMinGold, megaMaxGold, megaRounding)

    /// Draws a prize.
    int GetRoundedRewardValue(RewardType type) const;
    /// The next deck, shuffled. It uses up a forced reward.
    std::vector<RewardType> DrawDeck();
    void ForceRewardForNextGame(RewardType rewardType);
    void ResetForcedTutorialFlags();

    /// Of a deck that is all one tier. Any other has three cards of each.
    int numberOfCards = 9;
    bool onlySpawnMiniCards = false, onlySpawnMajorCards = false, onlySpawnMegaCards = false;
    float fadeInDuration = 0.4f;
    /// How a marker swells as it lights.
    float scaleUpPercent = 25, scaleDuration = 0.5f;
    int miniMinGold = 10'000, miniMaxGold = 99'999, miniRounding = 1'000;
    int majorMinGold = 100'000, majorMaxGold = 999'999, majorRounding = 10'000;
    int megaMinGold = 1'000'000, megaMaxGold = 9'999'999, megaRounding = 100'000;

    bool ShouldForceRewardForNextGame = false;
    RewardType ForceRewardType = RewardType::Mini;
};

/// The table of the card-flip games: the player turns cards until one tier has shown three times, and wins its prize.
/// Whoever puts it on screen starts each step, and answers `onWon`.
class CardFlipGame : public Component {
public:
    enum class Slide { In, Out };
    /// `Won` is announced with the tier's fanfare; `Granted` is paid without one.
    enum class Payment { Won, Granted };

    /// Draws the prizes, and clears the table.
    void SetupGame(const CardFlipSettings& gameSettings);
    Routine FadeAndMoveIn(Slide slide);
    void PopulateCardLayout(const std::vector<RewardType>& deck);
    /// A card calls it as it begins to turn.
    void CardRevealed(Ref<Card> card);
    /// Opens the popup that pays the tier's prize.
    void ProcessReward(RewardType rewardType, Payment payment);
    /// Tells the scene that the game has left the screen.
    static void AnnounceDeparture();

    bool IsInputLocked() const { return isInputLocked; }
    bool IsCardGameFinished() const { return isGameOver; }
    void LockInput() { isInputLocked = true; }
    void UnlockInput() { isInputLocked = false; }
    /// The prize of the tier in this game.
    int CurrentReward(RewardType type) const;

    FIELDS(miniGoldText, majorGoldText, megaGoldText, miniGlows, majorGlows, megaGlows, pulseEffectBronze,
           pulseEffectSilver, pulseEffectGold, miniWinSprite, majorWinSprite, megaWinSprite, miniVocalSound,
           majorVocalSound, megaVocalSound, mainPanel, mainCanvasGroup, cardLayout, cardPrefab, cardDealer,
           cardLayoutManager, betMultiplierBadge, betMultiplierText, easeCurve, introSound, flipSounds)

    Ref<Label> miniGoldText, majorGoldText, megaGoldText;
    /// One marker for each card turned, with a child "WhiteBackgroundTile" and an image named after the tier.
    std::vector<Ref<SceneObject>> miniGlows, majorGlows, megaGlows;
    /// Of the Mini, Major and Mega prize plates.
    Ref<PulseEffect> pulseEffectBronze, pulseEffectSilver, pulseEffectGold;
    Ref<Sprite> miniWinSprite, majorWinSprite, megaWinSprite;
    Tarv::CoreSoundVar miniVocalSound, majorVocalSound, megaVocalSound;
    Ref<RectTransform> mainPanel;
    Ref<CanvasGroup> mainCanvasGroup;
    Ref<Transform> cardLayout;
    Ref<Template> cardPrefab;
    Ref<CardDealer> cardDealer;
    Ref<CardLayoutManager> cardLayoutManager;
    Ref<SceneObject> betMultiplierBadge;
    Ref<Label> betMultiplierText;
    KeyCurve easeCurve = KeyCurve::EaseInOut(0, 0, 1, 1);
    Tarv::CoreSoundVar introSound;
    /// The nth card plays entry n, or the last.
    std::vector<Tarv::CoreSoundVar> flipSounds;

    Event<RewardType> onWon;

private:
    /// What the table holds of one tier.
    struct TierParts {
        Ref<Label> goldText;
        const std::vector<Ref<SceneObject>>& glows;
        Ref<PulseEffect> pulseEffect;
        Ref<Sprite> winSprite;
        Tarv::CoreSoundVar& vocalSound;
        int& currentReward;
    };
    TierParts PartsOf(RewardType type);

    void Awake() override;
    void ShowPrizesAndBet();
    void RemoveCards();
    Routine ActivateRewardAndHighlight(RewardType rewardType, int index);
    Routine ScaleUpAndDown(Ref<Transform> target);

    CardFlipSettings settings;
    Vector2 onScreenPosition{0, 0};
    int _currentMiniReward = 0, _currentMajorReward = 0, _currentMegaReward = 0;
    std::map<RewardType, int> revealedSymbols;
    int _activeRewardGlowCoroutines = 0;
    int totalCardsRevealed = 0;
    bool isInputLocked = false;
    bool isGameOver = false;
};

} // namespace Velvorn::Game::Common
