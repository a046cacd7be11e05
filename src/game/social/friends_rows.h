#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/core/prelude.h"
#include "services/cloud/claims.h"

namespace Engine {
class Button;
class Image;
class Label;
} // namespace Engine

namespace Services {
struct LeaderboardEntry;
struct FriendPresence;
} // namespace Services

namespace Tarv {

class AdaptorFriendsPanel;

/// The base of every row that shows another player on the friends screen: name, avatar, the profile, and the
/// changes to the relationship with that player. Outcomes go to the log and to the caller's callbacks; a failure
/// never faults the returned task.
class AdaptorFriendsElementBase : public Component {
    FIELDS(playerName, Avatar, Border, availabilityText, playerId)

public:
    using SuccessCallback = std::function<void()>;
    using ErrorCallback = std::function<void(const std::exception&)>;
    /// Absent: the row's own player.
    using TargetId = std::optional<std::string>;

    static constexpr const char* SelectedPlayerKey = "SELECTED_LEADERBOARD_PLAYER";
    static constexpr const char* EmptyIdMessage = "Player ID is null or empty";

    virtual void OnMoreInfoButtonPressed();
    virtual Task<> RefreshFriendsData();
    virtual Task<> AddFriend(TargetId targetPlayerId = std::nullopt, SuccessCallback onSuccess = nullptr,
                             ErrorCallback onError = nullptr);
    virtual Task<> RemoveFriend(TargetId targetPlayerId = std::nullopt, SuccessCallback onSuccess = nullptr,
                                ErrorCallback onError = nullptr);
    virtual Task<> AcceptFriendRequest(TargetId targetPlayerId = std::nullopt, SuccessCallback onSuccess = nullptr,
                                       ErrorCallback onError = nullptr);
    virtual Task<> DeclineFriendRequest(TargetId targetPlayerId = std::nullopt, SuccessCallback onSuccess = nullptr,
                                        ErrorCallback onError = nullptr);
    virtual Task<> CancelOutgoingRequest(TargetId targetPlayerId = std::nullopt, SuccessCallback onSuccess = nullptr,
                                         ErrorCallback onError = nullptr);
    /// Takes the row out of `list` (when given) and destroys it at once, so that counts in this frame see it gone.
    template <class T>
    void RemoveFromListAndDestroy(std::vector<Ref<T>>* list) {
        if (list)
            std::erase_if(*list, [this](const Ref<T>& row) { return !row || row.Get() == this; });
        DestroyImmediate(sceneObject);
    }
    /// A null name shows "Unknown Player"; an empty one an empty label.
    virtual void SetPlayerName(const std::optional<std::string>& name);
    virtual void LoadAvatar(TargetId targetPlayerId = std::nullopt);

    Ref<Label> playerName;
    Ref<Image> Avatar;
    Ref<Image> Border;
    Ref<Label> availabilityText;
    std::string playerId;
    Ref<AdaptorFriendsPanel> owner;

protected:
    bool isDataLoading = false;

private:
    /// One of the four changes other than adding: the call, and the texts of its log lines.
    struct Change {
        std::function<Task<>(std::string)> call;
        const char* emptyId;
        bool emptyIdIsError;
        const char* success;
        std::function<std::string(const std::string& id, const std::string& message)> failure;
    };
    static Task<> RunChange(Change change, TargetId target, std::string ownId, SuccessCallback onSuccess,
                            ErrorCallback onError);
};

/// The profile opening that every row shares.
void OpenPlayerProfile(const std::string& playerId, const Ref<Image>& avatar, bool& isDataLoading);

/// A friend: XP, removal, and the daily gift both ways.
class AdaptorFriendsListElement : public AdaptorFriendsElementBase {
    DERIVED_FIELDS(AdaptorFriendsElementBase, xpText, receiveGiftButton, sendGiftButton)

public:
    static constexpr const char* LastGiftSentTimeKey = "LastGiftSentTime_";
    static constexpr const char* GiftText = Services::OnceClaims::GiftText;
    /// How many of the newest direct messages are searched for the friend's gift.
    static constexpr int GiftHistoryLength = 10;

    void SendGift();
    void CollectGift();
    /// Removes the friend, then the row.
    void RemoveThisFriend();
    void SetButtonToDisabled();
    void OnGiftReceived();
    void CheckGiftCooldown();
    void LoadLastGiftSentTime();
    void SaveLastGiftSentTime();
    void UpdateXPDisplay();
    void OnFriendsXPUpdated() { UpdateXPDisplay(); }

    DateTime LastGiftSentTime() const { return lastGiftSentTime; }
    const std::string& PendingGiftId() const { return messageId; }

