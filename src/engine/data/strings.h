#pragma once

#include "engine/base/event.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The texts that players read. A table is all the files in content/text/<language>/<table>/, each an object of keys
/// and texts, so every feature keeps its texts in a file of its own.
namespace Engine::Strings {

inline constexpr std::string_view English = "en";
/// How the stand-in for a missing entry begins.
inline constexpr std::string_view MissingEntryText = "No translation found";

/// The codes of the languages that have texts, sorted.
std::vector<std::string> Languages();
/// English at launch.
const std::string& Language();
/// False, with nothing changed, for a language that has no texts.
bool SetLanguage(std::string_view code);
Event<>& OnLanguageChanged();

/// Starts reading `table` in the selected language, as its files are now, on a thread of its own, so that its first use
/// need not wait for all of them to be read. That use takes it, or throws what reading it threw.
void ReadAhead(std::string_view table);
/// Reads the table on first use; a key that two of its files give different texts throws `ContentError`.
std::optional<std::string> Find(std::string_view table, std::string_view key, std::string_view language = Language());
/// The entry in the selected language, or a stand-in that names it. An empty key gives an empty text.
std::string Get(std::string_view table, std::string_view key);

} // namespace Engine::Strings
