/*
 * Fills the friends screen with one row per player, cloned from templates, and keeps those rows in
 * step with the friends service. Showing the screen builds the leaderboard and every list once;
 * after that a routine compares player ids with the last reading and rebuilds only the lists that
 * differ. XP updates reach the leaderboard by an event, not by that comparison. The builders that
 * wait on a service can resume after the panel is gone, so they hold it by Ref and test it before
 * touching it again. A separate notice component tracks outages, and gifting to all is blocked
 * while it reports one.
 */
#include "game/social/friends_panel.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/scene/template.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/binding/adaptor_list.h"
#include "game/casino/player_xp_leaderboard_service.h"
#include "game/core/game_events.h"
#include "game/events/leaderboard_elements.h"
#include "game/social/avatar_manager.h"
#include "game/social/friends_service.h"
#include "game/social/friends_suggestions.h"
#include "game/social/service_failure.h"
#include "services/cloud/authentication.h"
#include "services/cloud/friends.h"
#include "services/cloud/leaderboards.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorFriendsPanel);
REGISTER_CALLABLE(AdaptorFriendsPanel, AwaitListingFriends);
REGISTER_CALLABLE(AdaptorFriendsPanel, AwaitListingIncomingRequests);
REGISTER_CALLABLE(AdaptorFriendsPanel, AwaitListingPendingRequests);
REGISTER_CALLABLE(AdaptorFriendsPanel, UpdateGiftAllButtonState);
REGISTER_CALLABLE(AdaptorFriendsPanel, AwaitListingSuggestedFriends);
REGISTER_CALLABLE(AdaptorFriendsPanel, RefreshFriendsLeaderboard);
REGISTER_CALLABLE(AdaptorFriendsPanel, GenerateGlobalLeaderboardFromButton);
REGISTER_CALLABLE(AdaptorFriendsPanel, RefreshGlobalLeaderboardFromButton);
REGISTER_CALLABLE(AdaptorFriendsPanel, GiftAndClaimAll);
REGISTER_CALLABLE(AdaptorFriendsPanel, CheckRequests);
REGISTER_CALLABLE(AdaptorFriendsPanel, ShowAddFriendsPopup);
REGISTER_CALLABLE(AdaptorFriendsPanel, CloseOtherPlayerPopup);
REGISTER_CALLABLE(AdaptorFriendsPanel, ReloadAvatars);
REGISTER_COMPONENT(FriendsServiceNotice);

