#pragma once

#include "game/social/friends_rows.h"

namespace Tarv {

class AdaptorList;

/// The friends screen. Each showing rebuilds, from the friends service's lists, the friends, the requests both ways,
/// the suggestions and the friends leaderboard; the global leaderboard fills on request. While it shows, it follows
/// the service: a request that arrives or is answered, and a new friend, show at once, and the suggestions lose whoever
/// became a friend or was asked.
class AdaptorFriendsPanel : public Component {
    FIELDS(friendElement, friendsLayout, incomingFriendRequestElement, incomingRequestsLayout,
           pendingFriendRequestElement, pendingRequestsLayout, RandomPlayerElement, RandomPlayerLayout,
           otherPlayerPopup, addFriendsTab, addFriendsPanel, moreFunWithFriendsText, FriendListButton,
           FriendInvitesButton, GiftAllButton, friendsLeaderboardElement, friendsLeaderboardLayout,
           refreshLeaderboardButton, globalLeaderboardList, globalLeaderboardElementPrefab, friendsNotice)

public:
    static constexpr int FriendsLeaderboardLimit = 100;
    /// How often, in real seconds, the open screen compares its lists with the service's.
    static constexpr double ServiceFollowSeconds = 0.5;

    Task<> RefreshAllFriendsUI();
    Task<> CreateFriendsUI();
    Task<> CreateIncomingRequestsUI();
    Task<> CreatePendingRequestsUI();
    Task<> CreateSuggestedFriendsUI();
    void AwaitListingFriends() { CreateFriendsUI(); }
    void AwaitListingIncomingRequests() { CreateIncomingRequestsUI(); }
    void AwaitListingPendingRequests() { CreatePendingRequestsUI(); }
    void AwaitListingSuggestedFriends() { CreateSuggestedFriendsUI(); }
    Task<> InitializeFriendsLeaderboard();
    Task<> CreateFriendsLeaderboardUI();
    void RefreshFriendsLeaderboard() { CreateFriendsLeaderboardUI(); }
    void OnFriendsXPUpdated();
    Task<bool> GenerateGlobalLeaderboard(Ref<AdaptorList> list, Ref<Template> rowTemplate, bool forceRefresh);
    void GenerateGlobalLeaderboardFromButton();
    void RefreshGlobalLeaderboardFromButton();
    void GiftAndClaimAll();
    bool HasFriendsAvailableForGifting() const;
    /// The friends page says that the friends cannot be reached.
    bool FriendsDown() const;
    void UpdateGiftAllButtonState();
    void AddFriendsPanelCheck();
    void CheckRequests();
    void ShowAddFriendsPopup();
    void CloseOtherPlayerPopup();
    /// Shows the rows' pictures again from memory, for a page that was hidden when they arrived.
    void ReloadAvatars();
    void ClearFriendsList() { ClearList(friendsListOutside); }
    void ClearIncomingList() { ClearList(incommingRequestsoutside); }
    void ClearPendingList() { ClearList(pendingRequestsoutside); }
    void ClearSuggestedList() { ClearList(suggestedPlayeroutside); }
    void ClearFriendsLeaderboardList() { ClearList(friendsLeaderboardElements); }
    /// A row of `T` under `layout`, for that player, owned by this panel; empty without a template or layout.
    template <class T>
    Ref<T> MakeRowOf(const Ref<Template>& rowTemplate, const Ref<RectTransform>& layout, const std::string& id,
                     const std::string& name);
    int& suggestionRebuildCounter();
    /// The presence text of a friend.
    static std::string AvailabilityText(const Services::FriendPresence* presence);
    /// Writes a friend's presence into the row, when the row has a label for it.
    static void UpdateAvailabilityUI(const Ref<AdaptorFriendsListElement>& row,
                                     const Services::FriendPresence* presence);

