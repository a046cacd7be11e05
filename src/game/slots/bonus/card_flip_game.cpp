/*
 * Runs a card game in which the first prize tier to show three cards wins. SetupGame must come
 * first, as it draws the prizes and clears the counts that the other steps rely on.
 * PopulateCardLayout turns a deck into cards; CardRevealed counts those turned over and starts
 * ActivateRewardAndHighlight, which lights a marker and, once a tier is complete, raises `onWon`.
 * ProcessReward shows the prize, and AnnounceDeparture tells the rest of the game that the round
 * is over. PartsOf supplies what differs between tiers, so that these steps are written once.
 */
#include "game/slots/bonus/card_flip_game.h"

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/screen.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/currency_texts.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/punches/pulse_effect.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/slots/bonus/bonus_cues.h"
#include "game/slots/bonus/gold_win_popup.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(CardFlipGame);

using Popups::GoldWinPopup;
using Tarv::CurrencyTextDatabase;

namespace {

constexpr int CardsToWin = 3;
constexpr float MarkerDelay = 0.5f;
constexpr float WinDelay = 0.6f;

// Rounds down to a multiple of `rounding`: 1234 with rounding 100 gives 1200. Keep `min` a
// multiple too, or the result can fall below it, as 150 would become 100. The 64-bit sum keeps
// `max` + 1 from overflowing.
int DrawRounded(int min, int max, int rounding) {
    const int64_t drawn = Random::Range(int64_t{min}, int64_t{max} + 1);
    return static_cast<int>(rounding > 0 ? drawn - drawn % rounding : drawn);
}

void ShowMarker(SceneObject& marker, RewardType tier, bool lit) {
    constexpr Color Unlit = Color::FromBytes(128, 128, 128);
    Effects::SetActive(marker.Find("WhiteBackgroundTile"), lit);
    const Ref<SceneObject> picture = marker.Find(EnumName(tier));
    if (const Ref<Image> image = picture ? picture->GetComponent<Image>() : nullptr)
        image->color = lit ? Color::White : Unlit;
}

void Tutorial_ForceFreeSpins() {
    constexpr const char* Key = "free_spins_has_been_forced1";
    if (!Tarv::PlayerAccountData::Instance().TryGetBool(Key, false))
        Tarv::PlayerAccountData::Instance().SetBool(Key, true);
}

} // namespace

int CardFlipSettings::GetRoundedRewardValue(RewardType type) const {
    switch (type) {
    case RewardType::Mini: return DrawRounded(miniMinGold, miniMaxGold, miniRounding);
    case RewardType::Major: return DrawRounded(majorMinGold, majorMaxGold, majorRounding);
    case RewardType::Mega: return DrawRounded(megaMinGold, megaMaxGold, megaRounding);
    }
    return 0;
}

// The first setting that applies decides: the mini, major and mega switches, then a forced reward,
// then the mixed deck. A deck of one tier has at least three cards, so it can be won even when
// `numberOfCards` is lower.
std::vector<RewardType> CardFlipSettings::DrawDeck() {
    const auto allOf = [this](RewardType tier) { return std::vector(std::max(numberOfCards, CardsToWin), tier); };
    if (onlySpawnMiniCards)
        return allOf(RewardType::Mini);
    if (onlySpawnMajorCards)
        return allOf(RewardType::Major);
    if (onlySpawnMegaCards)
        return allOf(RewardType::Mega);
    // Reading the request also clears it, so it serves one deck. It stays pending when a switch
    // above has returned first.
    if (std::exchange(ShouldForceRewardForNextGame, false))
        return allOf(ForceRewardType);

    // Three cards of each tier: with three tiers, six cards can be two of each, so the seventh at
    // the latest completes one.
    std::vector<RewardType> deck;
    for (const RewardType tier : RewardTiers)
        deck.insert(deck.end(), CardsToWin, tier);
    // Swaps each place with itself or a later one, which mixes the order evenly. The upper bound
    // isn't drawn, so the index stays inside the deck.
    for (int index = 0; index < Count(deck); ++index)
        std::swap(deck[index], deck[Random::Range(index, Count(deck))]);
    return deck;
}

void CardFlipSettings::ForceRewardForNextGame(RewardType rewardType) {
    ShouldForceRewardForNextGame = true;
    ForceRewardType = rewardType;
}

void CardFlipSettings::ResetForcedTutorialFlags() {
    ShouldForceRewardForNextGame = false;
    ForceRewardType = RewardType::Mini;
}

