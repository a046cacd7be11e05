/*
 * Chooses the opponent for an attack minigame and holds it as the selected target until it is
 * replaced or reset. Selection tries TryRealPlayer first and falls back to MakeBot when that gives
 * nothing or throws. MarkCurrentTargetAsUsed then puts a real opponent's id into the session set
 * that TryRealPlayer filters by, so it has to run while that opponent is still the selected one.
 * The remaining code converts attack records, builds display texts and fills a small widget with a
 * made-up friend.
 */
#include "game/minigames/attacks/social_attack_target_service.h"

#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/binding/adaptor_base.h"
#include "game/core/date_values.h"
#include "game/core/debug_logs.h"
#include "game/social/avatar_manager.h"
#include "game/social/social_databases.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorFakeFriend);

// Name and picture are read from one drawn entry, so they belong together. The draw is separate
// from the service's selected target.
void AdaptorFakeFriend::Start() {
    auto& database = *BQY::FakeFriendsDatabase::Instance();
    const std::shared_ptr<BQY::FakeFriend> entry = database.GetSingleFriend();
    AdaptorBase::SendText(FriendNameText, entry->Name);
    // Its picture follows the name, where an opponent's follows its key.
    AdaptorBase::SendSprite(FriendIconImage, database.GetSpriteForString(entry->Name, entry->Type));
}

// Every record converted here counts as a real player, whatever its TargetType, and the player id
// doubles as the element's key.
std::shared_ptr<SocialAttackTargetData> SocialAttackTargetData::FromAttackTargetInfo(const AttackTargetInfo& info) {
    auto target = std::make_shared<SocialAttackTargetData>();
    target->PlayerId = info.PlayerId;
    target->PlayerName = info.PlayerName;
    target->TargetType = info.TargetType;
    target->LastAttackTime = info.LastAttackTime;
    target->AvatarUrl = info.AvatarUrl;
    target->AvatarFilename = info.AvatarFilename;
    target->IsRealPlayer = true;
    target->key = info.PlayerId;
    return target;
}

AttackTargetInfo SocialAttackTargetData::ToAttackTargetInfo() const {
    return {.PlayerId = PlayerId, .PlayerName = PlayerName, .TargetType = TargetType, .LastAttackTime = LastAttackTime};
}

std::string SocialAttackTargetData::GetTimeAgoText() const {
    return TimeAgoFormatter::FormatTimeAgo(LastAttackTime);
}

// A made-up opponent already carries its picture from MakeBot, so only a real player has to wait
// for the avatar manager.
Task<Ref<Sprite>> SocialAttackTargetData::GetAvatarAsync() const {
    if (!IsRealPlayer)
        co_return BotSprite;
    co_return co_await AvatarManager::Instance().GetAvatarForPlayer(PlayerId, ProfileImageUrl, AvatarFilename);
}

std::string SocialAttackTargetData::GetDisplayText(MinigameType minigameType) const {
    switch (minigameType) {
    case MinigameType::VaultHeist: return "Attacking " + PlayerName + "'s " + "Vault";
    case MinigameType::RaidMinigame: return "Attacking " + PlayerName + "'s " + "Casino";
    }
    // Both enumerators return above, so only a value cast from outside the enum, such as 2, gets
    // here.
    throw std::out_of_range("minigameType: Unknown minigame type");
}

std::string SocialAttackTargetService::DisplayName(const std::string& name) {
    if (name.empty())
        return "Unknown Player";
    // Without a "#", find returns npos and substr keeps the whole name: "Ann#1234" gives "Ann",
    // and "Ann" stays "Ann".
    return name.substr(0, name.find('#'));
}

std::shared_ptr<SocialAttackTargetData> SocialAttackTargetService::MakeBot() {
    auto& database = *BQY::FakeFriendsDatabase::Instance();
    const std::shared_ptr<BQY::FakeFriend> entry = database.GetSingleFriend();
    auto target = std::make_shared<SocialAttackTargetData>();
    target->PlayerId = "bot_" + entry->key;
    target->PlayerName = entry->Name;
    // This flag makes GetAvatarAsync answer with BotSprite and keeps the "bot_" id out of the used
    // set, so the same bot may be drawn again.
    target->IsRealPlayer = false;
    target->BotSprite = database.GetSpriteForString(entry->key, entry->Type);
    target->SourceFakeFriend = entry;
    return target;
}