    Ref<Label> xpText;
    Ref<Button> receiveGiftButton;
    Ref<Button> sendGiftButton;

private:
    void Start() override;
    void OnDestroy() override;
    void OnDirectMessagesChanged();
    static Task<> SendGiftTo(Ref<AdaptorFriendsListElement> row, std::string friendId);
    static Task<> LookForGift(Ref<AdaptorFriendsListElement> row, std::string friendId);
    static Task<> Collect(Ref<AdaptorFriendsListElement> row, std::string friendId, std::string giftId);

    /// The friend's gift found in this showing and not yet collected.
    std::string messageId;
    DateTime lastGiftSentTime = DateTime::MinValue;
    bool collecting = false;
};

/// A row of the friends leaderboard: rank or medal, name, avatar and XP, the player's own in gold.
class AdaptorFriendsLeaderboardElement : public AdaptorFriendsElementBase {
    DERIVED_FIELDS(AdaptorFriendsElementBase, scoreText, rankText, rankBackground, profileButton, rank1Icon, rank2Icon,
                   rank3Icon)

public:
    /// Shows the gold row beneath the player's own whole.
    static inline const Color LocalPlayerTint{1, 1, 1, 1};

    void Initialize(const Services::LeaderboardEntry& entry, Ref<AdaptorFriendsPanel> panel);
    void Initialize(std::string id, std::optional<std::string> name, int64_t newScore, int32_t newRank,
                    Ref<AdaptorFriendsPanel> panel);
    void UpdateScoreAndRank(int64_t newScore, int32_t newRank);
    void UpdateScoreFromService();
    void SetScoreText(int64_t newScore);
    void ShowRankIcon(int32_t shownRank);
    void OnProfileButtonPressed() { OnMoreInfoButtonPressed(); }
    void OnFriendsXPUpdated() { UpdateScoreFromService(); }

    Ref<Label> scoreText;
    Ref<Label> rankText;
    Ref<Image> rankBackground;
    Ref<Button> profileButton;
    Ref<Image> rank1Icon;
    Ref<Image> rank2Icon;
    Ref<Image> rank3Icon;
    int64_t score = 0;
    int32_t rank = 0;
    bool isLocalPlayer = false;

private:
    void Start() override;
    void OnDestroy() override;
    void Fill(std::string id, std::optional<std::string> name, int32_t newRank, Ref<AdaptorFriendsPanel> panel);
};

/// A row of the global XP leaderboard, bound by a data list.
class AdaptorFriendsLeaderboardElementDynamic : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, scoreText, rankText, rankBackground, profileButton, rank1Icon, rank2Icon,
                   rank3Icon, Avatar, playerName)

public:
    void Adapt(const DataPointer& element) override;
    void ShowRankIcon(int32_t shownRank);
    void OnProfileButtonPressed() { OpenPlayerProfile(currentPlayerId, Avatar, isDataLoading); }

    Ref<Label> scoreText;
    Ref<Label> rankText;
    Ref<Image> rankBackground;
    Ref<Button> profileButton;
    Ref<Image> rank1Icon;
    Ref<Image> rank2Icon;
    Ref<Image> rank3Icon;
    Ref<Image> Avatar;
    Ref<Label> playerName;

private:
    void Start() override;

    bool isDataLoading = false;
    std::string currentPlayerId;
};

/// A friend request, incoming or the player's own.
class AdaptorIncomingRequestListElement : public AdaptorFriendsElementBase {
    DERIVED_FIELDS(AdaptorFriendsElementBase)

public:
    void AcceptRequest();
    void DeclineRequest();
    void CancellOutgoingRequest();
};

/// A player the screen suggests befriending.
class AdaptorSuggestedFriendsElement : public AdaptorFriendsElementBase {
    DERIVED_FIELDS(AdaptorFriendsElementBase)

public:
    void AddSuggestedFriend();
    void removeSuggestion();
};

/// Claims one referral reward tier; hidden once claimed.
class AdaptorGiftButton : public Component {
    FIELDS(rewardIndex, GiftButton)

public:
    void OnGiftButton();

    int32_t rewardIndex = 0;
    Ref<Button> GiftButton;

private:
    void OnEnable() override;
    void OnDisable() override;
    static Task<> Claim(Ref<AdaptorGiftButton> button, int32_t index);

    /// A claim is running: further taps are ignored until it ends.
    bool claiming = false;
};

/// Shows its alert when friend requests wait as it starts.
class CheckFriendRequests : public Component {
    FIELDS(Alert)

public:
    void CheckRequests();

    Ref<SceneObject> Alert;

private:
    void Start() override { CheckRequests(); }
};

/// Does nothing: a marker some screens carry.
class TimeFreezer : public Component {};

} // namespace Tarv
