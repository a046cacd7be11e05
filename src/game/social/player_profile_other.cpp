/*
 * Shows another player's profile in a popup: public data, recent casinos, avatar, and buttons for
 * friendship and blocking. The opener stores the chosen id and the source avatar before it sends
 * the menu event, and enabling the panel starts a routine that picks them up, loads the block
 * list, places the popup and fills the labels while the panel is transparent. Button presses start
 * their own routines, which change the relation on the service first and then set the buttons from
 * what was read or stored. The block list is held both in memory and in the player's cloud record,
 * and it may be written only after a good read. Service failures are mostly logged rather than
 * passed on, so the panel stays usable with partial data.
 */
#include "game/social/player_profile_other.h"

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/casino/casino_database.h"
#include "game/menus/prefab_state_machine.h"
#include "game/social/avatar_manager.h"
#include "game/social/friends_service.h"
#include "game/social/player_profile_view.h"
#include "game/social/popup_source_tracker.h"
#include "game/social/profile_widgets.h"
#include "game/social/social_databases.h"
#include "services/cloud/chat.h"
#include "services/cloud/cloud_save.h"
#include "services/cloud/friends.h"

#include <algorithm>

namespace Tarv {

REGISTER_COMPONENT(AdaptorViewPlayerProfile);
REGISTER_CALLABLE(AdaptorViewPlayerProfile, AddFriend);
REGISTER_CALLABLE(AdaptorViewPlayerProfile, RemoveFriend);
REGISTER_CALLABLE(AdaptorViewPlayerProfile, DeleteRequest);
REGISTER_CALLABLE(AdaptorViewPlayerProfile, CallBlock);
REGISTER_CALLABLE(AdaptorViewPlayerProfile, CallUnBlock);

namespace {

using Services::CloudFriends;
using Services::FriendsServiceError;

// The fields copied out of the public record; anything else in it is dropped before display and
// logging.
constexpr std::array<const char*, 7> PublicKeys = {"playerName", "playerID",        "playerXP",      "latestCasino",
                                                   "status",     "profileImageUrl", "avatarFilename"};
// The position of a name here is the index of its picture in statusIcons, so both must keep the
// same order: "Gold" is at 2 and takes statusIcons[2].
constexpr std::array<const char*, 4> Tiers = {"Bronze", "Silver", "Gold", "Platinum"};

// Strings are returned unwrapped, since dumping them would add quotes. Other values are dumped, so
// an experience stored as the number 1200 and one stored as the string "1200" both read 1200.
std::string TextOf(const Json& value) {
    return value.IsString() ? value.AsString() : value.Dump();
}

/// Another player's text, shown as written.
void ShowPlain(const Ref<Label>& label, const std::string& text) {
    // Turned off before the text is set, so that markup typed into a name or status appears as
    // plain characters instead of styling the label.
    label->richText = false;
    label->SetText(text);
}

// Relations that carry no member are passed over, so the id is compared only where there is one.
bool Holds(const std::vector<Services::Relationship>& list, const std::string& id) {
    return std::ranges::any_of(list,
                               [&](const auto& relation) { return relation.member && relation.member->id == id; });
}

// Empty while no account data exists, so that a caller can compare against it without checking
// first.
std::string LocalPlayerId() {
    return PlayerAccountData::Exists() ? PlayerAccountData::Instance().PlayerId() : "";
}

} // namespace

void PlayerProfileView::OpenOther(const std::string& playerId, Ref<RectTransform> sourceAvatar,
                                  const std::string& context) {
    // The id must be stored before the menu event goes out, because the panel receives no id with
    // the event and reads it from this key.
    PersistentData::Instance().Set<std::string>(SelectedPlayerKey, playerId);
    if (sourceAvatar)
        PopupSourceTracker::SetSourceAvatar(sourceAvatar);
    PrefabStateMachineManager::Instance().SendMenuEvent(OtherProfileMenuEvent, context, "PlayerProfile", true);
}

void AdaptorViewPlayerProfile::OnEnable() {
    StartRoutine(Open());
}

// A button that is not assigned is skipped, so callers need no null check of their own.
void AdaptorViewPlayerProfile::SetShown(const Ref<SceneObject>& button, bool shown) {
    if (button)
        button->SetActive(shown);
}

// The order matters: the block list comes first because the block buttons depend on it, and the
// public data last because it ends with a friends refresh. The panel stays at alpha 0 through all
// these awaits.
Routine AdaptorViewPlayerProfile::Open() {
    if (profilePanelCanvasGroup)
        profilePanelCanvasGroup->alpha = 0;
    // Whatever fails below, the panel shows what it could load.
    Finally visible([this] {
        if (profilePanelCanvasGroup)
            profilePanelCanvasGroup->alpha = 1;
    });
    co_await LoadBlockedPlayers();
    if (playerId.empty())
        playerId = PersistentData::Instance().Get<std::string>(PlayerProfileView::SelectedPlayerKey);
    // The block buttons follow the list from the start, so that an id is never listed twice.
    if (blockListLoaded)
        UpdateBlockUnblockButtons(playerId);
    PositionPopupBasedOnSource();
    co_await LoadPublicDataByPlayerId();
    Log::Info("Profile panel enabled after all data loaded and positioned");
}

// Places the popup next to the avatar that opened it. Without source information the popup stays
// where it is.
void AdaptorViewPlayerProfile::PositionPopupBasedOnSource() {
    if (!PopupSourceTracker::HasSourceInfo()) {
        Log::Info("AdaptorViewPlayerProfile: No source avatar info available for positioning");
        return;
    }
    // Looks for a manager on this object first and adds one only when there is none; the member
    // then keeps it for later calls.
    if (!popupPositioningManager)
        popupPositioningManager = GetComponent<PopupPositioningManager>();
    if (!popupPositioningManager)
        popupPositioningManager = sceneObject->AddComponent<PopupPositioningManager>();
    // The avatar itself is preferred while it can still be had; otherwise the position and size
    // recorded for it stand in.
    if (const Ref<RectTransform> source = PopupSourceTracker::GetSourceAvatar())
        popupPositioningManager->PositionPopupRelativeTo(source);
    else
        popupPositioningManager->PositionPopupRelativeToWorldPosition(PopupSourceTracker::GetSourceWorldPosition(),
                                                                      PopupSourceTracker::GetSourceSize());
    // The source is used once. Left in place, it would also position a later popup that was opened
    // without one.
    PopupSourceTracker::ClearSourceInfo();
}

// Fills the panel from the player's public record. A missing id or a failed load ends the routine
// early, leaving the labels and friend buttons as they were; a missing field affects only its own
// part of the panel.
Routine AdaptorViewPlayerProfile::LoadPublicDataByPlayerId() {
    if (playerId.empty())
        playerId = PersistentData::Instance().Get<std::string>(PlayerProfileView::SelectedPlayerKey);
    Log::Info("SELECTED_LEADERBOARD_PLAYER  {0}", playerId);
    if (playerId.empty()) {
        Log::Error("Player ID is not cached properly.");
        co_return;
    }
    Json record;
    // The message is carried out of the handler and dealt with afterwards, the pattern used
    // throughout here: C++ does not allow co_await inside a catch block.
    std::string failure;
    try {
        record = co_await Services::CloudSave().LoadPublic(playerId);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        Log::Warning("Failed to load the public profile of {0}: {1}", playerId, failure);
        co_return;
    }
    // A record that is not an object leaves this empty, and the code below then takes its
    // fallbacks as it does for single missing fields.
    Json map = Json::Object{};
    if (record.IsObject())
        for (const char* key : PublicKeys)
            if (const Json* value = record.Find(key))
                map[key] = *value;
    // Gives nothing for an absent field, which keeps it distinct from a field that is present but
    // empty.
    const auto text = [&](const char* key) -> std::optional<std::string> {
        if (const Json* value = map.Find(key))
            return TextOf(*value);
        return std::nullopt;
    };

    const auto name = text("playerName");
    if (!name)
        Log::Info("Nope. Name");
    // A player who chose no name reads as in the friends, the chat and the heists, never as a blank or an id.
    if (viewPlayerName)
        ShowPlain(viewPlayerName, name && !name->empty() ? *name : FriendsRequestsService::UnknownPlayer);
    if (const auto xp = text("playerXP"); xp && playerLevel)
        ShowPlain(playerLevel, *xp);
    else
        Log::Info("Nope. Level");

    co_await LoadAndDisplayRecentCasinos(map);

    // The label and the symbol are updated together or not at all. A status that matches no tier
    // still shows as text, while the symbol keeps its current picture.
    if (const auto status = text("status"); status && statusText && statusSymbol) {
        ShowPlain(statusText, *status);
        for (size_t tier = 0; tier < Tiers.size(); ++tier)
            if (*status == Tiers[tier] && tier < statusIcons.size())
                statusSymbol->sprite = statusIcons[tier];
    } else {
        Log::Info("Nope. Status");
    }
    if (viewPlayerID)
        ShowPlain(viewPlayerID, playerId);

    // Stays null when the avatar database does not exist; the avatar load is started all the same.
    Ref<Sprite> placeholder;
    if (AvatarImageDatabase::Exists()) {
        const auto filename = text("avatarFilename");
        // A key of the built-in pictures, never a path: an unknown one gives the default picture.
        placeholder = filename && !filename->empty() ? AvatarImageDatabase::Instance()->FindSprite(*filename)
                                                     : AvatarImageDatabase::Instance()->GetFirstAvatar();
    }
    if (avatarImage)
        AvatarManager::Instance().LoadAvatarForImage(playerId, avatarImage, placeholder);

    co_await UpdateFriendsButtons();
    Log::Info("Player Data Loaded: {0}", DictionaryToString(map));
}

// Shows up to three casinos ending with the player's latest one. The record is taken by value, so
// the coroutine owns its copy for as long as it runs.
Routine AdaptorViewPlayerProfile::LoadAndDisplayRecentCasinos(Json playerData) {
    try {
        // Icons from an earlier fill are removed first, otherwise each refresh would add to them.
        if (casinoIconsContainer) {
            for (const Ref<Transform>& child : casinoIconsContainer->Children())
                DestroyImmediate(child->sceneObject);
        } else {
            Log::Warning("casinoIconsContainer is not assigned in AdaptorViewPlayerProfile");
        }
        const Json* latest = playerData.Find("latestCasino");
        const std::string name = latest ? TextOf(*latest) : "";
        Log::Info("Other player's latest casino: {0}", name);

        std::vector<std::shared_ptr<BQY::CasinoDataElement>> recent;
        if (!name.empty() && BQY::CasinoDatabase::Exists()) {
            std::vector<std::shared_ptr<BQY::CasinoDataElement>> casinos = BQY::CasinoDatabase::Instance()->GetAll();
            // The window below relies on this order. Being stable, the sort leaves casinos with
            // equal Order as the database lists them.
            std::ranges::stable_sort(casinos, {}, [](const auto& casino) { return casino->Order; });
            const auto found =
                std::ranges::find_if(casinos, [&](const auto& casino) { return casino->casinoName == name; });
            if (found != casinos.end()) {
                const int index = static_cast<int>(found - casinos.begin());
                Log::Info("Latest casino index: {0}, casino: {1}", index, name);
                // Takes the latest casino and the two before it, clamped at the start of the list:
                // index 5 gives 3, 4 and 5, while index 1 gives max(0, -1) = 0, so just 0 and 1.
                for (int at = std::max(0, index - 2); at <= index; ++at)
                    recent.push_back(casinos.at(at));
                Log::Info("Found {0} recent casinos for other player", recent.size());
            } else {
                Log::Warning("Could not find casino with name: {0}", name);
            }
        }
        if (casinoCountText)
            casinoCountText->SetText(Format(_casinoCountFormat, recent.size()));
        else
            Log::Warning("casinoCountText is not assigned in AdaptorViewPlayerProfile");
        if (casinoIconViewPrefab && casinoIconsContainer) {
            for (const auto& casino : recent) {
                const Ref<SceneObject> cell =
                    Instantiate(casinoIconViewPrefab, {.parent = casinoIconsContainer, .active = true});
                cell->SetActive(true);
                if (const Ref<BQY::CasinoIconView> view = cell->GetComponent<BQY::CasinoIconView>())
                    view->SetIcon(casino->casinoIcon);
                Log::Info("Created casino icon for: {0}", casino->casinoName);
            }
        } else {
            Log::Warning("casinoIconViewPrefab or casinoIconsContainer is not assigned in AdaptorViewPlayerProfile");
        }
        if (lastCasinoText) {
            // The name is shown as text only when it gave no icons, because the database lacks it
            // or does not exist. In other cases the label is cleared, so no older name remains.
            if (recent.empty() && !name.empty()) {
                Log::Info("No recent casinos found, showing latest casino as text: {0}", name);
                ShowPlain(lastCasinoText, name);
            } else {
                lastCasinoText->SetText("");
            }
        }
    } catch (const std::exception& error) {
        // Whatever failed above, the latest casino's name is still shown as text if the record has
        // one.
        Log::Info("Error loading and displaying recent casinos: {0}", error);
        if (const Json* latest = playerData.Find("latestCasino"); latest && lastCasinoText)
            ShowPlain(lastCasinoText, TextOf(*latest));
    }
    // Nothing above awaits, so this statement is what makes the function a coroutine.
    co_return;
}

// A failed refresh is logged and not thrown, so callers go on to read whatever lists the friends
// service holds at that point.
Routine AdaptorViewPlayerProfile::RefreshFriendsData() {
    std::string failure;
    try {
        co_await CloudFriends().ForceRefresh();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure.empty())
        Log::Info("Friends data refreshed successfully.");
    else
        Log::Error("Failed to refresh friends data: {0}", failure);
}

// Reads the lists the service already holds, without a request of its own; callers await
// RefreshFriendsData first to get current answers. An exception ends the reading, and the result
// keeps what was set before it.
AdaptorViewPlayerProfile::Relations AdaptorViewPlayerProfile::ReadRelations() const {
    Relations relations;
    try {
        const auto outgoing = CloudFriends().OutgoingRequests();
        const auto incoming = CloudFriends().IncomingRequests();
        Log::Info("OUTGOING REQUESTS COUNT: {0}", outgoing.size());
        for (const auto& request : outgoing)
            if (request.member)
                Log::Info("Outgoing Request - ID: {0}", request.member->id);
        Log::Info("INCOMING REQUESTS COUNT: {0}", incoming.size());
        for (const auto& request : incoming)
            if (request.member)
                Log::Info("Incoming Request - ID: {0}", request.member->id);
        relations.isFriend = Holds(CloudFriends().Friends(), playerId);
        relations.outgoing = Holds(outgoing, playerId);
        relations.incoming = Holds(incoming, playerId);
    } catch (const std::exception& error) {
        Log::Warning("Failed to read the friends lists: {0}", error);
    }
    return relations;
}

// Chooses at most one of the two buttons: a friend or an outgoing request gives remove, no
// relation gives add, and an incoming request alone gives neither.
Routine AdaptorViewPlayerProfile::UpdateFriendsButtons() {
    Log::Info("UPDATING FRIEND BUTTONS");
    co_await RefreshFriendsData();
    const Relations relations = ReadRelations();
    bool add = false, remove = false;
    if (relations.isFriend) {
        Log::Info("This is the friend!");
        remove = true;
    } else if (relations.outgoing) {
        remove = true;
    } else if (!relations.incoming) {
        add = true;
    }
    // The player's own profile can be opened here too, and must not offer to befriend oneself.
    if (playerId == LocalPlayerId())
        add = false;
    SetShown(AddFriendButton, add);
    SetShown(RemoveFriendButton, remove);
    // The same button takes back a request that waits for an answer, and says so.
    if (const Ref<Label> label = RemoveFriendButton ? RemoveFriendButton->GetComponentInChildren<Label>() : nullptr)
        label->SetKey(relations.isFriend || !relations.outgoing ? "profile_remove_friend" : "profile_cancel_request");
}

void AdaptorViewPlayerProfile::AddFriend() {
    StartRoutine(RunAddFriend());
}

// Refreshes before deciding, since the relation may have changed after the buttons were drawn. If
// one exists by now, no request is sent and the buttons are brought up to date instead.
Routine AdaptorViewPlayerProfile::RunAddFriend() {
    co_await RefreshFriendsData();
    const Relations relations = ReadRelations();
    if (relations.isFriend || relations.outgoing || relations.incoming) {
        Log::Warning("Friendship already exists or there is a pending request.");
        co_await UpdateFriendsButtons();
        co_return;
    }
    // Set only by a friends service error. Left empty on success, it matches neither check below,
    // and both outcomes go on to update the buttons; any other exception is logged and ends the
    // routine.
    std::optional<int> status;
    std::string failure;
    try {
        co_await CloudFriends().AddFriend(playerId);
        Log::Info("Friend added successfully.");
    } catch (const FriendsServiceError& error) {
        status = error.httpStatus;
        failure = error.what();
    } catch (const std::exception& error) {
        Log::Error("Failed to add friend: {0}", error);
        co_return;
    }
    // HTTP 409 means a conflict: the relation is already there, so this is logged as a warning
    // rather than an error.
    if (status == 409)
        Log::Warning("Friendship already exists.");
    else if (status)
        Log::Error("Failed to add friend: {0}", failure);
    co_await UpdateFriendsButtons();
}

void AdaptorViewPlayerProfile::RemoveFriend() {
    StartRoutine(RunRemoveFriend());
}

// Ends whichever relation exists after a fresh read. One button serves friends and requests, so
// the routine has to find out which delete call applies.
Routine AdaptorViewPlayerProfile::RunRemoveFriend() {
    co_await RefreshFriendsData();
    const Relations relations = ReadRelations();
    if (!relations.isFriend && !relations.incoming && !relations.outgoing) {
        Log::Warning("No friendship or request exists to remove.");
        co_await UpdateFriendsButtons();
        co_return;
    }
    std::optional<int> status;
    std::string failure;
    try {
        // One relation is ended per press, checked in this order: friendship, then incoming
        // request, then outgoing. The last branch needs no test, because the check above has ruled
        // out having none of the three.
        if (relations.isFriend) {
            co_await CloudFriends().DeleteFriend(playerId);
            Log::Info("Friend removed successfully.");
        } else if (relations.incoming) {
            co_await CloudFriends().DeleteIncomingFriendRequest(playerId);
            Log::Info("Incoming friend request removed successfully.");
        } else {
            co_await CloudFriends().DeleteOutgoingFriendRequest(playerId);
            Log::Info("Outgoing friend request removed successfully.");
        }
    } catch (const FriendsServiceError& error) {
        status = error.httpStatus;
        failure = error.what();
    } catch (const std::exception& error) {
        Log::Error("Failed to remove friend: {0}", error);
        co_return;
    }
    // HTTP 404 means the relation was already gone, which is the state the player asked for, so it
    // only warns.
    if (status == 404)
        Log::Warning("Friendship or request not found.");
    else if (status)
        Log::Error("Failed to remove friend: {0}", failure);
    co_await UpdateFriendsButtons();
}

void AdaptorViewPlayerProfile::DeleteRequest() {
    if (!playerId.empty())
        CloudFriends().DeleteOutgoingFriendRequest(playerId);
}

// The button disappears at once, before the service answers. BlockPlayer brings it back on
// failure, or shows the unblock button on success. A press is ignored while either a block or an
// unblock is running.
void AdaptorViewPlayerProfile::CallBlock() {
    if (blockBusy)
        return;
    SetShown(BlockButton, false);
    StartRoutine(BlockPlayer(playerId));
}

void AdaptorViewPlayerProfile::CallUnBlock() {
    if (blockBusy)
        return;
    SetShown(UnblockButton, false);
    StartRoutine(UnBlockPlayer(playerId));
}

// The chat service is told first, and the stored list changes only after it accepts, so a refused
// block leaves the list untouched.
Routine AdaptorViewPlayerProfile::BlockPlayer(std::string /*id*/) {
    blockBusy = true;
    // Cleared on each way out, including the early return; a flag left set would make both block
    // buttons ignore presses.
    Finally done([this] { blockBusy = false; });
    std::string failure;
    try {
        co_await Services::Chat().BlockPlayer(playerId);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        Log::Warning("Failed to block {0}: {1}", playerId, failure);
        SetShown(BlockButton, true);
        co_return;
    }
    Log::Info("PlayerID Blocked: {0}", playerId);
    // The read at opening may have failed. Trying again here gives the new id a chance to be saved
    // along with the stored ones.
    if (!blockListLoaded)
        co_await LoadBlockedPlayers();
    // The list just read may already name this player, for instance from an earlier block, and an
    // id is kept only once.
    if (!Contains(blockedIDs, playerId))
        blockedIDs.push_back(playerId);
    co_await SaveBlockedPlayers();
    UpdateBlockUnblockButtons(playerId);
}

// Mirrors BlockPlayer: chat first, then the list, then the buttons. Erasing an id that is not
// listed changes nothing, so the list is saved as it stands.
Routine AdaptorViewPlayerProfile::UnBlockPlayer(std::string /*id*/) {
    blockBusy = true;
    Finally done([this] { blockBusy = false; });
    std::string failure;
    try {
        co_await Services::Chat().UnblockPlayer(playerId);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        Log::Warning("Failed to unblock {0}: {1}", playerId, failure);
        SetShown(UnblockButton, true);
        co_return;
    }
    Log::Info("PlayerID Unblocked: {0}", playerId);
    if (!blockListLoaded)
        co_await LoadBlockedPlayers();
    std::erase(blockedIDs, playerId);
    co_await SaveBlockedPlayers();
    UpdateBlockUnblockButtons(playerId);
}

// Decides from the list in memory, so it must run after that list changes. Exactly one of the two
// buttons is meant to show for an id.
void AdaptorViewPlayerProfile::UpdateBlockUnblockButtons(const std::string& id) {
    const bool blocked = Contains(blockedIDs, id);
    SetShown(BlockButton, !blocked);
    SetShown(UnblockButton, blocked);
}

// Reads the list from the player's own cloud record and sets blockListLoaded, which decides
// whether SaveBlockedPlayers may write.
Routine AdaptorViewPlayerProfile::LoadBlockedPlayers() {
    Json record;
    std::string failure;
    try {
        record = co_await Services::CloudSave().LoadAll();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    try {
        // Thrown again so that a failed request and an unreadable value end in the same handler
        // below.
        if (!failure.empty())
            throw std::runtime_error(failure);
        const Json* stored = record.IsObject() ? record.Find(BLOCKED_PLAYERS_KEY) : nullptr;
        // A record without the key counts as a good read: nothing stored can be lost, so saving is
        // allowed.
        if (!stored) {
            Log::Info("No blocked players found.");
            blockListLoaded = true;
            co_return;
        }
        // The value is a string that itself holds JSON, such as {"list":["a","b"]}, so it is
        // parsed a second time.
        const Json parsed = Json::Parse(stored->AsString());
        // Collected apart and moved in only when complete, so a bad element midway leaves the ids
        // in memory unchanged. Repeats are dropped: a, b, a becomes a, b.
        std::vector<std::string> ids;
        for (const Json& id : parsed["list"].AsArray())
            if (!Contains(ids, id.AsString()))
                ids.push_back(id.AsString());
        blockedIDs = std::move(ids);
        blockListLoaded = true;
        Log::Info("Blocked players loaded: {0}", Join(", ", blockedIDs));
    } catch (const std::exception& error) {
        // An unreadable list is never written over: blocks still reach the chat, and the list waits for a good read.
        blockListLoaded = false;
        Log::Warning("Failed to load blocked players: {0}", error);
    }
}

// Replaces the whole stored list with the one in memory, which is why it refuses to run until a
// read has succeeded: otherwise ids known only to the cloud would be lost.
Routine AdaptorViewPlayerProfile::SaveBlockedPlayers() {
    if (!blockListLoaded) {
        Log::Warning("Failed to save blocked players: the stored list could not be read");
        co_return;
    }
    Json list = Json::Array{};
    for (const std::string& id : blockedIDs)
        list.Push(Json(id));
    // Must keep the shape that LoadBlockedPlayers expects: an object with "list", dumped to text
    // and stored as a string rather than as nested JSON.
    Json wrapped = Json::Object{};
    wrapped["list"] = std::move(list);
    const std::string text = wrapped.Dump();
    std::string failure;
    try {
        Json items = Json::Object{};
        items[BLOCKED_PLAYERS_KEY] = Json(text);
        co_await Services::CloudSave().Save(std::move(items));
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // A failed save is only logged. The list in memory keeps the change, and the next successful
    // save writes it, as each save carries the full list.
    if (failure.empty())
        Log::Info("Blocked players saved: {0}", text);
    else
        Log::Warning("Failed to save blocked players: {0}", failure);
}

// Builds one line for the log: a name Ann and an experience of 12 give "{ playerName: Ann,
// playerXP: 12 }", with fields in the object's own order. Anything that is not an object gives
// just the braces.
std::string AdaptorViewPlayerProfile::DictionaryToString(const Json& dictionary) {
    std::string text = "{ ";
    bool first = true;
    if (dictionary.IsObject())
        for (const auto& [key, value] : dictionary.AsObject()) {
            if (!first)
                text += ", ";
            first = false;
            text += key + ": " + TextOf(value);
        }
    return text + " }";
}

} // namespace Tarv
