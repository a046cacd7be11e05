#pragma once

#include "engine/base/curves.h"
#include "game/config/common_settings.h"
#include "game/sound/core_sound_var.h"

namespace Engine {
class GridLayout;
}

namespace Velvorn::Game::Common {

class CardFlipGame;

inline constexpr std::array RewardTiers{RewardType::Mini, RewardType::Major, RewardType::Mega};

/// Something for each tier, in `RewardType` order.
template <class T>
using PerTier = std::array<T, RewardTiers.size()>;

struct RewardData {
    FIELDS(rewardType, value, weight)

    RewardType rewardType = RewardType::Mini;
    int value = 0;
    float weight = 0;
};

class WeightedPayoutList : public Asset {
public:
    /// Null when the list is empty.
    const RewardData* GetRandomReward() const;

    FIELDS(rewards)

    std::vector<RewardData> rewards;
};

/// A face-down card that turns over once, to show its tier. Its object is one unit tall; the dealer scales it.
class Card : public Component {
public:
    /// Lays it face down.
    void Initialize(const RewardData& data);
    void SetAdaptor(Ref<CardFlipGame> game) { adaptor = game; }
    void OnCardClicked();
    /// Turns it whether or not input is locked.
    void Reveal();
    // Both are true for a card that belongs to no game.
    bool IsInputLocked() const;
    bool IsCardGameFinished() const;
    void UpdateCardFront();

    FIELDS(faces, cardBack, cardFlipEffect, cardFront, frontIcons, borderGlows, rewardData, flipDuration, flipCurve,
           FlipSound)

    /// The part that turns over. The dealer turns the card's own object, so a card can be picked in flight.
    Ref<Transform> faces;
    Ref<SceneObject> cardBack, cardFlipEffect, cardFront;
    PerTier<Ref<SceneObject>> frontIcons, borderGlows;
    RewardData rewardData;
    /// Real seconds.
    float flipDuration = 0.1f;
    KeyCurve flipCurve = KeyCurve::Linear(0, 0, 1, 1);
    Tarv::CoreSoundVar FlipSound;

private:
    void Awake() override { Initialize(rewardData); }
    bool HasAdaptor() const;
    void SetRevealed(bool revealed);
    Routine Flip();

    Ref<CardFlipGame> adaptor;
    bool isRevealed = false;
};

/// Throws cards, one after the other, from one point onto the cells of a grid.
class CardDealer : public Component {
public:
    void DealCards(std::vector<Ref<Card>> cards) { StartRoutine(Deal(std::move(cards))); }
    /// In the world.
    Vector3 CalculateGridPosition(int cardIndex) const;

    FIELDS(dealerPosition, dealDuration, dealDelay, rotationVariation, easeCurve, gridLayoutGroup)

    Ref<Transform> dealerPosition;
    float dealDuration = 0.5f;
    float dealDelay = 0.1f;
    /// Degrees by which a card may lie askew.
    float rotationVariation = 5;
    KeyCurve easeCurve = KeyCurve::EaseInOut(0, 0, 1, 1);
    /// Its children are the places of the cards.
    Ref<GridLayout> gridLayoutGroup;

private:
    Routine Deal(std::vector<Ref<Card>> cards);
    Routine MoveCard(Ref<Transform> card, Vector3 endPosition);
};

/// Gives a grid of three by three cards the largest cells that fit its panel.
class CardLayoutManager : public Component {
public:
    void Initialize();

    FIELDS(gridLayoutGroup, uiPanel)

    Ref<GridLayout> gridLayoutGroup;
    Ref<RectTransform> uiPanel;
};

/// Rocks its object from side to side.
class RockingMotion : public Component {
public:
    FIELDS(speed, angle)

    /// Radians of its swing a second.
    float speed = 1;
    float angle = 10;

private:
    void Update() override;

    float phase = 0;
};

/// Makes its rectangle a share of the safe area's width.
class AdjustRectTransform : public Component {
public:
    FIELDS(widthScalar)

    float widthScalar = 0.8f;

private:
    void Start() override;
};

} // namespace Velvorn::Game::Common
