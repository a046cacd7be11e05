/*
 * Keeps one index of content paths, each standing for a file on disk or a text in memory, and
 * answers lookups from it. ReadWithIncludes parses a JSON file and hands it to ExpandIncludes,
 * which calls ReadWithIncludes again for what the file names. The index fills itself on first use;
 * SetOverlay and Provide change it without a lock, so both belong before other threads start to
 * read.
 */
#include "engine/data/content.h"

#include "engine/base/format.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

namespace Engine::Content {
namespace {

namespace fs = std::filesystem;

// The outermost file has depth 0, so a chain of 16 includes passes and the 17th throws, whether or
// not the chain is a cycle.
constexpr int MaxIncludeDepth = 16;

struct Source {
    fs::path file;
    std::optional<std::string> text;
};

/// Only what is listed here can be read, so no path from outside reaches the file system.
struct Index {
    std::map<std::string, Source, std::less<>> files;
    // The views point into the keys of files. Map nodes stay where they are and no entry is
    // erased, so the views hold.
    std::unordered_map<std::string_view, std::vector<std::string_view>> pathsByStem;

    void Add(std::string path, Source source) {
        const auto [entry, isNew] = files.insert_or_assign(std::move(path), std::move(source));
        // A replaced path keeps its old key and is already listed; a second listing would make
        // Locate see two fits for one file.
        if (isNew)
            pathsByStem[Stem(entry->first)].push_back(entry->first);
    }

    /// The shipped files.
    Index() { AddFolder(Folder()); }

    void AddFolder(const fs::path& root) {
        if (!fs::is_directory(root))
            throw ContentError(Format("{0}: no such folder", root.string()));
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file())
                Add(entry.path().lexically_relative(root).generic_string(), {entry.path()});
        }
    }
};

/// Listed by the first thread that asks; any other waits until it is.
Index& TheIndex() {
    static Index index;
    return index;
}

fs::path ExecutableFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

bool IsBelow(std::string_view path, std::string_view folder) {
    return folder.empty() || (path.starts_with(folder) && path.substr(folder.size()).starts_with('/'));
}

bool EndsWithFolders(std::string_view path, std::string_view folders) {
    const std::string_view own = path.substr(0, path.rfind('/') + 1);
    // Only whole folder names may match: for "templates/popups/", "Popups/" passes because a slash
    // stands before it, while "ups/" fails.
    if (own.size() < folders.size() || (own.size() > folders.size() && own[own.size() - folders.size() - 1] != '/'))
        return false;
    return std::ranges::equal(
        own.substr(own.size() - folders.size()), folders,
        [](unsigned char left, unsigned char right) { return std::tolower(left) == std::tolower(right); });
}

Json ReadWithIncludes(std::string_view path, int depth);

// Inner values are expanded first, so members laid over an included file hold no open includes.
// Depth grows with each file entered, not with nesting inside one.
void ExpandIncludes(Json& json, int depth) {
    if (json.IsArray()) {
        for (Json& element : json.AsArray())
            ExpandIncludes(element, depth);
    }
    if (!json.IsObject())
        return;
    for (auto& [key, value] : json.AsObject())
        ExpandIncludes(value, depth);

    if (const Json* file = json.Find("$file")) {
        // Read before the erase, which would leave the pointer to the "$file" member dangling.
        Json included = ReadWithIncludes(file->AsString(), depth + 1);
        json.Erase("$file");
        // Merging an empty object over an array or a number would replace it with {}, so a "$file"
        // without further members must skip this.
        if (!json.AsObject().empty())
            Merge(included, json);
        json = std::move(included);
    } else if (const Json* folder = json.Find("$folder")) {
        Json::Array values;
        for (const std::string& path : List(folder->AsString()))
            values.push_back(ReadWithIncludes(path, depth + 1));
        json = Json(std::move(values));
    }
}

Json ReadWithIncludes(std::string_view path, int depth) {
    if (depth > MaxIncludeDepth)
        throw ContentError(Format("{0}: includes itself", path));
    const std::string text = Read(path);
    try {
        Json json = Json::Parse(text);
        ExpandIncludes(json, depth);
        return json;
    } catch (const std::runtime_error& error) {
        // A ContentError from an included file is caught here too, so the message grows into the
        // chain of files: "a.json: b.json: ..."
        throw ContentError(Format("{0}: {1}", path, error.what()));
    }
}

} // namespace

const std::string& Folder() {
    static const std::string folder = (ExecutableFolder().parent_path().parent_path() / "content").string();
    return folder;
}

const std::string& BakedFolder() {
    static const std::string folder = (ExecutableFolder() / "baked").string();
    return folder;
}

void SetOverlay(std::string folder) {
    TheIndex().AddFolder(folder);
}

void Provide(std::string path, std::string text) {
    TheIndex().Add(std::move(path), {{}, std::move(text)});
}

bool Exists(std::string_view path) {
    return TheIndex().files.contains(path);
}

std::vector<std::string> List(std::string_view folder) {
    // IsBelow looks for the slash itself, so "config/" must become "config".
    if (folder.ends_with('/'))
        folder.remove_suffix(1);
    std::vector<std::string> paths;
    for (const auto& [path, source] : TheIndex().files) {
        if (IsBelow(path, folder))
            paths.push_back(path);
    }
    return paths;
}

std::string Read(std::string_view path) {
    const auto entry = TheIndex().files.find(path);
    if (entry == TheIndex().files.end())
        throw ContentError(Format("{0}: no such content file", path));
    if (entry->second.text)
        return *entry->second.text;
    std::ifstream file(entry->second.file, std::ios::binary);
    if (!file)
        throw ContentError(Format("{0}: cannot be read", path));
    std::ostringstream text;
    text << file.rdbuf();
    return std::move(text).str();
}

Json ReadJson(std::string_view path) {
    return ReadWithIncludes(path, 0);
}

std::optional<std::string> Locate(std::string_view folder, std::string_view address) {
    // Without a slash, rfind gives npos, and adding 1 wraps it to 0: the whole address is the
    // name.
    const size_t nameStart = address.rfind('/') + 1;
    // The name must match in case; only the folders are compared without regard to it.
    const auto candidates = TheIndex().pathsByStem.find(address.substr(nameStart));
    if (candidates == TheIndex().pathsByStem.end())
        return std::nullopt;
    std::optional<std::string> found;
    for (const std::string_view path : candidates->second) {
        if (!IsBelow(path, folder) || !EndsWithFolders(path, address.substr(0, nameStart)))
            continue;
        if (found)
            throw ContentError(Format("The address \"{0}\" fits both {1} and {2}", address, *found, path));
        found = path;
    }
    return found;
}

std::string_view Stem(std::string_view path) {
    const std::string_view name = path.substr(path.rfind('/') + 1);
    // Only the last dot counts: "a/b.min.json" gives "b.min", and a name without a dot stays
    // whole.
    return name.substr(0, name.rfind('.'));
}

// {"a": 1, "b": 2} changed by {"b": null, "c": 3} becomes {"a": 1, "c": 3}. The changes must not
// be a part of base, whose members can move as keys come and go.
void Merge(Json& base, const Json& changes) {
    if (!base.IsObject() || !changes.IsObject()) {
        base = changes;
        return;
    }
    for (const auto& [key, value] : changes.AsObject()) {
        if (value.IsNull())
            base.Erase(key);
        else
            Merge(base[key], value);
    }
}

} // namespace Engine::Content