    Ref<Template> friendElement;
    Ref<RectTransform> friendsLayout;
    Ref<Template> incomingFriendRequestElement;
    Ref<RectTransform> incomingRequestsLayout;
    Ref<Template> pendingFriendRequestElement;
    Ref<RectTransform> pendingRequestsLayout;
    Ref<Template> RandomPlayerElement;
    Ref<RectTransform> RandomPlayerLayout;
    Ref<SceneObject> otherPlayerPopup;
    Ref<SceneObject> addFriendsTab;
    Ref<SceneObject> addFriendsPanel;
    Ref<SceneObject> moreFunWithFriendsText;
    Ref<Button> FriendListButton;
    Ref<Button> FriendInvitesButton;
    Ref<Button> GiftAllButton;
    Ref<Template> friendsLeaderboardElement;
    Ref<RectTransform> friendsLeaderboardLayout;
    Ref<Button> refreshLeaderboardButton;
    Ref<AdaptorList> globalLeaderboardList;
    Ref<Template> globalLeaderboardElementPrefab;
    /// The friends page's notice of an outage: while it shows, "Gift all" takes no tap, as the rows under it take none.
    Ref<class FriendsServiceNotice> friendsNotice;

    bool hasFriendRequests = false;
    std::vector<Ref<AdaptorFriendsListElement>> friendsListOutside;
    std::vector<Ref<AdaptorIncomingRequestListElement>> incommingRequestsoutside;
    std::vector<Ref<AdaptorSuggestedFriendsElement>> suggestedPlayeroutside;
    std::vector<Ref<AdaptorIncomingRequestListElement>> pendingRequestsoutside;
    std::vector<Ref<AdaptorFriendsLeaderboardElement>> friendsLeaderboardElements;

    /// Shows at once what the service's lists hold that the screen does not yet, as the screen's own following of
    /// the service would a moment later: a request accepted here makes a friend row and leaves the suggestions.
    void CatchUpWithService();

    /// Takes the rows of these players off the suggestions.
    void DropSuggestionsOf(const std::vector<std::string>& playerIds);

private:
    /// The other players of the service's three lists.
    struct Relations {
        std::vector<std::string> friends, incoming, outgoing;
        bool operator==(const Relations&) const = default;
    };

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// None before the service is up.
    static std::optional<Relations> ReadRelations();
    Routine FollowService();
    /// Rebuilds what moved on between the two readings.
    void ShowChanges(const Relations& before, const Relations& now);
    static Task<> ShowAll(Ref<AdaptorFriendsPanel> panel);
    static Task<> GlobalFromButton(Ref<AdaptorFriendsPanel> panel, bool refresh);

    template <class T>
    static void ClearList(std::vector<Ref<T>>& list) {
        for (const Ref<T>& row : list)
            if (row)
                DestroyImmediate(row->sceneObject);
        list.clear();
    }

    /// Numbers the suggestion rebuilds: only the latest one fills the list.
    int suggestionRebuild = 0;
    RoutineHandle following;
    /// The service's lists as the screen shows them.
    std::optional<Relations> shownRelations;
};

/// Shows its target while the friends service cannot be reached, and hides it once the service is up. A service that
/// came up is asked again as the page opens, and while it does not answer, every `ReachSeconds` until it does; while it
/// answers, every `AnswerSeconds`.
class FriendsServiceNotice : public Component {
    FIELDS(targetObject, OnReachChanged)

public:
    void Update() override;
    /// The service is not up, or its last ask found it unreachable.
    bool IsDown() const;

    Ref<SceneObject> targetObject;
    /// Each time the notice comes or goes, after it did.
    Event<> OnReachChanged;
    static constexpr double ReachSeconds = 3;
    /// How often an open page asks a service that answers whether it still does.
    static constexpr double AnswerSeconds = 5;

private:
    void OnEnable() override;
    Routine WatchReach();

    bool unreachable = false;
    RoutineHandle reaching;
};

} // namespace Tarv
