/*
 * Keeps the vault heist's settings within usable bounds, steps its tutorial, and stores, shows and
 * applies the loot cap. The tutorial step and the cap live in the player's account, while the
 * forced bag value and shield flag live in the config and follow from the step. DrawNewCap writes
 * the cap; UpdateText and Clamp both read it through CurrentMaxValue, so the label and the limit
 * come from the same number.
 */
#include "game/minigames/vault_heist_config.h"

#include "engine/scene/register.h"
#include "engine/scene/scenes.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/config/config_registration.h"
#include "game/config/zevod_game_config.h"
#include "game/hub/game_manager.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Tarv {

REGISTER_CONFIG_TYPE(VaultHeistConfig);

namespace {

void Order(Vector2& range) {
    if (range.x > range.y)
        std::swap(range.x, range.y);
}

} // namespace

// A bag range given as 5,000 to 1,000 becomes 1,000 to 5,000. The draw limits are ordered
// likewise, since DrawNewCap passes them to Random::Range as low and high.
void VaultHeistConfig::Initialize() {
    if (startingAttempts < 1) {
        Log::Warning("VaultHeistConfig: startingAttempts {0} counts as 1", startingAttempts);
        startingAttempts = 1;
    }
    for (Vector2* range : {&lowestBag, &middleBag, &highestBag})
        Order(*range);
    if (maxValueDrawLow > maxValueDrawHigh)
        std::swap(maxValueDrawLow, maxValueDrawHigh);
}

namespace {

std::shared_ptr<const VaultHeistConfig> CurrentConfig() {
    using Velvorn::Game::Common::ZevodGameConfig;
    // Null until the game config exists; callers then fall back on built-in defaults.
    return ZevodGameConfig::Exists() ? ZevodGameConfig::Instance()->VaultHeist.Current().Shared() : nullptr;
}

} // namespace

int64_t VaultHeistConfig::CurrentMaxValue() {
    const auto config = CurrentConfig();
    return PlayerAccountData::Instance().TryGetInt(PlayerAccountData::VaultHeistMaxValueKey,
                                                   config ? config->maxValueStart
                                                          : PlayerAccountData::InitialVaultHeistMaxValue);
}

int VaultHeistConfig::TutorialStep() {
    return PlayerAccountData::Instance().TryGetInt(TutorialStepKey, 0);
}

void VaultHeistConfig::SetTutorialStep(int step) {
    PlayerAccountData::Instance().SetInt(TutorialStepKey, step);
}

void VaultHeistConfig::ResetState() {
    Earned = 0;
    wasShieldBroken = false;
    inputLocked = false;
    OverrideCoinValue = 0;
    ForceShieldSelection = false;
}

// Step 0 forces a bag value alone, step 1 a value and the shield; at any other step nothing is
// forced.
void VaultHeistConfig::CheckTutorialForceShieldSelection() {
    switch (TutorialStep()) {
    case 0:
        OverrideCoinValue = tutorialStep0CoinValue;
        ForceShieldSelection = false;
        break;
    case 1:
        OverrideCoinValue = tutorialStep1CoinValue;
        ForceShieldSelection = true;
        break;
    default:
        OverrideCoinValue = 0;
        ForceShieldSelection = false;
        break;
    }
}

void VaultHeistConfig::ResetCoinOverrideValue() {
    // Steps 0 to 2 keep what is forced; clearing starts at step 3.
    if (TutorialStep() > LastTutorialStep) {
        OverrideCoinValue = 0;
        ForceShieldSelection = false;
    }
}

void VaultHeistConfig::ResetTutorialSequence() {
    SetTutorialStep(TutorialStep() + 1);
    ForceShieldSelection = false;
    OverrideCoinValue = 0;
}

} // namespace Tarv

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(TextSetterVaultHeistMaxClamp);
REGISTER_CALLABLE(TextSetterVaultHeistMaxClamp, UpdateText);
REGISTER_CALLABLE(TextSetterVaultHeistMaxClamp, GenerateNewValue);

using Tarv::PlayerAccountData;

void TextSetterVaultHeistMaxClamp::OnEnable() {
    if (!textComponent)
        textComponent = GetComponent<Label>();
    // The callback may run after this component is gone, so it holds a Ref and tests it.
    GameManagerVavuzZevod3::WhenReady([self = Ref<TextSetterVaultHeistMaxClamp>(this)] {
        if (self)
            self->UpdateText();
    });
}

void TextSetterVaultHeistMaxClamp::UpdateText() {
    if (!textComponent)
        return;
    const int64_t cap = Tarv::VaultHeistConfig::CurrentMaxValue();
    // The win multiplies the loot by the bet: above 1 the cap says so.
    const int bet = VavuzScoreKeeper::Exists() ? VavuzScoreKeeper::Instance()->betMultiplier : 1;
    // A cap of 1,000,000 at bet 3 reads "1,000,000 x3".
    textComponent->SetText(Format("{0:N0}", cap < 0 ? -cap : cap) + (bet > 1 ? Format(" x{0}", bet) : ""));
}

void TextSetterVaultHeistMaxClamp::GenerateNewValue() {
    DrawNewCap();
    UpdateText();
}

void TextSetterVaultHeistMaxClamp::DrawNewCap() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const auto config = Tarv::CurrentConfig();
    const int64_t start = config ? config->maxValueStart : PlayerAccountData::InitialVaultHeistMaxValue;
    const int draw = config ? Random::Range(config->maxValueDrawLow, config->maxValueDrawHigh + 1)
                            : Random::Range(MinValue, MaxValue + 1);
    const int64_t step = config ? config->maxValueDrawStep : Multiplier;
    // With the defaults a draw of 120 gives 120 * 10,000 = 1,200,000. Before the raid tutorial is
    // done the candidate is the start itself. The product is taken in 64 bits, and Saturate holds
    // what is stored to the 32-bit range.
    const int64_t candidate = account.GetBool("ftue-raid-minigame-completed") ? int64_t{draw} * step : start;
    account.SetVaultHeistMaxValue(Saturate<int32_t>(std::max(start, candidate)));
}

void TextSetterVaultHeistMaxClamp::GenerateNewValueEverywhere() {
    const auto setters = Engine::Scenes::FindComponents<TextSetterVaultHeistMaxClamp>(Include::Inactive);
    if (setters.empty()) {
        // Nothing on show: the next heist still gets its new cap.
        return DrawNewCap();
    }
    for (const Ref<TextSetterVaultHeistMaxClamp>& setter : setters)
        if (setter)
            setter->GenerateNewValue();
}

int64_t TextSetterVaultHeistMaxClamp::Clamp(int64_t amount) {
    const int64_t cap = Tarv::VaultHeistConfig::CurrentMaxValue();
    // With a cap of 1,000,000, an amount of 1,200,000 becomes 1,000,000.
    return cap >= 1 ? std::min(amount, cap) : amount;
}

} // namespace Velvorn::Game::Common