namespace {

using BQY::FriendWithXP;
using BQY::PlayerXPLeaderboardService;
using Panel = Ref<AdaptorFriendsPanel>;
using LeaderboardRow = LeaderboardElementBase<BaseLeaderboardMetadata>;

// Rich text goes off before the text is set, so markup typed into a player's name shows as plain
// characters instead of styling the label.
void ShowName(const Ref<Label>& label, std::string_view name) {
    if (!label)
        return;
    label->richText = false;
    label->SetText(name);
}

// Clears the list at once, waits for the candidates, then adds a row for each. The panel comes by
// Ref because it may be destroyed during the wait.
Task<> Suggestions(Panel panel) {
    // The number is taken before the wait and compared after it. If rebuild 1 is still waiting
    // when rebuild 2 starts, the counter stands at 2, so 1 finds a mismatch and leaves without
    // adding rows.
    const int rebuild = ++panel->suggestionRebuildCounter();
    panel->ClearSuggestedList();
    const auto suggestions = co_await FriendsSuggestionsService::GetSuggestedFriendsData();
    // A later rebuild started meanwhile: it alone fills the list.
    if (!panel || rebuild != panel->suggestionRebuildCounter())
        co_return;
    panel->ClearSuggestedList();
    if (!panel->RandomPlayerLayout)
        co_return;
    // AddFriendsPanelCheck reads this active flag, so it has to be set before that call at the
    // end.
    panel->RandomPlayerLayout->sceneObject->SetActive(!suggestions.empty());
    for (const auto& suggestion : suggestions) {
        const Ref<AdaptorSuggestedFriendsElement> row = panel->MakeRowOf<AdaptorSuggestedFriendsElement>(
            panel->RandomPlayerElement, panel->RandomPlayerLayout, suggestion.PlayerId, suggestion.PlayerName);
        if (!row)
            continue;
        // ClearSuggestedList and DropSuggestionsOf find rows through this list alone; a row left
        // out of it would stay on screen after the next rebuild.
        panel->suggestedPlayeroutside.push_back(row);
        row->LoadAvatar();
    }
    // However the list was asked for, the page shows its rows or the line that says there are none.
    panel->AddFriendsPanelCheck();
}

// Merges the XP service's records with the local player, sorts them and makes at most
// FriendsLeaderboardLimit rows. An exception ends in the log, so callers that do not await the
// task lose nothing by it.
Task<> FriendsLeaderboard(Panel panel) {
    try {
        panel->ClearFriendsLeaderboardList();
        const std::vector<std::string> ids = FriendsRequestsService::GetFriendIds();
        // Having no friends does not end the build: the local player is still added below and gets
        // a row.
        if (ids.empty())
            Log::Info("No friends found for leaderboard");
        Log::Info("Creating friends leaderboard UI for {0} friends", ids.size());
        auto& xp = PlayerXPLeaderboardService::Instance();
        if (!xp.IsInitialized() && !co_await xp.Initialize()) {
            Log::Error("Failed to initialize PlayerXPLeaderboardService");
            co_return;
        }
        if (!panel)
            co_return;
        // Rows made by a rebuild that overlapped this one go too.
        panel->ClearFriendsLeaderboardList();
        // Nothing waits from here to the end, so two overlapping rebuilds cannot mix their rows:
        // the one that resumes later clears the list and fills it in one go.
        std::vector<FriendWithXP> records = xp.GetFriendsWithXP();
        const std::string localId = Services::SignIn().PlayerId();
        // The local player is added only when the service's records lack that id; otherwise the
        // same player would appear twice.
        if (std::ranges::none_of(records, [&](const FriendWithXP& r) { return r.PlayerId == localId; })) {
            const int64_t own = PlayerAccountData::Instance().GetPlayerCommulativeXP();
            // A negative XP marks the value as not valid, yet the player is still listed, sorted
            // below those with 0 or more.
            records.push_back(
                {.PlayerId = localId, .PlayerName = AccountPlayerName(), .XP = own, .HasValidXP = own >= 0});
            Log::Info("Added local player to friends leaderboard: {0} with XP: {1}", localId, own);
        }
        // Higher XP comes first and equal XP goes by name. With b at 80, c at 50 and a at 50 the
        // order is b, a, c.
        std::ranges::stable_sort(records, [](const FriendWithXP& a, const FriendWithXP& b) {
            if (a.XP != b.XP)
                return a.XP > b.XP;
            return a.PlayerName < b.PlayerName;
        });
        // The cut comes after the sort, so of 150 records the 100 with the highest XP are shown.
        const int count = std::min(Count(records), AdaptorFriendsPanel::FriendsLeaderboardLimit);
        for (int i = 0; i < count; ++i) {
            if (!panel->friendsLeaderboardElement || !panel->friendsLeaderboardLayout) {
                Log::Error("Friends leaderboard element prefab or layout not set in inspector");
                break;
            }
            const Ref<SceneObject> object = Instantiate(panel->friendsLeaderboardElement,
                                                        {.parent = panel->friendsLeaderboardLayout, .active = true});
            const Ref<AdaptorFriendsLeaderboardElement> row = object->GetComponent<AdaptorFriendsLeaderboardElement>();
            if (!row) {
                Log::Error("AdaptorFriendsLeaderboardElement component not found on prefab");
                // This clone is not in the panel's list, so no later clear would remove it; it has
                // to go here.
                DestroyImmediate(object);
                continue;
            }
            const FriendWithXP& record = records.at(i);
            Services::LeaderboardEntry entry;
            entry.playerId = record.PlayerId;
            entry.playerName = record.PlayerName;
            // Rank is the position in the sorted list, counted from 1. Players with equal XP
            // therefore get different ranks, such as 2 and 3.
            entry.rank = i + 1;
            entry.score = static_cast<double>(record.XP);
            entry.updatedTime = Clock::UtcNow();
            row->Initialize(entry, panel);
            panel->friendsLeaderboardElements.push_back(row);
        }
        Log::Info("Successfully created {0} friends leaderboard elements", panel->friendsLeaderboardElements.size());
    } catch (const std::exception& error) {
        Log::Error("Error creating friends leaderboard UI: {0}", error);
    }
}

// Gives the list the XP service's entries and returns true only when it did so. A missing list, a
// failed start, no entries or an exception give false, with the list's data left as it was.
Task<bool> GlobalLeaderboard(Ref<AdaptorList> list, Ref<Template> rowTemplate, bool forceRefresh) {
    if (!list) {
        Log::Error("GenerateGlobalLeaderboard: AdaptorList is null");
        co_return false;
    }
    try {
        Log::Info("GenerateGlobalLeaderboard: Starting global leaderboard generation");
        auto& xp = PlayerXPLeaderboardService::Instance();
        if (!xp.IsInitialized() && !co_await xp.Initialize()) {
            Log::Error("GenerateGlobalLeaderboard: Failed to initialize PlayerXPLeaderboardService");
            co_return false;
        }
        if (forceRefresh) {
            Log::Info("GenerateGlobalLeaderboard: Force refreshing leaderboard data");
            // A failed refresh is only a warning: the build goes on with the entries the service
            // still holds, and fails only if there are none.
            if (!co_await xp.ForceRefresh())
                Log::Warning("GenerateGlobalLeaderboard: Failed to force refresh leaderboard data");
        } else {
            Log::Info("GenerateGlobalLeaderboard: Using existing leaderboard data (no refresh)");
        }
        // This is a reference into the service's own data. It is used up before any further wait,
        // during which a refresh could change it.
        const auto& entries = xp.CurrentLeaderboard();
        if (entries.empty()) {
            Log::Warning("GenerateGlobalLeaderboard: No leaderboard data available");
            co_return false;
        }
        Log::Info("GenerateGlobalLeaderboard: Retrieved {0} leaderboard entries", entries.size());
        DataList elements;
        for (const Services::LeaderboardEntry& entry : entries)
            elements.push_back(std::make_shared<LeaderboardRow>(entry));
        // The list may have been destroyed during the waits above, so the test at the top is not
        // enough.
        if (!list)
            co_return false;
        list->SetFloatingData(elements);
        Log::Info("GenerateGlobalLeaderboard: Successfully set {0} entries in AdaptorList", elements.size());
        // Without a template the list keeps the one it already has.
        if (rowTemplate) {
            list->PrefabToCreate = rowTemplate;
            Log::Info("GenerateGlobalLeaderboard: Updated AdaptorList prefab");
        }
        co_return true;
    } catch (const std::exception& error) {
        Log::Error("GenerateGlobalLeaderboard: Error generating global leaderboard: {0}", error);
    }
    co_return false;
}

} // namespace

