#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// What opens the player's own profile; kept in `PersistentData` under "PlayerProfileView".
struct PlayerProfileViewInitData {
    /// Opened by the first-time tutorial rather than from the settings.
    bool IsFTUE = false;
};

/// Opens the profiles. Every opener of another player's profile goes through `OpenOther`.
class PlayerProfileView {
public:
    static constexpr const char* InitDataKey = "PlayerProfileView";
    static constexpr const char* OwnProfileMenuEvent = "PlayerProfileView";
    static constexpr const char* OtherProfileMenuEvent = "OtherPlayerProfileViewPopup";
    /// The in-memory key that names the player the other profile shows.
    static constexpr const char* SelectedPlayerKey = "SELECTED_LEADERBOARD_PLAYER";

    /// Opens `playerId`'s profile beside `sourceAvatar` (where the popup stands without one). `context` names the
    /// opener: "Friends", "Chat", "Competitive", "SocialAttack" or "SocialAttackPanel".
    static void OpenOther(const std::string& playerId, Ref<RectTransform> sourceAvatar,
                          const std::string& context = "Friends");
    /// The player's own profile; `isFtue` reshapes it for the first-time tutorial.
    static void OpenOwn(bool isFtue, const std::string& context = "Settings");
};

} // namespace Tarv
