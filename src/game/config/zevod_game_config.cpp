/*
 * Connects the game's root configuration to the framework and answers questions that draw on its
 * sections. On initialization the singleton registers as a token activator, hooks the card pack
 * events and installs the handler for remote values. Accessors read the value in force and fall
 * back to zero, nothing or a fixed number when a section has none.
 */
#include "game/config/zevod_game_config.h"

#include "game/account/award_visuals.h"
#include "game/cards/card_pack_config.h"
#include "game/config/config_registration.h"
#include "game/core/auto_load.h"
#include "game/core/global_events.h"
#include "game/events/event_schedule.h"
#include "game/online/remote_config.h"
#include "game/store/activation_token_manager.h"

using namespace Tarv;

namespace Velvorn::Game::Common {

AUTO_LOAD_SINGLETON(ZevodGameConfig, 1);
REGISTER_CONFIG_TYPE(SlotReelSpinsConfig);

ZevodGameConfig::ZevodGameConfig() = default;
ZevodGameConfig::~ZevodGameConfig() = default;

ConfigValue<BQY::ZevodGameConfigCommon> ZevodGameConfig::Common() {
    // The check lets callers ask before the asset is loaded and get a missing value.
    return Exists() ? Instance()->CommonSettings.Current() : ConfigValue<BQY::ZevodGameConfigCommon>();
}

float ZevodGameConfig::SecondToLastSlotReelSpinDurationModifier() const {
    const auto spins = SlotReelSpins.Current();
    return spins ? spins->SecondToLastSlotReelSpinDurationModifier : 0;
}

float ZevodGameConfig::FinalSlotReelSpinDurationModifier() const {
    const auto spins = SlotReelSpins.Current();
    return spins ? spins->FinalSlotReelSpinDurationModifier : 0;
}

// In a round of five machines the fifth is 1 from the end and the fourth is 2; the first three get
// no delay.
float ZevodGameConfig::GetSlotMachineAnticipationDelay(int slotIndexFromEnd) const {
    switch (slotIndexFromEnd) {
    case 1: return FinalSlotReelSpinDurationModifier();
    case 2: return SecondToLastSlotReelSpinDurationModifier();
    default: return 0;
    }
}

std::vector<TokenInfo> ZevodGameConfig::GetActiveTokens() {
    // The calculation runs only when the cache holds no value for this tick.
    return activeTokensCache.GetCachedValue([this] { return CalculateActiveTokens(); });
}

std::vector<TokenInfo> ZevodGameConfig::CalculateActiveTokens() const {
    std::vector<TokenInfo> tokens;
    const auto addTokensOf = [&](const auto& section) {
        // A schedule with no value in force adds nothing. The tokens are appended in the order of
        // the calls below, without removing duplicates.
        if (const auto schedule = section.Current())
            AppendAll(tokens, schedule->GetActiveTokens());
    };
    addTokensOf(SlotsCollectEvent);
    addTokensOf(CompetitiveEvent);
    addTokensOf(ShieldRushEvent);
    addTokensOf(MinigameEvent);
    return tokens;
}

void ZevodGameConfig::OnSingletonInitialize() {
    ActivationTokenManager::Instance().RegisterActivator(this);
    InitializeCardPackBridge();
    // The game's own sections take the remote values that the framework's configuration does not.
    RemoteConfig::Instance().GameApplyRemoteConfig = [](const std::string& key, const std::string& json) {
        // Looks the instance up on each call rather than capturing it, so a remote value that
        // arrives while no configuration exists is simply reported as not applied.
        return ZevodGameConfig::Exists() && ZevodGameConfig::Instance()->ApplyRemoteConfig(key, json);
    };
}

void ZevodGameConfig::InitializeCardPackBridge() {
    // The handler reads this object's CardPackConfig, so it captures the instance; the one for
    // currency keys is static and needs none.
    GlobalEvents::OnGetPackSizeFromCurrency.Add(
        this, [this](const std::string& currencyType) { return GetPackSizeFromCurrency(currencyType); });
    GlobalEvents::OnGetCurrencyKeyFromAwardVisual.Add(this, &GetCurrencyKeyFromAwardVisual);
    Log::Info("[ZevodGameConfig] Card pack bridge initialized - connected to GlobalEvents.OnGetPackSizeFromCurrency "
              "and OnGetCurrencyKeyFromAwardVisual");
}

std::optional<int> ZevodGameConfig::GetPackSizeFromCurrency(const std::string& currencyType) const {
    // Tested first so that an ordinary currency gives an empty result and never reaches the
    // fallback sizes.
    if (!BQY::PackCurrencyExtensions::IsPackCurrency(currencyType))
        return std::nullopt;
    if (const auto packs = CardPackConfig.Current()) {
        const int count = packs->GetCardCountForCurrency(currencyType);
        Log::Info("[ZevodGameConfig] Pack size for {0}: {1}", currencyType, count);
        return count;
    }
    Log::Warning("[ZevodGameConfig] No CardPackConfig available, using fallback for {0}", currencyType);
    // Without a configuration, RarePack holds 8 cards, NormalPack 4 and any other pack currency 2.
    return currencyType == "RarePack" ? 8 : currencyType == "NormalPack" ? 4 : 2;
}

std::string ZevodGameConfig::GetCurrencyKeyFromAwardVisual(const AwardVisual& awardVisual) {
    // Only warns; the empty key is still returned, so callers have to expect it.
    if (awardVisual.CurrencyKey.empty())
        Log::Warning("[ZevodGameConfig] No CurrencyKey available in AwardVisual for title: {0}", awardVisual.TitleText);
    return awardVisual.CurrencyKey;
}

} // namespace Velvorn::Game::Common
