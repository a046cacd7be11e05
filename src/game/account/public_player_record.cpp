/*
 * Publishes the signed-in player's public record to cloud save when one of five watched values
 * differs from what was last published. A save takes one snapshot of those values, compares it
 * with the lastSaved fields, builds the JSON from it and a few values looked up on the spot, and
 * sends that. The fields take over the snapshot only once the send has succeeded. MarkUpToDate
 * sets the same fields without sending, so a call to it makes the account's present state count as
 * published.
 */
#include "game/account/public_player_record.h"

#include "engine/data/serialise.h"
#include "game/account/player_account_data.h"
#include "game/casino/casino_database.h"
#include "game/core/debug_logs.h"
#include "game/online/server_time.h"
#include "game/online/service_retry_handler.h"
#include "game/social/avatar_manager.h"
#include "services/cloud/authentication.h"
#include "services/cloud/cloud_save.h"

namespace Tarv {

using Services::SignIn;

// Without a casino database, or while it names no casino, a fixed name stands in, so the published
// field is never empty.
static std::string LatestCasino() {
    using BQY::CasinoDatabase;
    const std::string name = CasinoDatabase::Exists() ? CasinoDatabase::Instance()->FarthestUnlockedCasino() : "";
    return name.empty() ? "Davo Doved" : name;
}

std::string PublicPlayerRecord::StatusForXp(int64_t lifetimeXp) {
    static constexpr std::array Tiers = {"Bronze", "Silver", "Gold", "Platinum", "Diamond"};
    static constexpr int XpPerTier = 48;
    // Whole division picks the tier and the clamp keeps the index inside the table: 47 XP gives 0,
    // Bronze; 48 gives 1, Silver; 192 gives 4, Diamond, and so does anything above. A negative
    // total ends at Bronze.
    return Tiers[std::clamp<int64_t>(lifetimeXp / XpPerTier, 0, Tiers.size() - 1)];
}

/// The record holds 32-bit numbers; a balance beyond them fails the save rather than publish a wrong value.
static int CheckedInt(int64_t amount, std::string_view what) {
    // Both ends of the range pass: 2147483647 is returned as it is, 2147483648 throws. The message
    // names the value, since the caller logs only the text of the exception.
    if (amount < INT32_MIN || amount > INT32_MAX)
        throw std::overflow_error(Format("{0} {1} does not fit the public record.", what, amount));
    return static_cast<int>(amount);
}

// Checked throws for a number beyond 32 bits and suits a snapshot that will be published.
// Saturated pins it to the nearest limit, for callers that only compare or log.
PublicPlayerRecord::Watched PublicPlayerRecord::Watched::Now(Numbers numbers) {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    const auto toInt = [numbers](int64_t amount, std::string_view what) {
        return numbers == Numbers::Checked ? CheckedInt(amount, what) : Saturate<int>(amount);
    };
    // The values fill the struct by position, so their order must stay that of the fields of
    // Watched.
    return {toInt(account.GetPlayerCommulativeXP(), "XP"), SignIn().PlayerName(),
            toInt(account.wallet.Get(BQY::GameCurrencies::Shields), "Shields"), account.GetShieldsUsedInSocialAttacks(),
            account.HasCompletedFtueFirstCasino()};
}

void PublicPlayerRecord::MarkUpToDate() {
    // Only a baseline: a number too large to publish fails the save that would publish it, not the login.
    const Watched now = Watched::Now(Watched::Numbers::Saturated);
    lastSavedXp = now.xp;
    lastSavedPlayerName = now.playerName;
    lastSavedShieldCount = now.shieldCount;
    lastSavedShieldsUsedInSocialAttacks = now.shieldsUsedInSocialAttacks;
    lastSavedFtueCompleted = now.ftueCompleted;
}

// All five must match. The casino, avatar and wallet text are not compared: a change in one of
// them alone starts no save and goes out with the next one that a watched value causes.
bool PublicPlayerRecord::IsPublished(const Watched& current) const {
    return current.xp == lastSavedXp && current.playerName == lastSavedPlayerName &&
           current.shieldCount == lastSavedShieldCount &&
           current.shieldsUsedInSocialAttacks == lastSavedShieldsUsedInSocialAttacks &&
           current.ftueCompleted == lastSavedFtueCompleted;
}

// Moves the caller's step along as it works, so that when something here throws, the caller's
// handler can log the stage it had reached. The view may outlive this call because each step is a
// literal.
Json PublicPlayerRecord::Build(const Watched& current, std::string_view& step) {
    step = "Calculating casino status tier";
    const std::string status = StatusForXp(current.xp);
    step = "Getting latest casino information";
    const std::string casino = LatestCasino();

    step = "Getting avatar information";
    const std::string playerId = SignIn().PlayerId();
    AvatarCacheEntry avatar;
    if (AvatarManager::Exists())
        avatar = AvatarManager::Instance().GetCacheEntry(playerId).value_or(avatar);

    step = "Getting shield and FTUE information";
    std::string wallet;
    bool ftueCompleted = false;
    // An error here is logged and the save goes on, with an empty wallet text.
    try {
        wallet = ToJsonText(CloudWallet::From(PlayerAccountData::Instance().wallet));
        ftueCompleted = PlayerAccountData::Instance().HasCompletedFtueFirstCasino();
    } catch (const std::exception& error) {
        DebugLogs::AddError("Save", "Error getting shield/FTUE data for public save: {0}", error.what());
        wallet.clear();
    }

    step = "Building public data dictionary";
    DebugLogs::Add("Save",
                   "SavePublicData starting - PlayerName: {0}, PlayerId: {1}, XP: {2}, Casino: {3}, Status: {4}",
                   current.playerName, playerId, current.xp, casino, status);
    return Json::Object{
        {"playerName", current.playerName},
        {"playerID", playerId},
        {"playerXP", current.xp},
        {"latestCasino", casino},
        {"status", status},
        {"LastSaveTimestamp", ToString(ServerTime::Instance().GetServerTimeUTC().ToUnixSeconds())},
        {"profileImageUrl", avatar.ImageUrl},
        {"avatarFilename", avatar.AvatarFilename},
        {"CloudWallet", wallet},
        {PlayerAccountData::ShieldsUsedInSocialAttacksKey, current.shieldsUsedInSocialAttacks},
        {PlayerAccountData::FtueFirstCasinoCompletedKey, ftueCompleted},
    };
}

Task<> PublicPlayerRecord::SaveIfChanged() {
    if (!PlayerAccountData::Instance().MayWriteToCloud())
        co_return;

    // Declared outside the try block so that the handler can still read it.
    std::string_view step = "Unknown";
    try {
        step = "Checking PlayerAccountData existence";
        if (!PlayerAccountData::Exists()) {
            Log::Info("PlayerAccountData.instance is null");
            co_return DebugLogs::AddError("Save", "SavePublicData failed - PlayerAccountData.instance is null");
        }
        step = "Getting player data and checking if save is needed";
        // A number too large throws here, before any comparison, so a saturated baseline is never
        // matched against a saturated value.
        const Watched current = Watched::Now();
        if (IsPublished(current))
            co_return DebugLogs::Add("Save", "SavePublicData skipped - no changes detected");
        const Json record = Build(current, step);

        step = "Executing cloud save for public data";
        co_await ServiceRetryHandler::Instance().ExecuteWithRetry("CloudSave.SavePublicData", [&] {
            // Checked again on each attempt, because the sign-in can change while this coroutine
            // waits. A record built for one player is not sent once another has signed in.
            if (SignIn().PlayerId() != record["playerID"].AsString())
                throw std::runtime_error("The player changed between attempts to save.");
            return Services::CloudSave().Save(record, Services::Visibility::Public);
        });
        step = "Updating last saved values";
        // Taken from the snapshot, not read anew: a value that changed during the wait still
        // differs from these fields, and the next call publishes it.
        lastSavedXp = current.xp;
        // The name the record now holds: were it the account's in place of an empty one, a later sign-in under that
        // name would seem published already, and the record would keep no name.
        lastSavedPlayerName = current.playerName;
        lastSavedShieldCount = current.shieldCount;
        lastSavedShieldsUsedInSocialAttacks = current.shieldsUsedInSocialAttacks;
        lastSavedFtueCompleted = current.ftueCompleted;
        DebugLogs::Add("Save", "Public data (level, coins, shields, and FTUE status) saved successfully.");
    } catch (const std::exception& error) {
        LogFailure(step, error.what());
    }
}

void PublicPlayerRecord::LogFailure(std::string_view step, const std::string& message) const {
    Log::Info("SavePublicData failed during: {0}\nException: {1}", step, message);
    DebugLogs::AddError("Save", "SavePublicData failed during: {0} - Exception: {1}", step, message);
    DebugLogs::AddError("Save", "SavePublicData context - IsSignedIn: {0}, PlayerId: {1}, PlayerName: {2}",
                        SignIn().IsSignedIn(), SignIn().PlayerId(), SignIn().PlayerName());
    // Saturated, because the failure may itself be a number that does not fit, and a checked read
    // would throw again and lose the context. The try block keeps an error in this extra logging
    // from leaving the caller's handler.
    try {
        const Watched now = Watched::Now(Watched::Numbers::Saturated);
        DebugLogs::AddError("Save",
                            "SavePublicData context - Current XP: {0}, Last Saved XP: {1}, Last Saved Name: {2}, "
                            "Current Shields: {3}, Last Saved Shields: {4}, Current Shields Used: {5}, "
                            "Last Saved Shields Used: {6}, Current FTUE: {7}, Last Saved FTUE: {8}",
                            now.xp, lastSavedXp, lastSavedPlayerName, now.shieldCount, lastSavedShieldCount,
                            now.shieldsUsedInSocialAttacks, lastSavedShieldsUsedInSocialAttacks, now.ftueCompleted,
                            lastSavedFtueCompleted);
    } catch (const std::exception& error) {
        DebugLogs::AddError("Save", "Failed to gather SavePublicData context: {0}", error.what());
    }
}

} // namespace Tarv
