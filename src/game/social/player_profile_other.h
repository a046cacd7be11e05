#pragma once

#include "game/core/prelude.h"

namespace Engine {
class CanvasGroup;
class Image;
class Label;
} // namespace Engine

namespace Tarv {

class PopupPositioningManager;

namespace BQY {
class CasinoIconView;
} // namespace BQY

/// Another player's public profile, beside the avatar it was opened from: name, id, XP, tier, avatar and up to three
/// recent casinos, with the friend actions and the chat block list.
class AdaptorViewPlayerProfile : public Component {
    FIELDS(playerLevel, viewPlayerName, viewPlayerID, statusText, lastCasinoText, statusSymbol, statusIcons,
           casinoIconsContainer, casinoIconViewPrefab, casinoCountText, _casinoCountFormat, BlockButton, UnblockButton,
           AddFriendButton, RemoveFriendButton, playerId, avatarImage, popupPositioningManager, profilePanelCanvasGroup)

public:
    static constexpr const char* BLOCKED_PLAYERS_KEY = "blockedPlayers";

    /// Gives the block list its JSON object form, {"list": [...]}.
    template <class T>
    struct SerializableList {
        FIELDS(list)
        SerializableList() = default;
        explicit SerializableList(std::vector<T> items) : list(std::move(items)) {}
        std::vector<T> list;
    };

    void AddFriend();
    void RemoveFriend();
    void DeleteRequest();
    void CallBlock();
    void CallUnBlock();

    Routine LoadPublicDataByPlayerId();
    /// `playerData`: the keys of the public record that were found.
    Routine LoadAndDisplayRecentCasinos(Json playerData);
    Routine LoadBlockedPlayers();
    Routine SaveBlockedPlayers();
    Routine RefreshFriendsData();
    Routine UpdateFriendsButtons();
    void UpdateBlockUnblockButtons(const std::string& id);
    void PositionPopupBasedOnSource();
    static std::string DictionaryToString(const Json& dictionary);

    Ref<Label> playerLevel;
    Ref<Label> viewPlayerName;
    Ref<Label> viewPlayerID;
    Ref<Label> statusText;
    Ref<Label> lastCasinoText;
    Ref<Image> statusSymbol;
    /// By tier: Bronze, Silver, Gold, Platinum.
    std::vector<Ref<Sprite>> statusIcons;
    Ref<Transform> casinoIconsContainer;
    Ref<Template> casinoIconViewPrefab;
    Ref<Label> casinoCountText;
    std::string _casinoCountFormat = "Recent Casinos ({0})";
    std::vector<std::string> blockedIDs;
    Ref<SceneObject> BlockButton;
    Ref<SceneObject> UnblockButton;
    Ref<SceneObject> AddFriendButton;
    Ref<SceneObject> RemoveFriendButton;
    /// Taken from "SELECTED_LEADERBOARD_PLAYER" while empty.
    std::string playerId;
    Ref<Image> avatarImage;
    Ref<PopupPositioningManager> popupPositioningManager;
    Ref<CanvasGroup> profilePanelCanvasGroup;

private:
    struct Relations {
        bool isFriend = false;
        bool outgoing = false;
        bool incoming = false;
    };

    void OnEnable() override;
    Routine Open();
    Routine BlockPlayer(std::string id);
    Routine UnBlockPlayer(std::string id);
    Routine RunAddFriend();
    Routine RunRemoveFriend();
    Relations ReadRelations() const;
    void SetShown(const Ref<SceneObject>& button, bool shown);

    /// The block list was read from the cloud this opening: only then may it be written back.
    bool blockListLoaded = false;
    bool blockBusy = false;
};

} // namespace Tarv