// Returns a reference so that the free function Suggestions, which cannot reach the private field,
// can both raise the number and read it again after its wait.
int& AdaptorFriendsPanel::suggestionRebuildCounter() {
    return suggestionRebuild;
}

// Makes the row but does not record it: the caller must add it to the matching list, or the clear
// methods will not find it. The body stands in this source file, so a use from another one links
// only if that T is instantiated here.
template <class T>
Ref<T> AdaptorFriendsPanel::MakeRowOf(const Ref<Template>& rowTemplate, const Ref<RectTransform>& layout,
                                      const std::string& id, const std::string& name) {
    if (!rowTemplate || !layout)
        return nullptr;
    const Ref<T> row = Instantiate(rowTemplate, {.parent = layout, .active = true})->GetComponent<T>();
    if (!row)
        return nullptr;
    row->playerId = id;
    ShowName(row->playerName, name);
    row->owner = this;
    return row;
}

void AdaptorFriendsPanel::UpdateAvailabilityUI(const Ref<AdaptorFriendsListElement>& row,
                                               const Services::FriendPresence* presence) {
    if (row->availabilityText)
        row->availabilityText->SetText(AvailabilityText(presence));
}

std::string AdaptorFriendsPanel::AvailabilityText(const Services::FriendPresence* presence) {
    using Services::Availability;
    // A null presence is treated as Unknown, and a value without a case of its own gives the same
    // text.
    switch (presence ? presence->availability : Availability::Unknown) {
    case Availability::Online: return "Online";
    case Availability::Busy: return "Busy";
    case Availability::Invisible: return "Invisible";
    case Availability::Offline: return "Offline";
    default: return "Unknown";
    }
}

