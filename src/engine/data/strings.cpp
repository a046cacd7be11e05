/*
 * Looks up texts by language, table and key in JSON files below one folder. A lookup reads its
 * whole table on first use and keeps it under its folder, so a change of language merely points
 * later lookups at other folders. A read started ahead waits in a single slot until the lookup of
 * the same folder claims it. The selected language, the kept tables and the slot are statics
 * without a lock; the reading thread touches none of them.
 */
#include "engine/data/strings.h"

#include "engine/base/ordered.h"
#include "engine/base/text_utility.h"
#include "engine/data/content.h"

#include <future>
#include <map>

namespace Engine::Strings {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

constexpr std::string_view TextFolder = "text";

std::string& SelectedLanguage() {
    static std::string language(English);
    return language;
}

Table ReadTable(const std::string& folder) {
    Table table;
    for (const std::string& path : Content::List(folder)) {
        const Json file = Content::ReadJson(path);
        if (!file.IsObject())
            throw ContentError(Format("{0}: expected an object of keys and texts", path));
        for (const auto& [key, text] : file.AsObject()) {
            if (!text.IsString())
                throw ContentError(Format("{0}: \"{1}\" is not a text", path, key));
            // `try_emplace` leaves an existing entry alone and returns it, so a key repeated with
            // the same text passes and one with a different text throws.
            if (table.try_emplace(key, text.AsString()).first->second != text.AsString())
                throw ContentError(Format("{0}: another file of {1} gives \"{2}\" another text", path, folder, key));
        }
    }
    return table;
}

std::string FolderOf(std::string_view language, std::string_view name) {
    return Format("{0}/{1}/{2}", TextFolder, language, name);
}

/// The table being read on a thread, if any, and its folder.
struct ReadingAhead {
    std::string name;
    std::string folder;
    std::future<Table> table;
};

std::optional<ReadingAhead>& TableReadAhead() {
    static std::optional<ReadingAhead> reading;
    return reading;
}

const Table& TableOf(std::string_view language, std::string_view name) {
    static std::map<std::string, Table> tablesByFolder;
    const std::string folder = FolderOf(language, name);
    if (!tablesByFolder.contains(folder)) {
        std::optional<ReadingAhead>& ahead = TableReadAhead();
        if (ahead && ahead->folder == folder) {
            // The slot is emptied before `get`, which rethrows what the read threw. After a
            // failure nothing is kept, and the next lookup reads the folder itself.
            std::future<Table> table = std::move(ahead->table);
            ahead.reset();
            tablesByFolder.emplace(folder, table.get());
        } else {
            if (ahead && ahead->name == name)
                ahead.reset(); // Read in another language: let go of, not kept for a use that may not come.
            tablesByFolder.emplace(folder, ReadTable(folder));
        }
    }
    return tablesByFolder.at(folder);
}

} // namespace

std::vector<std::string> Languages() {
    std::vector<std::string> codes;
    for (const std::string& path : Content::List(TextFolder)) {
        const std::vector<std::string> parts = Split(path, '/');
        // "text/en/menu/a.json" has four parts and yields "en"; a file directly in "text/en" has
        // three and does not make a language.
        if (parts.size() > 3 && !Contains(codes, parts[1]))
            codes.push_back(parts[1]);
    }
    return codes;
}

const std::string& Language() {
    return SelectedLanguage();
}

bool SetLanguage(std::string_view code) {
    if (!Contains(Languages(), code))
        return false;
    // The event fires after the change, so listeners already see the new language. Selecting the
    // current one returns true without an event.
    if (std::exchange(SelectedLanguage(), std::string(code)) != Language())
        OnLanguageChanged().Invoke();
    return true;
}

Event<>& OnLanguageChanged() {
    static Event<> event;
    return event;
}

void ReadAhead(std::string_view table) {
    std::string folder = FolderOf(Language(), table);
    // The thread gets its own copy of the folder. Replacing an unclaimed read waits for that one
    // to finish, as the future of `std::async` does when let go.
    std::future<Table> read = std::async(std::launch::async, [folder] { return ReadTable(folder); });
    TableReadAhead() = ReadingAhead{std::string(table), std::move(folder), std::move(read)};
}

std::optional<std::string> Find(std::string_view table, std::string_view key, std::string_view language) {
    const Table& entries = TableOf(language, table);
    const auto found = entries.find(key);
    return found == entries.end() ? std::nullopt : std::optional(found->second);
}

std::string Get(std::string_view table, std::string_view key) {
    if (key.empty())
        return "";
    const std::optional<std::string> text = Find(table, key);
    return text ? *text : Format("{0} for '{1}' in {2}", MissingEntryText, key, table);
}

} // namespace Engine::Strings
