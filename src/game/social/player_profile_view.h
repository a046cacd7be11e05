#pragma once

namespace Tarv {

// TODO: the own profile's panel. Until it stands nothing reads this record, and the profile does not open.
/// What opens the player's own profile; kept in `PersistentData` under "PlayerProfileView".
struct PlayerProfileViewInitData {
    /// Opened by the first-time tutorial rather than from the settings.
    bool IsFTUE = false;
};

} // namespace Tarv
