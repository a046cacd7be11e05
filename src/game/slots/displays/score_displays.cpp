/*
 * Runs number labels up or down to a value over a number of frames. In WobblingCounter, CountTo
 * records the target in previousScore and starts Count, which hands each intermediate number to
 * the derived class's Show. DisplayScore and DisplayScoreAttack poll their source in Update and
 * call CountTo when it differs from previousScore. CoinCounterOneOff stands apart: it has no
 * polling, counts on request, and adds to the total it keeps in valueInherit.
 */
#include "game/slots/displays/score_displays.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/config/zevod_game_config.h"
#include "game/effects/effect_helpers.h"
#include "game/hub/game_manager.h"
#include "game/levels/chapters_database.h"
#include "game/minigames/vault_heist_config.h"
#include "game/slots/vavuz_score_keeper.h"

using namespace Velvorn::Game::Common;

REGISTER_COMPONENT(DisplayScore);
REGISTER_COMPONENT(DisplayScoreAttack);
REGISTER_COMPONENT(CoinCounterOneOff);
REGISTER_CALLABLE(CoinCounterOneOff, SetCoinText);
REGISTER_CALLABLE(CoinCounterOneOff, SetCounterCoinText);
REGISTER_CALLABLE(CoinCounterOneOff, ResetCounter);

namespace {

constexpr float WalletCountSeconds = 1;
constexpr float LootCountSeconds = 0.5f;
constexpr size_t PaddedLength = 7;

int64_t WalletCoins() {
    // Asked every frame: the currencies are declared before the game starts, so the member's name is found once.
    static const Tarv::CurrencyName Coins = Tarv::BQY::GameCurrencies::Coins;
    return Tarv::PlayerAccountData::Instance().wallet.Get(Coins);
}

/// Gives the coins that were among it.
int GrantLevelReward() {
    const Ref<ChaptersDatabase> chapters = BoardScene::Manager().chaptersDatabase;
    if (!chapters)
        return 0;
    const std::string key = ChaptersDatabase::KeyOfLevel(BoardScene::Board()->levelID);
    Log::Info("SetCounterCoinText: Calling GiveRewardForChapter for {0}.", key);
    chapters->GiveRewardForChapter(key, Tarv::PlayerAccountData::Instance());
    const int coins = chapters->GetCoinRewardForChapter(key);
    Log::Info("SetCounterCoinText: Coin reward for {0} = {1}", key, coins);
    return coins;
}

} // namespace

void WobblingCounter::Awake() {
    if (!punchTarget)
        punchTarget = sceneObject;
    // Taken once, before a count has moved anything. Read during a count, it would make a
    // half-swollen, tilted pose the one to return to.
    restScale = punchTarget->transform->LocalScale();
    restAngles = punchTarget->transform->LocalEulerAngles();
}

void WobblingCounter::CountTo(int64_t value, float seconds) {
    // previousScore becomes the target at once, not when the count ends. Otherwise the polling
    // subclasses would see a difference in the next frame and start the count afresh.
    if (sceneObject->IsActive())
        RestartRoutine(counting, Count(std::exchange(previousScore, value), value, seconds));
    else
        JumpTo(value);
}

void WobblingCounter::JumpTo(int64_t value) {
    previousScore = value;
    Show(value);
}

Routine WobblingCounter::Count(int64_t from, int64_t to, float seconds) {
    co_await Effects::Ramp(seconds, Timing::Scaled, [=, this](float fraction) {
        Show(Lerp(from, to, fraction));
        // Swings between -10 and 10 degrees with the defaults, a little under five times a second.
        const auto tilt = static_cast<float>(tiltAngle * std::sin(Time::Now() * tiltFrequency));
        // Up and back within one count: fractions of 0, 0.25, 0.5, 0.75 and 1 give 0, 0.5, 1, 0.5
        // and 0, so the swell peaks halfway.
        punchTarget->transform->SetLocalScale(Lerp(restScale, punchScaleTarget, PingPong(2 * fraction, 1)));
        punchTarget->transform->SetLocalEulerAngles({restAngles.x, restAngles.y, tilt});
    });
    // The sine follows the clock and not the fraction, so the last step can leave a tilt that has
    // to be cleared.
    ComeToRest();
}

