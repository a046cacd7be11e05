// What this game keeps in the account.

#include "game/account/player_account_data.h"
#include "game/casino/player_account_levels.h"
#include "game/config/common_settings.h"
#include "game/config/zevod_game_config.h"
#include "game/events/event_manager.h"
#include "game/store/store_databases.h"

namespace Tarv {
namespace {

using BQY::GameCurrencies;
using BQY::PlayerAccountLevels;

// These keys name saved values. Changing one makes the values stored under the old name
// unreachable. The level index is part of the key, so level 7 keeps its stars under "lev_stars_7".
constexpr std::string_view StarsKeyFormat = "lev_stars_{0}";
constexpr std::string_view ScoreKeyFormat = "lev_score_{0}";
constexpr std::string_view SpinCountKey = "spin_count_lifetime";
constexpr std::string_view MatchesCountKey = "player_input_matches_count";
constexpr std::string_view ForcedPayoutKey = "forced_payout_type";
constexpr std::string_view RaidChanceKey = "raid_minigame_success_chance";
constexpr int FirstRaidChance = 100; // Percent.
constexpr int LaterRaidChance = 20;

// Formats the message first and passes the finished text on as an argument, so braces in it are
// not read as placeholders again.
template <class... Arguments>
void LogBombarda(std::string_view format, const Arguments&... arguments) {
    Log::Info("💥 PlayerAccountData.SetBombardaBarProgress() - {0}", Format(format, arguments...));
}

} // namespace

void PlayerAccountData::GameInit() {
    EventManager::Instance().DoRolloverTest(true);
}

// Gains in PlayerXP are added to the cumulative currency too, while removals and other kinds of
// change are not. Adding 50 raises both by 50; taking 50 away later leaves the cumulative amount
// as it was. A PlayerLevel change of whatever kind refreshes the charger tier.
void PlayerAccountData::GameOnWalletChanged(Wallet::WalletChangeType changeType, const Wallet::Deposit& delta) {
    if (delta.Type == "PlayerXP" && changeType == Wallet::WalletChangeType::Add && delta.Amount > 0)
        wallet.Add(Wallet::Deposit(GameCurrencies::PlayerCommulativeXP, delta.Amount), true, false);
    else if (delta.Type == "PlayerLevel")
        UpdateChargerTier();
}

// Without current level data the chargers keep the tier they have.
void PlayerAccountData::UpdateChargerTier() {
    if (const auto levels = PlayerAccountLevels::Current())
        Chargers.SetCurrentTier(levels->GetCurrentChargerTier());
}

int64_t PlayerAccountData::GetPlayerLevel() const {
    // Asked every frame by the unlocks: the currencies are declared before the game starts, so the name is found once.
    static const CurrencyName PlayerLevel = GameCurrencies::PlayerLevel;
    return wallet.Get(PlayerLevel);
}

int64_t PlayerAccountData::GetPlayerXP() const {
    return wallet.Get(GameCurrencies::PlayerXP);
}

int64_t PlayerAccountData::GetPlayerCommulativeXP() const {
    return wallet.Get(GameCurrencies::PlayerCommulativeXP);
}

// Needs the level data to be present: unlike UpdateChargerTier, it uses Current() without a null
// check.
int PlayerAccountData::GetNextLevelRequirement() const {
    return PlayerAccountLevels::Current()->GetNextLevelRequirement(GetPlayerLevel());
}

// Levels start at 1 and both experience amounts at 0. The version is raised last, once all the
// values are in place.
void PlayerAccountData::ResetPlayerLevelAndExperience() {
    wallet.Replace(GameCurrencies::PlayerLevel, 1);
    wallet.Replace(GameCurrencies::PlayerXP, 0);
    wallet.Replace(GameCurrencies::PlayerCommulativeXP, 0);
    SetInt("SavedLevelScrollIndex", 0);
    IncrementVersion();
}

int PlayerAccountData::GetLevelStars(int levelIndex) const {
    return GetInt(Format(StarsKeyFormat, levelIndex));
}

// Keeps the best result: with 3 stars stored, a call with 2 or 3 writes nothing.
void PlayerAccountData::SetLevelStars(int levelIndex, int stars) {
    if (stars > GetLevelStars(levelIndex))
        SetInt(Format(StarsKeyFormat, levelIndex), stars);
}

int PlayerAccountData::GetLevelScore(int levelIndex) const {
    return GetInt(Format(ScoreKeyFormat, levelIndex));
}

// Follows the same rule as SetLevelStars, so a lower or equal score leaves the stored one
// untouched.
void PlayerAccountData::SetLevelScore(int levelIndex, int score) {
    if (score > GetLevelScore(levelIndex))
        SetInt(Format(ScoreKeyFormat, levelIndex), score);
}

int PlayerAccountData::GetSpinCount() const {
    return GetInt(SpinCountKey);
}

// Overwrites the stored count, even with a lower one, unlike the stars and scores above.
void PlayerAccountData::SetSpinCount(int spinCount) {
    SetInt(SpinCountKey, spinCount);
}

// Reads storage again just when CloudDataVersion differs from the version the cached count was
// taken at. A change to the stored count that leaves the version alone would not be seen here.
int PlayerAccountData::GetPlayerInputMatchesCount() const {
    if (_cachedPlayerInputMatchesCountVersion != CloudDataVersion()) {
        _cachedPlayerInputMatchesCount = GetInt(MatchesCountKey);
        _cachedPlayerInputMatchesCountVersion = CloudDataVersion();
    }
    return _cachedPlayerInputMatchesCount;
}

void PlayerAccountData::SetPlayerInputMatchesCount(int count) {
    SetInt(MatchesCountKey, count);
    _cachedPlayerInputMatchesCount = count;
    // Asked for after SetInt, so that if the write moves the version, the cache is tagged with the
    // new one and stays valid.
    _cachedPlayerInputMatchesCountVersion = CloudDataVersion();
}

std::string PlayerAccountData::GetForcedPayoutType() const {
    return GetString(ForcedPayoutKey);
}

void PlayerAccountData::SetForcedPayoutType(std::string payoutType) {
    SetString(ForcedPayoutKey, std::move(payoutType));
}

// Stores the value clamped to the range from 0 to the configured BombardaActivationValue. If that
// were 50, then 70 would be saved as 50, -3 as 0, and 50 itself unchanged.
void PlayerAccountData::SetBombardaBarProgress(int value) {
    LogBombarda("Called with value: {0}, current value: {1}", value, GetBombardaBarProgress());
    const int full = Velvorn::Game::Common::ZevodGameConfig::Common()->BombardaActivationValue;
    if (value < 0) {
        LogBombarda("Value {0} is negative, clamping to 0", value);
        value = 0;
    } else if (value > full) {
        LogBombarda("Value {0} exceeds activation value {1}, clamping", value, full);
        value = full;
    }
    LogBombarda("About to call SetInt with key: {0}, value: {1}", BombardaBarProgressKey, value);
    SetInt(BombardaBarProgressKey, value);
    LogBombarda("After SetInt, new value is: {0}", GetBombardaBarProgress());
}

// Returns 100 as long as nothing is stored under the key. After UpdateRaidMinigameSuccessChance
// has run, the stored 20 is returned instead.
int PlayerAccountData::GetRaidMinigameSuccessChance() const {
    return TryGetInt(RaidChanceKey, FirstRaidChance);
}

void PlayerAccountData::UpdateRaidMinigameSuccessChance() {
    SetInt(RaidChanceKey, LaterRaidChance);
}

// The wallet holds 64-bit amounts, so the count is first limited to what an int can hold. The
// result never drops below 0: 3 shields with 5 used give -2, which is returned as 0.
int PlayerAccountData::GetAvailableShieldsForSocialAttacks() const {
    const int shields = Saturate<int>(wallet.Get(GameCurrencies::Shields));
    return std::max(SaturatingSubtract(shields, GetShieldsUsedInSocialAttacks()), 0);
}

// Falls back to the current time, so an account with no saved date counts as created at the moment
// of the call.
DateTime PlayerAccountData::AccountCreatedAt() const {
    return TryGetDateTime(AccountCreatedAtKey, Clock::UtcNow());
}

std::shared_ptr<StoreSubscriptionElement> PlayerAccountData::GetVIPSubscription() const {
    return StoreSubscriptionDatabase::GetSubscription(VIPSubscriptionKey);
}

// Active means that the subscription was found, has started and has not expired. The null check
// comes first because the lookup can come back empty.
bool PlayerAccountData::IsVIPSubscriptionActive() const {
    const auto subscription = GetVIPSubscription();
    return subscription && subscription->HasSubscriptionStarted() && !subscription->HasExpired();
}

void PlayerAccountData::ClearVIPSubscription() {
    Log::Error("PlayerAccountData.ClearVIPSubscription() - Called");
    if (const auto subscription = GetVIPSubscription()) {
        Log::Error("PlayerAccountData.ClearVIPSubscription() - Subscription found, clearing");
        subscription->ClearSubscription();
    }
}

} // namespace Tarv