void AdaptorFriendsPanel::Start() {
    if (!FriendInvitesButton) {
        Log::Error("FriendInvitesButton reference is not set in the inspector.");
        return;
    }
    // Drops whatever listeners the button had, so that one tap opens the popup once.
    FriendInvitesButton->onClick.RemoveAll();
    FriendInvitesButton->onClick.Add(this, &AdaptorFriendsPanel::ShowAddFriendsPopup);
}

// The full build is started but not awaited, so the following routine starts beside it and not
// after it.
void AdaptorFriendsPanel::OnEnable() {
    ShowAll(this);
    RestartRoutine(following, FollowService());
}

void AdaptorFriendsPanel::OnDisable() {
    following.Stop();
}

// Ids keep the service's order, and the comparison of readings counts order too: the same players
// in another order are a change. Three empty lists are still a reading, unlike the empty result of
// a service that is not up.
std::optional<AdaptorFriendsPanel::Relations> AdaptorFriendsPanel::ReadRelations() {
    const Services::FriendsService& service = Services::CloudFriends();
    if (!service.IsInitialized())
        return std::nullopt;
    const auto ids = [](const std::vector<Services::Relationship>& list) {
        std::vector<std::string> players;
        for (const Services::Relationship& relationship : list)
            players.push_back(relationship.member->id);
        return players;
    };
    return Relations{ids(service.Friends()), ids(service.IncomingRequests()), ids(service.OutgoingRequests())};
}

Routine AdaptorFriendsPanel::FollowService() {
    // The starting point is what the build begun in OnEnable shows, so the first comparison finds
    // only later changes. With the service down it stays empty, which CatchUpWithService takes as
    // a call for a full build.
    shownRelations = ReadRelations();
    // The loop has no end of its own; OnDisable stops it.
    while (true) {
        co_await RealSeconds(ServiceFollowSeconds);
        CatchUpWithService();
    }
}

void AdaptorFriendsPanel::CatchUpWithService() {
    std::optional<Relations> now = ReadRelations();
    // With no reading, the last one is kept. The rows stay, and once the service can be read again
    // the changes made in between are still found.
    if (!now || now == shownRelations)
        return;
    if (!shownRelations) {
        // The service came up while the screen showed: everything it shows stands on it.
        shownRelations = std::move(now);
        ShowAll(this);
        return;
    }
    const Relations before = shownRelations.value_or(Relations{});
    // Stored before the rebuild, so that a call arriving here while rows are being made finds
    // nothing left to do.
    shownRelations = std::move(now);
    ShowChanges(before, *shownRelations);
}

// Each list is compared on its own. If friends were a and incoming held b, and b is accepted, then
// friends become a and b and incoming is empty: the first two blocks run, the outgoing one does
// not.
void AdaptorFriendsPanel::ShowChanges(const Relations& before, const Relations& now) {
    if (before.friends != now.friends) {
        CreateFriendsUI();
        CreateFriendsLeaderboardUI();
        DropSuggestionsOf(now.friends);
        // A new friend's XP is read now, not at the next score: the rows follow when it arrives.
        PlayerXPLeaderboardService::Instance().ForceRefresh();
    }
    if (before.incoming != now.incoming) {
        // A player whose request was just declined is not suggested either.
        DropSuggestionsOf({FriendsRequestsService::DeclinedIds().begin(), FriendsRequestsService::DeclinedIds().end()});
        CreateIncomingRequestsUI();
        CheckRequests();
        // The panel's own flag and the alerts below it in the scene are separate states, so both
        // are brought up to date.
        for (const Ref<CheckFriendRequests>& alert : GetComponentsInChildren<CheckFriendRequests>())
            alert->CheckRequests();
    }
    if (before.outgoing != now.outgoing) {
        CreatePendingRequestsUI();
        DropSuggestionsOf(now.outgoing);
    }
    // Comes last because the blocks above may have taken away the last suggestion.
    AddFriendsPanelCheck();
}

void AdaptorFriendsPanel::DropSuggestionsOf(const std::vector<std::string>& playerIds) {
    // Walks a copy, so the loop stays valid if removing a row changes the panel's list.
    for (const Ref<AdaptorSuggestedFriendsElement>& row : std::vector(suggestedPlayeroutside)) {
        if (row && Contains(playerIds, row->playerId))
            row->removeSuggestion();
    }
}

