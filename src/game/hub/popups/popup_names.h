#pragma once

/// The kinds of queue entry that the popup queue treats specially.
namespace PopupNames {
inline constexpr const char* AwardResults = "PopupAwardResults";
inline constexpr const char* PackOpening = "PackOpeningView";
} // namespace PopupNames
