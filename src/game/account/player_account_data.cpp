/*
 * Keeps the player's account in memory and writes it to the device's local copy. Property and
 * purchase setters pass the value to a storage object and then bump the version; credits and
 * spends go to the wallet, whose change callback does the bumping for them. `Init` registers that
 * callback, so wallet changes go unnoticed here until it has run. Currency events are sent after
 * the wallet has moved and carry the amount that really moved. Once-only payments are string
 * properties under a prefix, so they are kept with the other properties.
 */
#include "game/account/player_account_data.h"

#include "engine/data/serialise.h"
#include "game/account/currency_configs.h"
#include "game/account/device_saving.h"
#include "game/account/save_monitor.h"
#include "game/config/core_game_config.h"
#include "game/config/token_activator.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/objectives/player_objectives_data.h"
#include "game/store/activation_token_manager.h"
#include "game/store/store_listeners.h"
#include "game/tutorials/unlockables_database.h"
#include "services/device/storage.h"

#include <algorithm>
#include <span>

namespace Tarv {

namespace {

/// `prefix` and `key` as one name, written into `buffer` when it fits (else into `spill`), as unlock checks look such
/// names up many times a frame.
std::string_view JoinedName(std::span<char> buffer, std::string& spill, std::string_view prefix, std::string_view key) {
    // The view returned points into `buffer` or `spill`, so both must outlive its use, and a
    // second call with the same two may overwrite the first name.
    const size_t size = prefix.size() + key.size();
    // No terminator is written, so a name may fill the buffer exactly: with the 64 characters of
    // `CheckUnlock`, a name of 64 stays on the stack and one of 65 goes to `spill`.
    if (size > buffer.size())
        return spill.assign(prefix).append(key);
    std::ranges::copy(prefix, buffer.begin());
    std::ranges::copy(key, buffer.begin() + static_cast<ptrdiff_t>(prefix.size()));
    return {buffer.data(), size};
}

} // namespace

// Created with the account, because `Init` uses the pointer without a null check.
PlayerAccountData::PlayerAccountData() : Objectives(std::make_shared<PlayerObjectivesData>()) {}

PlayerAccountData::~PlayerAccountData() = default;

// Moves two counters: the base class's and the one that makes a save due. `OnWalletChanged` calls
// the base version alone for session currencies, so `cloudDataVersion` stands still for them.
void PlayerAccountData::IncrementVersion() {
    SingletonVersionedData::IncrementVersion();
    ++cloudDataVersion;
}

void PlayerAccountData::SetPlayerId(const std::string& id) {
    // Compared before the assignment below, which would make the two equal.
    const bool changed = playerId != id;
    playerId = id;
    // Runs for an unchanged id too. When the helper returns nothing, the list already held stays.
    if (auto ids = PlayerAccountPersistenceHelper::PersistAllTimePlayerIds(playerId))
        AllAccountIds = std::move(*ids);
    if (changed)
        IncrementVersion();
}

// Game properties

void PlayerAccountData::SetBool(std::string_view name, bool value) {
    if (GameProperties.SetBool(name, value)) {
        // Reached only when the storage reports a change. The value must be stored before the
        // recheck, since `CheckUnlock` reads its answer from these same properties.
        IncrementVersion();
        UnlockablesDatabase::RecheckAllUnlockables();
    }
}

void PlayerAccountData::SetInt(std::string_view name, int value) {
    if (GameProperties.SetInt(name, value)) {
        IncrementVersion();
        UnlockablesDatabase::RecheckAllUnlockables();
    }
}

void PlayerAccountData::SetLong(std::string_view name, int64_t value) {
    // Longs, floats and strings do not have the unlockables rechecked; `CheckUnlock` reads only a
    // bool. An unlock that came to depend on one of these types would not be noticed from here.
    if (GameProperties.SetLong(name, value))
        IncrementVersion();
}

void PlayerAccountData::SetFloat(std::string_view name, float value) {
    if (GameProperties.SetFloat(name, value))
        IncrementVersion();
}

void PlayerAccountData::SetString(std::string_view name, std::string value) {
    if (GameProperties.SetString(name, std::move(value)))
        IncrementVersion();
}

void PlayerAccountData::ResetProperty(std::string_view name) {
    if (GameProperties.ResetProperty(name))
        IncrementVersion();
}

void PlayerAccountData::CheatRemoveProperty(std::string_view name) {
    GameProperties.CheatRemoveProperty(name);
    // Bumps whether or not the property existed, unlike `ResetProperty`.
    IncrementVersion();
}

bool PlayerAccountData::TryGetBool(std::string_view name, bool defaultValue) const {
    return GameProperties.TryGetBool(name, defaultValue);
}

int PlayerAccountData::TryGetInt(std::string_view name, int defaultValue) const {
    return GameProperties.TryGetInt(name, defaultValue);
}

int64_t PlayerAccountData::TryGetLong(std::string_view name, int64_t defaultValue) const {
    return GameProperties.TryGetLong(name, defaultValue);
}

std::string PlayerAccountData::TryGetString(std::string_view name, std::string defaultValue) const {
    return GameProperties.TryGetString(name, std::move(defaultValue));
}

DateTime PlayerAccountData::TryGetDateTime(std::string_view name, DateTime defaultValue) const {
    // Dates are stored as longs in binary form. The default makes the same round trip, so a
    // missing property and a stored one take one path.
    return DateTime::FromBinary(TryGetLong(name, defaultValue.ToBinary()));
}

bool PlayerAccountData::PropertyExists(std::string_view name, PropertyType type) const {
    return GameProperties.HasProperty(name, type);
}

std::vector<std::string> PlayerAccountData::GetPropertyKeysStartingWith(std::string_view prefix) const {
    return GameProperties.GetPropertyKeysStartingWith(prefix);
}

bool PlayerAccountData::CheckUnlock(const std::string& unlockKey, const std::string&, std::string* logBuilder) {
    // Both live in this frame because the joined name is a view into one of them while `GetBool`
    // reads it.
    char buffer[64];
    std::string spill;
    const bool isUnlocked = GetBool(JoinedName(buffer, spill, UnlockablesDatabase::UnlockKeyPrefix, unlockKey));
    // `logBuilder` may be null, and it is written to only when the unlock is met.
    if (isUnlocked && logBuilder)
        *logBuilder += "Unlock condition met in gamesave : " + unlockKey;
    return isUnlocked;
}

// Purchases

int PlayerAccountData::TryGetIntPurchases(std::string_view name, int defaultValue) const {
    return Purchases.TryGetInt(name, defaultValue);
}

std::optional<int64_t> PlayerAccountData::GetPurchaseEpochTimestamp(std::string_view name) const {
    return Purchases.GetPropertyEpochTimestamp(name);
}

bool PlayerAccountData::IsPurchaseOlderThanEpoch(std::string_view name, int64_t cutoffEpochTime) const {
    return Purchases.IsPropertyOlderThanEpoch(name, cutoffEpochTime);
}

int PlayerAccountData::GetTotalPurchases() const {
    int total = 0;
    // Text that is no number counts as 0, and the sum stops at the limit of an int instead of
    // wrapping: records "3", "x" and "4" give 7.
    for (const TimestampedSerializedProperty& record : Purchases.GetProperties())
        total = SaturatingAdd(total, ParseInt(record.data).value_or(0));
    return total;
}

void PlayerAccountData::SetIntPurchases(std::string_view name, int value) {
    SetIntPurchasesWithTokenInfo(name, value, nullptr);
}

void PlayerAccountData::SetIntPurchasesWithToken(std::string_view name, int value, std::string_view activationToken) {
    if (activationToken.empty())
        return SetIntPurchases(name, value);
    // Kept in a local because the pointer found in it is read during the call below. A token that
    // is not active gives null, and the change is then dated like a plain purchase.
    const std::vector<TokenInfo> tokens = ActivationTokenManager::Instance().GetActiveTokens();
    SetIntPurchasesWithTokenInfo(
        name, value, FindFirst(tokens, [&](const TokenInfo& it) { return it.TokenName == activationToken; }));
}

void PlayerAccountData::SetIntPurchasesWithTokenInfo(std::string_view name, int value, const TokenInfo* tokenInfo) {
    // An `InstanceTime` of 0 or less counts as no start time, so the storage dates the change
    // itself.
    if (tokenInfo && tokenInfo->InstanceTime > 0)
        Purchases.SetIntWithCustomTimestamp(name, value, tokenInfo->InstanceTime);
    else
        Purchases.SetInt(name, value);
    // Bumps even when the count is the same as before, unlike the property setters.
    IncrementVersion();
}

void PlayerAccountData::CheatResetPurchaseHistory() {
    Purchases.Clear();
    IncrementVersion();
}

// Currencies

Task<> PlayerAccountData::AddToWallet(CurrencyName currency, int64_t amount, std::string metricsContext,
                                      std::string metricsAction, std::string batchId, bool allowNegative,
                                      MetricsFieldsPassthrough fields) {
    const auto registered = CurrencyManager::Instance().GetCurrency(currency);
    // Nothing is credited or announced for an unknown currency, yet the task completes normally:
    // the caller learns of it only from the logs.
    if (!registered) {
        DebugLogs::Add("Currency", "Error: Unable to add currency of type {0} because it is invalid. {1}",
                       currency.text, metricsContext);
        co_return Log::Error("Unable to add currency of type {0} because it is invalid", currency.text);
    }

    // What the wallet took, which a balance at its maximum or a refusal of the economy service makes less.
    const int64_t added = co_await wallet.Add(Wallet::Deposit(currency, amount), allowNegative, true);
    // Session currencies raise no event. For the others the balance is read after the await, so it
    // can include changes made while the credit was waiting.
    if (registered->Economy != EconomyType::LocalSession) {
        GlobalEvents::Instance().onCurrencyEvent.Invoke(
            {currency.text, added, metricsContext, metricsAction, wallet.Get(currency), fields, batchId});
    }
}

// The parameters are taken by value so that they live in the coroutine's frame across the awaits;
// a reference could dangle once the caller has moved on. Deposits are credited one after another,
// each with its own event, and an unknown currency does not stop the rest.
Task<> PlayerAccountData::AddToWallet(Wallet credit, std::string metricsContext, std::string metricsAction,
                                      std::string batchId, bool allowNegative, MetricsFieldsPassthrough fields) {
    for (const Wallet::Deposit& part : credit.Deposits)
        co_await AddToWallet(part.Type, part.Amount, metricsContext, metricsAction, batchId, allowNegative, fields);
}

// Does not tell the caller whether the full cost was taken, so code that must not sell for less
// asks `CanAfford` first.
void PlayerAccountData::Spend(const CurrencyName& currency, int64_t amount, const std::string& metricsContext,
                              const std::string& metricsAction, const std::string& batchId,
                              const MetricsFieldsPassthrough& fields) {
    const auto registered = CurrencyManager::Instance().GetCurrency(currency);
    if (!registered)
        return Log::Error("Unable to spend currency of type {0} because it is invalid", currency.text);

    // The wallet takes no more than it holds, and that is what is announced.
    const int64_t before = wallet.Get(currency);
    // Must come after `before` is read. A balance that goes from 50 to 20 announces 20 - 50 = -30,
    // so spends are negative where credits are positive.
    wallet.Spend(Wallet::Deposit(currency, amount));
    if (registered->Economy != EconomyType::LocalSession) {
        GlobalEvents::Instance().onCurrencyEvent.Invoke(
            {currency.text, SaturatingSubtract(wallet.Get(currency), before), metricsContext, metricsAction,
             wallet.Get(currency), fields, batchId});
    }
}

void PlayerAccountData::Spend(const Wallet::Deposit& cost, const std::string& metricsContext,
                              const std::string& metricsAction, const std::string& batchId,
                              const MetricsFieldsPassthrough& fields) {
    Spend(cost.Type, cost.Amount, metricsContext, metricsAction, batchId, fields);
}

void PlayerAccountData::Spend(const Wallet& cost, const std::string& metricsContext, const std::string& metricsAction,
                              const std::string& batchId, const MetricsFieldsPassthrough& fields) {
    // Loops over a copy, because each spend changes the wallet, and `cost` is a reference whose
    // deposits could change under the loop.
    for (const Wallet::Deposit& part : std::vector(cost.Deposits))
        Spend(part, metricsContext, metricsAction, batchId, fields);
}

// Once-only payments

bool PlayerAccountData::WasPaidOnce(std::string_view onceKey) const {
    // The type must match what `NotePaidOnce` writes with `SetString`. The key "levelup:12" is
    // looked up as "paid-once:levelup:12".
    return GameProperties.HasProperty(Format("{0}{1}", PaidOncePrefix, onceKey), PropertyType::String);
}

// Has three outcomes: none when the key was not paid, the noted amount, or an empty wallet when
// the note cannot be read. Callers must not take an empty wallet to mean unpaid.
std::optional<Wallet> PlayerAccountData::PaidOnce(std::string_view onceKey) const {
    const std::string name = Format("{0}{1}", PaidOncePrefix, onceKey);
    if (!GameProperties.HasProperty(name, PropertyType::String))
        return std::nullopt;
    try {
        return FromJsonText<Wallet>(GameProperties.GetString(name));
    } catch (const std::exception& error) {
        Log::Warning("The once-only payment {0} holds no readable amount ({1})", onceKey, error.what());
        return Wallet();
    }
}

bool PlayerAccountData::NotePaidOnce(std::string_view onceKey, const Wallet& paid) {
    // Empty keys would all share the bare prefix as their name, so the first payment would block
    // every later one.
    if (onceKey.empty())
        throw std::invalid_argument("A once-only payment needs a key");
    if (WasPaidOnce(onceKey)) {
        Log::Info("The once-only payment {0} was made already; it pays nothing again", onceKey);
        return false;
    }
    // The amount is kept as JSON, which `PaidOnce` parses back. `SetString` also bumps the
    // version, so the note itself makes a save due.
    SetString(Format("{0}{1}", PaidOncePrefix, onceKey), ToJsonText(paid));
    return true;
}

Task<bool> PlayerAccountData::PayOnce(std::string onceKey, Wallet award, std::string metricsContext,
                                      std::string metricsAction) {
    // The key is noted in the frame that starts the payment, so that no save holds one without the other's start.
    if (!NotePaidOnce(onceKey, award))
        co_return false;
    // `award` is moved only here, after the note has been made from it. A second call for the same
    // key while this one waits finds the note and returns false.
    co_await AddToWallet(std::move(award), std::move(metricsContext), std::move(metricsAction));
    co_return true;
}

void PlayerAccountData::AnnounceWrittenBalance(const CurrencyName& currency, int64_t before,
                                               const std::string& metricsContext,
                                               const std::string& metricsAction) const {
    const auto registered = CurrencyManager::Instance().GetCurrency(currency);
    const int64_t after = wallet.Get(currency);
    // The caller must have read `before` ahead of its write. Going from 200 to 500 announces 300;
    // an equal balance, an unknown currency or a session currency announces nothing.
    if (registered && registered->Economy != EconomyType::LocalSession && after != before) {
        GlobalEvents::Instance().onCurrencyEvent.Invoke(
            {currency.text, SaturatingSubtract(after, before), metricsContext, metricsAction, after});
    }
}

void PlayerAccountData::OnWalletChanged(Wallet::WalletChangeType changeType, const Wallet::Deposit& delta) {
    // The base class is named outright to bypass the override, which would also move
    // `cloudDataVersion`.
    if (delta.Economy() == EconomyType::LocalSession)
        SingletonVersionedData::IncrementVersion(); // The interface shows it, but it is never saved.
    else
        IncrementVersion();
    // Runs after the bump, so the game's reaction already sees the new version.
    GameOnWalletChanged(changeType, delta);
}

// Life of the account

void PlayerAccountData::Init() {
    try {
        UpdateChargerTier();
        // Removed before it is added, so that a repeated `Init`, as from `ResetPlayer`, leaves one
        // subscription. With two, each wallet change would be handled twice.
        wallet.OnWalletChanged.RemoveAll(this);
        wallet.OnWalletChanged.Add(this, &PlayerAccountData::OnWalletChanged);
        if (Chargers.Init())
            IncrementVersion();
        StoreListeners::OnPlayerInit();
        Objectives->OnPlayerDataLoaded();
        // Set last: if a step above throws during the first `Init`, it stays false and `Update`
        // leaves the chargers alone.
        Initialized = true;
    } catch (const std::exception& error) {
        // The exception ends here and becomes an event, so callers such as `ResetPlayer` carry on
        // after a failed start.
        Log::Error("PlayerData GameInit failed. {0}", error.what());
        GlobalEvents::Instance().onInitializationError.Invoke("PlayerDataInitGame_Failed", error.what());
    }
}

Task<> PlayerAccountData::ResetPlayer() {
    // Comes first so that the wallet callback is in place when the starting currencies are
    // granted; otherwise those grants would not bump the version.
    Init();
    SaveMonitor::NewAccountResetSessionTime();
    // The grant is awaited before the wallet is copied below, so that the copy includes the
    // starting currencies. Without a config the copy is still taken, of the wallet as it stands.
    if (CoreGameConfig::Exists())
        co_await CoreGameConfig::Instance()->Currencies.Current()->InitCurrencies(*this);
    else
        Log::Error("CoreGameConfig is null");
    // What a save that meets another place's first wallet carries over it is what this place did since.
    if (!cloudWalletRead)
        newAccountWallet = ToJsonText(CloudWallet::From(wallet));
}

void PlayerAccountData::DoDeveloperDetection() {
    if (!CoreGameConfig::Exists() || !CoreGameConfig::Instance()->Currencies.Current())
        return Log::Error("CoreGameConfig is not loaded when doing developer test.");
    if (CoreGameConfig::Instance()->Currencies.Current()->IsCheater(*this)) {
        Log::Info("Currency is over debug threshold.  Marking account as developer.");
        // Only ever sets the mark: a balance that later falls below the threshold does not clear
        // it here.
        SetIsDeveloper(true);
    }
}

void PlayerAccountData::Update() {
    // Bumps only when the chargers report a change, as a bump on every step would keep a save due
    // all the time.
    if (Initialized && Chargers.Update(*this))
        IncrementVersion();
}

void PlayerAccountData::Dispose() {
    // The database holds this object as an unlock checker, so it has to be taken out before the
    // account is destroyed.
    UnlockablesDatabase::UnregisterUnlockChecker(this);
}

void PlayerAccountData::Save() {
    // Returns before `done` exists, so a skipped request does not clear the flag of the save that
    // is running.
    if (isSaving)
        return Log::Warning("Save operation already in progress. Skipping current save request.");
    isSaving = true;
    // Clears the flag on each way out from here, exceptions included; a flag left set would block
    // later saves.
    const Finally done([this] { isSaving = false; });

    try {
        FieldList fields;
        // Names and values are paired by position, so a new field goes at the same place in both
        // lists. The names are those of the file and can differ from the members, as `_objectives`
        // does from `Objectives`.
        fields.Add("_cloudDataVersion, wallet, playerId, Name, facebookLinked, facebookUserId, FbRewardsGrantDate, "
                   "inviteLink, AllAccountIds, GameProperties, Purchases, Chargers, _objectives, Initialized",
                   cloudDataVersion, wallet, playerId, Name, facebookLinked, facebookUserId, FbRewardsGrantDate,
                   inviteLink, AllAccountIds, GameProperties, Purchases, Chargers, Objectives, Initialized);
        // The whole text is built before the write begins, so an error while serialising leaves
        // the earlier file untouched.
        Services::Files().WriteNow(LocalCopyFilename, JsonWriter(JsonForm::Fields).WriteFields(fields).Dump());
        DebugLogs::Add("Session", "Player data saved successfully.");
    } catch (const std::exception& error) {
        Log::Error("Error saving player data: {0}", error.what());
        // A failed save does not reach the caller; it is logged and noted here.
        DeviceSaving::NoteFailure(LocalCopyFilename, error);
    }
}

bool PlayerAccountData::IsValidNamespace(std::string_view namespaceToCheck) {
    // Matches prefixes without regard to case and asks for no separator after them: "tarv.store"
    // and "TarvTools" both pass, "MyTarv" does not.
    return namespaceToCheck.empty() || StartsWithIgnoreCase(namespaceToCheck, "Tarv") ||
           StartsWithIgnoreCase(namespaceToCheck, "Velvorn.Game.Common");
}

} // namespace Tarv