int CardFlipGame::CurrentReward(RewardType type) const {
    switch (type) {
    case RewardType::Mini: return _currentMiniReward;
    case RewardType::Major: return _currentMajorReward;
    case RewardType::Mega: return _currentMegaReward;
    }
    return 0;
}

// SetupGame writes the prize through `currentReward`, and the later steps read it from there. The
// mini parts also serve for a value outside the enum.
CardFlipGame::TierParts CardFlipGame::PartsOf(RewardType type) {
    switch (type) {
    case RewardType::Major:
        return {majorGoldText, majorGlows, pulseEffectSilver, majorWinSprite, majorVocalSound, _currentMajorReward};
    case RewardType::Mega:
        return {megaGoldText, megaGlows, pulseEffectGold, megaWinSprite, megaVocalSound, _currentMegaReward};
    case RewardType::Mini: break;
    }
    return {miniGoldText, miniGlows, pulseEffectBronze, miniWinSprite, miniVocalSound, _currentMiniReward};
}

void CardFlipGame::Awake() {
    // Has to be noted before FadeAndMoveIn moves the panel, as the slide ends here on the way in
    // and starts here on the way out.
    onScreenPosition = mainPanel->AnchoredPosition();
}

void CardFlipGame::SetupGame(const CardFlipSettings& gameSettings) {
    settings = gameSettings;
    Tutorial_ForceFreeSpins();
    cardLayoutManager->Initialize();
    RemoveCards();
    for (const RewardType type : RewardTiers) {
        TierParts tier = PartsOf(type);
        tier.currentReward = settings.GetRoundedRewardValue(type);
        revealedSymbols[type] = 0;
        for (const Ref<SceneObject>& marker : tier.glows) {
            if (marker)
                ShowMarker(*marker, type, false);
        }
    }
    totalCardsRevealed = 0;
    _activeRewardGlowCoroutines = 0;
    isInputLocked = isGameOver = false;

    ShowPrizesAndBet();
    introSound.Play();
    BonusCues::Celebrate(3, 0.2f);
}

void CardFlipGame::ShowPrizesAndBet() {
    for (const RewardType type : RewardTiers) {
        if (const TierParts tier = PartsOf(type); tier.goldText) {
            tier.goldText->SetText(CurrencyTextDatabase::Instance()->GetText(
                tier.currentReward, "Coins", CurrencyTextDatabase::Formatting::Compact));
        }
    }
    if (betMultiplierBadge && betMultiplierText) {
        const int bet = BoardScene::ScoreKeeper().betMultiplier;
        betMultiplierBadge->SetActive(bet > 1);
        betMultiplierText->SetText(Format("Win x{0}", bet));
    }
}

void CardFlipGame::RemoveCards() {
    for (const Ref<Transform>& card : cardLayout->Children())
        Destroy(card->sceneObject);
}

Routine CardFlipGame::FadeAndMoveIn(Slide slide) {
    const Vector2 offScreenPosition = onScreenPosition + Vector2(0, Screen::Size().y);
    co_await Effects::RampFromZero(settings.fadeInDuration, Timing::Scaled, [&](float fraction) {
        // At the end the curve isn't asked, so the panel comes to rest exactly in place whatever
        // the curve's last value is.
        const float progress = fraction < 1 ? Clamp01(easeCurve.Evaluate(fraction)) : 1;
        // One curve serves both ways: when leaving, a progress of 0.25 gives a presence of 0.75,
        // which puts the panel a quarter of the way up and its alpha at 0.75.
        const float presence = slide == Slide::In ? progress : 1 - progress;
        mainPanel->SetAnchoredPosition(Lerp(offScreenPosition, onScreenPosition, presence));
        mainCanvasGroup->alpha = presence;
    });
}

void CardFlipGame::PopulateCardLayout(const std::vector<RewardType>& deck) {
    RemoveCards();
    std::vector<Ref<Card>> cards;
    for (const RewardType tier : deck) {
        const Ref<Card> card = cards.emplace_back(Instantiate(cardPrefab, cardLayout)->GetComponent<Card>());
        card->Initialize({.rewardType = tier});
        card->SetAdaptor(this);
    }
    cardDealer->DealCards(std::move(cards));
}

