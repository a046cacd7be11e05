/*
 * Holds the parts of the card table: a weighted draw, the cards, the dealer that throws them, and
 * the sizing of their grid. A click reaches `Reveal`, which reports to the game first and then
 * runs the flip, and the front appears halfway through the turn. The dealer reads its targets from
 * the children of the grid, whose cell height also sets the size of the cards. Two small
 * components at the end rock an object and fit a rectangle to the screen.
 */
#include "game/slots/bonus/cards.h"

#include "engine/render/screen.h"
#include "engine/scene/register.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/selectable.h"
#include "game/board/board_scene.h"
#include "game/effects/effect_helpers.h"
#include "game/slots/bonus/card_flip_game.h"
#include "game/sound/game_haptics.h"

namespace Velvorn::Game::Common {

REGISTER_ASSET(WeightedPayoutList);
REGISTER_COMPONENT(Card);
REGISTER_CALLABLE(Card, OnCardClicked);
REGISTER_CALLABLE(Card, Reveal);
REGISTER_COMPONENT(CardDealer);
REGISTER_COMPONENT(CardLayoutManager);
REGISTER_COMPONENT(RockingMotion);
REGISTER_COMPONENT(AdjustRectTransform);

namespace {
constexpr float HalfTurn = 180;
}

const RewardData* WeightedPayoutList::GetRandomReward() const {
    float total = 0;
    for (const RewardData& reward : rewards)
        total += reward.weight;
    // Each reward owns a stretch of the total as long as its weight. With weights 1, 3 and 6 the
    // total is 10, and a draw of 3.5 passes the sum 1 and stops at 4, the second reward.
    const float drawn = Random::Range(0.f, total);
    float sum = 0;
    for (const RewardData& reward : rewards) {
        sum += reward.weight;
        if (sum >= drawn)
            return &reward;
    }
    return nullptr;
}

// Undoes all that a flip changes, so a card can be used again. `Awake` calls it too, with the data
// set on the object.
void Card::Initialize(const RewardData& data) {
    rewardData = data;
    SetRevealed(false);
    faces->SetLocalEulerAngles({0, 0, 0});
    cardBack->SetActive(true);
    Effects::SetActive({cardFlipEffect, cardFront}, false);
    for (size_t tier = 0; tier < RewardTiers.size(); ++tier)
        Effects::SetActive({frontIcons[tier], borderGlows[tier]}, false);
}

void Card::OnCardClicked() {
    if (!isRevealed && !IsInputLocked())
        Reveal();
}

void Card::Reveal() {
    // Marked before the turn begins, so a second click during the flip does nothing. Once the game
    // is over, the card is marked but stays face down and isn't reported.
    SetRevealed(true);
    if (IsCardGameFinished())
        return;
    adaptor->CardRevealed(this);
    StartRoutine(Flip());
}

void Card::SetRevealed(bool revealed) {
    isRevealed = revealed;
    if (const Ref<Button> button = GetComponent<Button>())
        button->interactable = !revealed;
}

bool Card::IsInputLocked() const {
    return !HasAdaptor() || adaptor->IsInputLocked();
}

bool Card::IsCardGameFinished() const {
    return !HasAdaptor() || adaptor->IsCardGameFinished();
}

bool Card::HasAdaptor() const {
    if (!adaptor)
        Log::Error("Card has no adaptor assigned! Make sure to call SetAdaptor() after instantiating the card.");
    return bool(adaptor);
}

Routine Card::Flip() {
    // A ramp always ends with a step of 1, so the front shows however slow the frames are.
    co_await Effects::RampFromZero(flipDuration, Timing::Unscaled, [this](float fraction) {
        // The last step skips the curve, so the card ends at exactly 180 degrees whatever the
        // curve's final key is.
        faces->SetLocalEulerAngles({Lerp(0, HalfTurn, fraction < 1 ? flipCurve.Evaluate(fraction) : 1), 0, 0});
        // The active front doubles as the mark that the faces were swapped, so the swap and its
        // sound come once a flip. With the linear curve, a fraction of 0.6 is 108 degrees, just
        // past edge-on.
        if (fraction > 0.5f && !cardFront->IsActiveSelf()) {
            UpdateCardFront();
            FlipSound.Play();
        }
    });
    Tarv::GameHaptics::CardFlip();
}

void Card::UpdateCardFront() {
    cardBack->SetActive(false);
    Effects::SetActive({cardFlipEffect, cardFront}, true);
    // The tier's number is the index of its icon and glow. A negative one turns into a huge index
    // in the cast, so the one comparison catches it too.
    const auto tier = static_cast<size_t>(rewardData.rewardType);
    if (tier < RewardTiers.size())
        Effects::SetActive({frontIcons[tier], borderGlows[tier]}, true);
    else
        Log::Warning("Unknown reward type: {0}", rewardData.rewardType);
}

Vector3 CardDealer::CalculateGridPosition(int cardIndex) const {
    const Ref<Transform> grid = gridLayoutGroup->transform;
    if (cardIndex >= 0 && cardIndex < grid->ChildCount())
        return grid->GetChild(cardIndex)->Position();
    Log::Warning("Card index out of range. Returning Vector3.zero.");
    return {0, 0, 0};
}

Routine CardDealer::Deal(std::vector<Ref<Card>> cards) {
    // The targets below are positions of the grid's children, so the layout has to be settled
    // before they are read.
    Layout::Flush();
    const float size = gridLayoutGroup->cellSize.y;
    for (const Ref<Card>& card : cards)
        card->sceneObject->SetActive(false);
    for (int index = 0; index < Count(cards) && cards[index]; ++index) {
        cards[index]->sceneObject->SetActive(true);
        cards[index]->transform->SetLocalScale({size, size, 1});
        // The flight isn't awaited, so flights overlap: at the default 0.5 seconds each and 0.1
        // between cards, about five are in the air together.
        cards[index]->StartRoutine(MoveCard(cards[index]->transform, CalculateGridPosition(index)));
        BoardScene::PlaySound("Paytable Button");
        Tarv::GameHaptics::TripleFlipDealCard();
        co_await Seconds(dealDelay);
    }
}

Routine CardDealer::MoveCard(Ref<Transform> card, Vector3 endPosition) {
    const Vector3 startPosition = dealerPosition->Position();
    // Starting half a turn to either side makes cards spin both ways. To end at 3 degrees, one
    // turns by 177 and another by 183.
    const float startAngle = Random::Value() < 0.5f ? HalfTurn : -HalfTurn;
    const float endAngle = Random::Range(-rotationVariation, rotationVariation);
    // Capturing the locals by reference works because the await keeps this routine's frame alive
    // until the ramp ends.
    co_await Effects::RampFromZero(dealDuration, Timing::Scaled, [&](float fraction) {
        const float progress = fraction < 1 ? easeCurve.Evaluate(fraction) : 1;
        card->SetPosition(Lerp(startPosition, endPosition, progress));
        card->SetEulerAngles({0, 0, Lerp(startAngle, endAngle, progress)});
    });
}

void CardLayoutManager::Initialize() {
    constexpr float Cells = 3;
    constexpr float CardAspect = 1.4f; // Height to width.
    GridLayout& grid = *gridLayoutGroup;
    const Vector2 gaps = grid.spacing * (Cells - 1);
    const float availableHeight = uiPanel->Size().y * grid.GetRect()->AnchorMax().y;

    const float width = (uiPanel->Size().x - grid.padding.Total(0) - gaps.x) / Cells;
    const float height = (availableHeight - grid.padding.Total(1) - gaps.y) / Cells;
    // Full-width cells are tried first. Without padding, a usable area of 1000 by 1200 with gaps
    // of 10 gives a width of about 327, and three rows would need 1392. So the height rules: cells
    // are 393 high and 281 wide.
    const bool isTooTall = gaps.y + Cells * CardAspect * width > availableHeight;
    grid.cellSize = isTooTall ? Vector2(height / CardAspect, height) : Vector2(width, CardAspect * width);
}

void RockingMotion::Update() {
    // Adding up the phase, rather than multiplying the time by the speed, keeps the angle from
    // jumping when the speed changes.
    phase += Time::Delta() * speed;
    transform->SetEulerAngles({0, 0, angle * std::sin(phase)});
}

void AdjustRectTransform::Start() {
    if (const Ref<RectTransform> rect = GetRect())
        rect->SetSizeDelta({Screen::SafeArea().width * widthScalar, rect->SizeDelta().y});
    else
        Log::Error("AdjustRectTransform needs a rectangle, and {0} has none.", Name());
}

} // namespace Velvorn::Game::Common