// OnDisable calls this as well, so that a count cut off midway leaves no swell or tilt behind.
void WobblingCounter::ComeToRest() {
    if (!punchTarget)
        return;
    punchTarget->transform->SetLocalScale(restScale);
    punchTarget->transform->SetLocalEulerAngles(restAngles);
}

void WobblingCounter::SetLabels(const std::string& text) {
    // In every frame of a count: the two labels are set where they stand, with no list made for them.
    for (const Ref<Label>* label : {&scoreText, &scoreTextTMP}) {
        if (*label)
            (*label)->SetText(text);
    }
}

void DisplayScore::OnEnable() {
    // Coins that came in while the object was disabled appear at once, without a count.
    JumpTo(WalletCoins());
}

void DisplayScore::Update() {
    // Changes made during the delay are not lost: the wallet is compared with previousScore
    // afterwards, and they show as a single count.
    if (delay > 0)
        delay -= Time::Delta();
    else
        UpdateScoreDisplay(false);
}

void DisplayScore::UpdateScoreDisplay(bool bypassScoreCheck) {
    // With the check bypassed and the wallet unchanged, the count runs from a number to itself:
    // the digits stand still while the counter swells and wobbles.
    if (bypassScoreCheck || WalletCoins() != previousScore)
        CountTo(WalletCoins(), WalletCountSeconds);
}

void DisplayScore::Show(int64_t value) {
    SetLabels(coins.Of(value));
}

void DisplayScoreAttack::UpdateScoreDisplay() {
    // Without a config or a current heist the loot is 0, so a number left on show counts back
    // down.
    const Tarv::VaultHeistConfig* heist =
        ZevodGameConfig::Exists() ? ZevodGameConfig::Instance()->VaultHeist.Current().Get() : nullptr;
    const int earned = heist ? heist->GetEarned() : 0;
    if (earned != previousScore)
        CountTo(earned, LootCountSeconds);
}

void DisplayScoreAttack::Show(int64_t value) {
    const std::string& text = loot.Of(value);
    SetLabels(text);
    Effects::SetText(scoreTextTMPArray, text);
}

void CoinCounterOneOff::OnEnable() {
    // The empty list needs its own test, since all_of is true for no elements.
    if (textMeshProUIArray.empty() || !std::ranges::all_of(textMeshProUIArray, [](auto label) { return bool(label); }))
        Log::Error("CoinCounterOneOff: a label of {0} is not assigned.", Name());
}

void CoinCounterOneOff::SetCoinText(int64_t value) {
    StartRoutine(CountBy(value));
}

void CoinCounterOneOff::SetCounterCoinText() {
    if (textMeshProUIArray.empty()) {
        Log::Info("SetCounterCoinText: textMeshProUIArray is null or empty.");
        return;
    }
    if (useBonusScore)
        SetCoinText(BoardScene::ScoreKeeper().coinsGainedDuringLevel);
    if (useFinalScore)
        SetCoinText(WalletCoins());
    // The reward is granted before the count starts, so the coins do not depend on the animation
    // reaching its end.
    if (useLevelBonusScore)
        SetCoinText(GrantLevelReward());
}

void CoinCounterOneOff::ResetCounter() {
    // CountBy reads its base from here, so the next count starts at zero.
    valueInherit = 0;
    Effects::SetText(textMeshProUIArray, "+0000000");
}

std::string CoinCounterOneOff::FormatCoinText(int64_t value) const {
    std::string text = Format("{0:N0}", value);
    // The length is in characters, separators included: 1234 becomes "1,234" and then "001,234",
    // while a text of seven or more characters stays as it is.
    if (coinDisplayFormat == CoinDisplayFormat::WithLeadingZeros && text.size() < PaddedLength)
        text.insert(0, PaddedLength - text.size(), '0');
    return text;
}

Routine CoinCounterOneOff::CountBy(int64_t amount) {
    // Fixed for the whole count, because valueInherit changes with every step. From 100 with an
    // amount of 50, halfway shows 125 and the end 150. The saturating sum stops at the type's
    // limit instead of overflowing.
    const int64_t from = valueInherit;
    co_await Effects::Ramp(animationDuration, Timing::Scaled, [=, this](float fraction) {
        valueInherit = Lerp(from, SaturatingAdd(from, amount), fraction);
        Effects::SetText(textMeshProUIArray, FormatCoinText(valueInherit));
    });
    // Reached only by a count that has run its full length.
    onCountComplete.Invoke();
}