// The subscription is not dropped in OnDisable, so a hidden panel still rebuilds its leaderboard
// on new XP; it has to end here, before the panel goes.
void AdaptorFriendsPanel::OnDestroy() {
    if (BQY::GameEvents::Exists())
        BQY::GameEvents::Instance().onFriendsXPUpdated.RemoveAll(this);
}

Task<> AdaptorFriendsPanel::ShowAll(Ref<AdaptorFriendsPanel> panel) {
    // While the service is down there is nothing to read; the screen's notice says so, and its following of the
    // service fills it when the service is up.
    if (!Services::CloudFriends().IsInitialized())
        co_return;
    // This subscribes to XP updates, so it must come before the forced refresh below, or the panel
    // could miss the update that brings.
    co_await panel->InitializeFriendsLeaderboard();
    if (!panel)
        co_return;
    co_await panel->RefreshAllFriendsUI();
    // The panel is not touched after this wait or the one before it, so no further test is needed.
    co_await PlayerXPLeaderboardService::Instance().ForceRefresh();
}

Task<> AdaptorFriendsPanel::InitializeFriendsLeaderboard() {
    // Added once, however often the screen shows.
    BQY::GameEvents::Instance().onFriendsXPUpdated.RemoveAll(this);
    // This is a plain function that hands on the task, so the subscription stands as soon as it is
    // called, before the leaderboard is ready.
    BQY::GameEvents::Instance().onFriendsXPUpdated.Add(this, &AdaptorFriendsPanel::OnFriendsXPUpdated);
    return CreateFriendsLeaderboardUI();
}

Task<> AdaptorFriendsPanel::CreateFriendsLeaderboardUI() {
    return FriendsLeaderboard(this);
}

void AdaptorFriendsPanel::OnFriendsXPUpdated() {
    Log::Info("Friends XP updated, refreshing friends leaderboard UI");
    CreateFriendsLeaderboardUI();
}

Task<> AdaptorFriendsPanel::RefreshAllFriendsUI() {
    const Ref<AdaptorFriendsPanel> self = this;
    co_await CreateFriendsUI();
    co_await CreateIncomingRequestsUI();
    co_await CreatePendingRequestsUI();
    hasFriendRequests = FriendsRequestsService::GetIncomingRequestsCount() > 0;
    co_await CreateSuggestedFriendsUI();
    // The three list builders have no wait of their own, but the suggestions do, so the panel may
    // be gone by now.
    if (self)
        AddFriendsPanelCheck();
}

Task<> AdaptorFriendsPanel::CreateFriendsUI() {
    ClearFriendsList();
    for (const FriendData& record : FriendsRequestsService::GetFriendsData()) {
        const Ref<AdaptorFriendsListElement> row =
            MakeRowOf<AdaptorFriendsListElement>(friendElement, friendsLayout, record.PlayerId, record.PlayerName);
        if (!row)
            continue;
        friendsListOutside.push_back(row);
        // A failure for one player is logged and leaves that row in place, without picture or
        // presence, while the loop goes on.
        try {
            row->LoadAvatar();
            if (record.Presence)
                UpdateAvailabilityUI(row, record.Presence.get());
        } catch (const std::exception& error) {
            Log::Error("Failed to load data for player {0}: {1}", record.PlayerId, error);
        }
    }
    // Must follow the loop, since the state is read from the send buttons of the rows just made.
    UpdateGiftAllButtonState();
    // Makes the function a coroutine, so that it returns a task RefreshAllFriendsUI can await
    // although nothing here waits.
    co_return;
}

Task<> AdaptorFriendsPanel::CreateIncomingRequestsUI() {
    // Cleared before either early return, so answered requests leave the screen even when there is
    // nothing to draw.
    ClearIncomingList();
    const auto requests = FriendsRequestsService::GetIncomingFriendRequestsData();
    if (!incomingRequestsLayout)
        co_return;
    if (requests.empty()) {
        incomingRequestsLayout->sceneObject->SetActive(false);
        co_return;
    }
    incomingRequestsLayout->sceneObject->SetActive(true);
    for (const auto& request : requests) {
        const Ref<AdaptorIncomingRequestListElement> row = MakeRowOf<AdaptorIncomingRequestListElement>(
            incomingFriendRequestElement, incomingRequestsLayout, request.PlayerId, request.PlayerName);
        if (!row)
            continue;
        incommingRequestsoutside.push_back(row);
        row->LoadAvatar();
    }
}

