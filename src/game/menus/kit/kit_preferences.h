#pragma once

/// The device preferences that the kit's screens share.
namespace Velvorn::KitPreferences {

inline constexpr const char* Lives = "num_lives";
inline constexpr const char* Avatar = "avatar_selected"; ///< 0 is the girl.
inline constexpr const char* Sound = "sound_enabled";
inline constexpr const char* Music = "music_enabled";

} // namespace Velvorn::KitPreferences