void CardFlipGame::CardRevealed(Ref<Card> card) {
    if (isGameOver)
        return;
    ++totalCardsRevealed;
    if (!flipSounds.empty())
        flipSounds[std::min(totalCardsRevealed, Count(flipSounds) - 1)].Play();

    const RewardType type = card->rewardData.rewardType;
    const int revealed = ++revealedSymbols[type];
    // Locked at the third card and not when its marker lights, so that cards turned over in
    // between don't count.
    if (revealed >= CardsToWin)
        isInputLocked = isGameOver = true;
    StartRoutine(ActivateRewardAndHighlight(type, revealed - 1));
}

/// The win waits until no other marker is still to light.
Routine CardFlipGame::ActivateRewardAndHighlight(RewardType rewardType, int index) {
    ++_activeRewardGlowCoroutines;
    co_await Seconds(MarkerDelay);
    const TierParts tier = PartsOf(rewardType);
    if (index < 0 || index > CardsToWin) {
        Log::Error("Activate Reward Glow: Out of bounds, index = {0}", index);
    } else if (index < Count(tier.glows) && tier.glows[index]) {
        ShowMarker(*tier.glows[index], rewardType, true);
        StartRoutine(ScaleUpAndDown(tier.glows[index]->transform));
        if (tier.pulseEffect)
            tier.pulseEffect->Pulse();
    }
    --_activeRewardGlowCoroutines;
    // Both tests are needed. If the second and third Mini are turned 0.2 s apart, the tier already
    // counts 3 when the second marker lights; the counter, still at 1, keeps that routine from
    // announcing the win too. The other test ends a routine whose tier isn't complete yet.
    if (_activeRewardGlowCoroutines > 0 || revealedSymbols[rewardType] < CardsToWin)
        co_return;

    co_await Seconds(WinDelay);
    BoardScene::Manager().spawnConfetti.Invoke(1, 0.2f);
    onWon.Invoke(rewardType);
}

// With `scaleUpPercent` at 20 the peak is 1.2 times the rest size. PingPong gives 0.5, 1 and 0 at
// the fractions 0.25, 0.5 and 1, so the marker ends at the size it began with.
Routine CardFlipGame::ScaleUpAndDown(Ref<Transform> target) {
    const Vector3 rest = target->LocalScale();
    const Vector3 peak = rest * (1 + settings.scaleUpPercent / 100);
    co_await Effects::RampFromZero(settings.scaleDuration, Timing::Scaled, [&](float fraction) {
        target->SetLocalScale(Lerp(rest, peak, PingPong(2 * fraction, 1)));
    });
}

// Each call sends the event and opens the popup, so call it once for a game. A payment other than
// Won plays no voice, and its event carries the tier's name as it is instead of in capitals, which
// tells the two apart.
void CardFlipGame::ProcessReward(RewardType rewardType, Payment payment) {
    // One prize for a game, however it was reached.
    isInputLocked = isGameOver = true;
    const Ref<GameBoard> board = BoardScene::Board();
    const TierParts tier = PartsOf(rewardType);
    board->ApplyGravity();
    if (payment == Payment::Won)
        tier.vocalSound.Play();

    const std::string name = EnumName(rewardType);
    const int prize = tier.currentReward;
    Log::Info("Player won the reward: {0} with value: {1}", name, prize);
    GlobalEvents::Instance().onUIEvent.Invoke(
        {"TripleFlip", payment == Payment::Won ? ToUpper(name) : name, "Reward", std::to_string(prize)});
    // Captures copies, so it doesn't depend on this function's locals if the popup is set up
    // later.
    const auto configure = [prize, picture = tier.winSprite](Ref<GoldWinPopup> popup) {
        popup->numCoins = prize;
        popup->realValue = true;
        if (picture)
            popup->SetWinTypeImages(picture);
    };
    board->gameScene->OpenPopup<GoldWinPopup>("Popups/GoldWinPopup", configure);
}

// Tells the listeners first, then clears the bonus flag, turns slot spawning back on and reports
// the end. If it were left out, the score keeper would still have the bonus game marked as in
// progress.
void CardFlipGame::AnnounceDeparture() {
    BoardScene::Manager().onTripleFlipDeparture.Invoke();
    BoardScene::ScoreKeeper().SetBonusGameInProgress(false);
    BoardScene::Board()->_explodeTilesGameboardHelper->shouldSpawnSlots = true;
    Tarv::BQY::GameEvents::Instance().onLevelActionEvent.Invoke({"CardMinigame", "End"});
}

} // namespace Velvorn::Game::Common