Task<> AdaptorFriendsPanel::CreatePendingRequestsUI() {
    ClearPendingList();
    for (const auto& request : FriendsRequestsService::GetOutgoingFriendRequestsData()) {
        // Sent requests share the row type of incoming ones; only the template and layout differ.
        const Ref<AdaptorIncomingRequestListElement> row = MakeRowOf<AdaptorIncomingRequestListElement>(
            pendingFriendRequestElement, pendingRequestsLayout, request.PlayerId, request.PlayerName);
        if (!row)
            continue;
        pendingRequestsoutside.push_back(row);
        row->LoadAvatar();
    }
    co_return;
}

Task<> AdaptorFriendsPanel::CreateSuggestedFriendsUI() {
    return Suggestions(this);
}

// Counts children, the header being one: the header alone gives 1 and the empty text, the header
// with two rows gives 3 and the panel. This relies on cleared rows being destroyed immediately, as
// rows still awaiting removal would be counted.
void AdaptorFriendsPanel::AddFriendsPanelCheck() {
    // The suggestions alone, beside their header: a request waiting on its own page leaves this one as empty.
    const bool any =
        RandomPlayerLayout && RandomPlayerLayout->sceneObject->IsActiveSelf() && RandomPlayerLayout->ChildCount() > 1;
    if (moreFunWithFriendsText)
        moreFunWithFriendsText->SetActive(!any);
    if (addFriendsPanel)
        addFriendsPanel->SetActive(any);
}

void AdaptorFriendsPanel::CheckRequests() {
    hasFriendRequests = FriendsRequestsService::GetIncomingRequestsCount() > 0;
}

// One live row whose send button can be pressed is enough; destroyed rows and rows without a
// button do not count.
bool AdaptorFriendsPanel::HasFriendsAvailableForGifting() const {
    return std::ranges::any_of(friendsListOutside, [](const Ref<AdaptorFriendsListElement>& row) {
        return row && row->sendGiftButton && row->sendGiftButton->interactable;
    });
}

void AdaptorFriendsPanel::UpdateGiftAllButtonState() {
    if (GiftAllButton)
        GiftAllButton->SetInteractable(!FriendsDown() && HasFriendsAvailableForGifting());
}

// A panel with no notice assigned counts as not down.
bool AdaptorFriendsPanel::FriendsDown() const {
    return friendsNotice && friendsNotice->IsDown();
}

void AdaptorFriendsPanel::GiftAndClaimAll() {
    // Gifts to friends who cannot be reached would fail one by one with nothing to show for them.
    if (FriendsDown() || !HasFriendsAvailableForGifting()) {
        if (GiftAllButton)
            GiftAllButton->SetInteractable(false);
        return;
    }
    // Works on a copy, as sending or collecting may change the list. Every live row is asked to do
    // both, not just those with a pressable send button.
    for (const Ref<AdaptorFriendsListElement>& row : std::vector(friendsListOutside)) {
        if (!row)
            continue;
        row->SendGift();
        row->CollectGift();
    }
    UpdateGiftAllButtonState();
    // Overrides the state just computed: after a run the button stays off until
    // UpdateGiftAllButtonState is called again, as when the friends rows are rebuilt.
    if (GiftAllButton)
        GiftAllButton->SetInteractable(false);
}

Task<bool> AdaptorFriendsPanel::GenerateGlobalLeaderboard(Ref<AdaptorList> list, Ref<Template> rowTemplate,
                                                          bool forceRefresh) {
    return GlobalLeaderboard(std::move(list), std::move(rowTemplate), forceRefresh);
}