// A null result means "use a bot" and is no error. An exception from the fetch passes through to
// SelectTargetForMinigameAsync, which handles it.
Task<std::shared_ptr<SocialAttackTargetData>> SocialAttackTargetService::TryRealPlayer() {
    if (!PlayerAccountData::Instance().HasCompletedFtueFirstCasino()) {
        DebugLogs::Add(LogCategory, "Current player hasn't completed FTUE, skipping real player selection");
        co_return nullptr;
    }
    ActivePlayersService& players = ActivePlayersService::Instance();
    // Fetches only when the list is empty; otherwise the players already loaded are used as they
    // are.
    if (!players.HasActivePlayers())
        co_await players.FetchActivePlayersAsync(false);
    const std::string self = PlayerAccountData::Instance().PlayerId();
    // These point into the service's own list, so no co_await may come between filling this vector
    // and copying the chosen player, or the list could change underneath.
    std::vector<const ActivePlayerData*> available;
    for (const ActivePlayerData& player : players.ActivePlayers())
        if (player.PlayerId != self && !_usedTargetsThisSession.contains(player.PlayerId) && player.HasCompletedFTUE)
            available.push_back(&player);
    if (available.empty()) {
        DebugLogs::Add(LogCategory, "No available real player targets found");
        co_return nullptr;
    }
    // The upper bound is exclusive: three candidates give index 0, 1 or 2. The empty case has
    // returned above.
    const ActivePlayerData& chosen = *available.at(static_cast<size_t>(Random::Range(0, std::ssize(available))));
    auto target = std::make_shared<SocialAttackTargetData>();
    target->PlayerId = chosen.PlayerId;
    target->PlayerName = DisplayName(chosen.PlayerName);
    target->IsRealPlayer = true;
    target->ProfileImageUrl = chosen.ProfileImageUrl;
    target->AvatarFilename = chosen.AvatarFilename;
    // Stored as a copy, so the target stays valid when the active player list is replaced later.
    target->SourceActivePlayerData = chosen;
    co_return target;
}

Task<std::shared_ptr<SocialAttackTargetData>> SocialAttackTargetService::SelectTargetForMinigameAsync() {
    // Cleared before the first wait, so that code running during a fetch sees no target instead of
    // the previous opponent.
    _selectedTarget = nullptr;
    _hasSelectedTargetForCurrentMinigame = false;
    std::string failure;
    try {
        std::shared_ptr<SocialAttackTargetData> target = co_await TryRealPlayer();
        if (!target)
            target = MakeBot();
        _selectedTarget = target;
        _hasSelectedTargetForCurrentMinigame = true;
        DebugLogs::Add(LogCategory, "Selected {0} target: {1}", target->IsRealPlayer ? "real player" : "bot",
                       target->PlayerName);
        co_return target;
    } catch (const std::exception& error) {
        // The text is copied because the exception is gone once the handler ends, while the log
        // and the fallback run after it.
        failure = error.what();
    }
    DebugLogs::AddError(LogCategory, "Error selecting target: {0}", failure);
    // This runs outside the try, so an exception from this second MakeBot reaches the awaiting
    // caller.
    _selectedTarget = MakeBot();
    _hasSelectedTargetForCurrentMinigame = true;
    co_return _selectedTarget;
}

// Skips the used-player filter, so a target set here may be one that was already marked.
void SocialAttackTargetService::SetSelectedTarget(std::shared_ptr<SocialAttackTargetData> targetData) {
    _selectedTarget = std::move(targetData);
    _hasSelectedTargetForCurrentMinigame = true;
}

void SocialAttackTargetService::MarkCurrentTargetAsUsed() {
    if (_selectedTarget && _selectedTarget->IsRealPlayer) {
        _usedTargetsThisSession.insert(_selectedTarget->PlayerId);
        DebugLogs::Add(LogCategory, "Marked real player {0} as used this session", _selectedTarget->PlayerName);
    }
    // Only the flag drops. SelectedTarget() still returns the opponent, so results can be shown
    // after marking.
    _hasSelectedTargetForCurrentMinigame = false;
}

// Real players marked earlier become eligible again from the next selection on.
void SocialAttackTargetService::ResetSessionTargets() {
    _usedTargetsThisSession.clear();
    _selectedTarget = nullptr;
    _hasSelectedTargetForCurrentMinigame = false;
    DebugLogs::Add(LogCategory, "Reset session targets");
}

Task<> SocialAttackTargetService::SetupTargetDisplayAsync(ITargetDisplayHandler* displayHandler) {
    if (!_selectedTarget) {
        DebugLogs::AddError(LogCategory, "No target selected for display setup");
        co_return;
    }
    // The handler is used without a null check, so it must exist and stay alive until its display
    // task has finished.
    co_await displayHandler->SetupTargetDisplayAsync(_selectedTarget);
}

} // namespace Tarv