Task<> AdaptorFriendsPanel::GlobalFromButton(Ref<AdaptorFriendsPanel> panel, bool refresh) {
    const char* name = refresh ? "RefreshGlobalLeaderboardFromButton" : "GenerateGlobalLeaderboardFromButton";
    if (!panel->globalLeaderboardList) {
        Log::Error("{0}: globalLeaderboardList is not assigned in the inspector", name);
        co_return;
    }
    Log::Info(refresh ? "{0}: Starting global leaderboard refresh from button"
                      : "{0}: Starting global leaderboard generation from button",
              name);
    try {
        const bool done =
            co_await GlobalLeaderboard(panel->globalLeaderboardList, panel->globalLeaderboardElementPrefab, refresh);
        if (done)
            Log::Info(refresh ? "{0}: Global leaderboard refreshed successfully"
                              : "{0}: Global leaderboard generated successfully",
                      name);
        else if (refresh)
            Log::Warning("{0}: Failed to refresh global leaderboard", name);
        else
            Log::Error("{0}: Failed to generate global leaderboard", name);
    } catch (const std::exception& error) {
        Log::Error(refresh ? "{0}: Error refreshing global leaderboard: {1}"
                           : "{0}: Error generating global leaderboard: {1}",
                   name, error);
    }
}

void AdaptorFriendsPanel::GenerateGlobalLeaderboardFromButton() {
    GlobalFromButton(this, false);
}

void AdaptorFriendsPanel::RefreshGlobalLeaderboardFromButton() {
    GlobalFromButton(this, true);
}

void AdaptorFriendsPanel::ShowAddFriendsPopup() {
    if (!addFriendsTab) {
        Log::Error("AddFriendsTab reference is not set in the inspector.");
        return;
    }
    addFriendsTab->SetActive(true);
}

void AdaptorFriendsPanel::ReloadAvatars() {
    // Generic because the lists hold different row types. Players whose picture is not ready in
    // memory are skipped, so the call starts no loading for them.
    const auto reload = [](const auto& rows) {
        for (const auto& row : rows)
            if (row && !AvatarManager::Instance().WouldNeedAsyncLoad(row->playerId))
                row->LoadAvatar();
    };
    reload(friendsListOutside);
    reload(incommingRequestsoutside);
    reload(pendingRequestsoutside);
    reload(suggestedPlayeroutside);
    reload(friendsLeaderboardElements);
}

void AdaptorFriendsPanel::CloseOtherPlayerPopup() {
    if (otherPlayerPopup)
        otherPlayerPopup->SetActive(false);
}

void FriendsServiceNotice::OnEnable() {
    // The lists on show may be from before an outage that began after the service came up.
    if (Services::CloudFriends().IsInitialized() && !reaching.IsRunning())
        reaching = StartRoutine(WatchReach());
}

// Asks, records the answer, then pauses, for as long as the object is active. OnEnable starts it
// only when none is running, so a quick hide and show does not leave two asking side by side.
Routine FriendsServiceNotice::WatchReach() {
    const Ref<FriendsServiceNotice> self = this;
    for (;;) {
        const std::optional<std::string> failure =
            co_await FailureToAnswer([] { return Services::CloudFriends().ForceRefresh(); });
        if (!self)
            co_return;
        const bool reached = !failure;
        // Warns only on the change to unreachable. Fail, fail, answer, fail gives two warnings,
        // not three.
        if (failure && !self->unreachable)
            Log::Warning("The friends cannot be reached: {0}", *failure);
        // Recorded before the active test, so an answer that arrives after the page was hidden
        // still counts when it opens again.
        self->unreachable = !reached;
        if (!self->sceneObject->IsActive())
            co_return;
        // Real time: the popup holds the game's clock. While it answers, asked now and then, so that an outage that
        // begins while the page shows is told as one, and not as friends online.
        co_await RealSeconds(reached ? AnswerSeconds : ReachSeconds);
        if (!self || !self->sceneObject->IsActive())
            co_return;
    }
}

bool FriendsServiceNotice::IsDown() const {
    // The flag starts as false, so a service that is up counts as reachable until an ask fails.
    return !Services::CloudFriends().IsInitialized() || unreachable;
}

void FriendsServiceNotice::Update() {
    const Ref<SceneObject> target = targetObject ? targetObject : sceneObject;
    const bool down = IsDown();
    // The target's own active flag serves as the memory of the last state, so the event fires on a
    // change and not each frame.
    if (target->IsActiveSelf() == down)
        return;
    target->SetActive(down);
    OnReachChanged.Invoke();
}

} // namespace Tarv
