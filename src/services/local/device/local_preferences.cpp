#include "services/local/device/local_preferences.h"

#include "engine/base/log.h"
#include "engine/data/json.h"
#include "services/local/storage/disk.h"

namespace Services {
namespace {

using namespace Engine;

constexpr const char* FileName = "preferences.json";
/// The file's sections, in the order of the value's alternatives.
constexpr std::array Sections{"ints", "floats", "strings"};

void SetAside(const std::string& path) {
    try {
        Disk::Rename(path, path + ".corrupt");
    } catch (const std::exception& error) {
        Log::Error("{0}", error);
    }
}

} // namespace

LocalPreferences::LocalPreferences(DataFiles& files) : files(files) {
    try {
        if (const auto text = files.Read(FileName))
            values = Parse(*text);
    } catch (const std::exception& error) {
        Log::Warning("The preferences cannot be read and are set aside: {0}", error);
        SetAside(files.PathOf(FileName));
    }
}

template <class T>
T LocalPreferences::ValueOr(const std::string& key, const T& fallback) const {
    const auto found = values.find(key);
    const T* value = found == values.end() ? nullptr : std::get_if<T>(&found->second.value);
    return value ? *value : fallback;
}

int LocalPreferences::GetInt(const std::string& key, int fallback) const {
    return ValueOr(key, fallback);
}

float LocalPreferences::GetFloat(const std::string& key, float fallback) const {
    return ValueOr(key, fallback);
}

std::string LocalPreferences::GetString(const std::string& key, const std::string& fallback) const {
    return ValueOr(key, fallback);
}

Task<> LocalPreferences::Save() {
    if (!HasNothingToKeep())
        co_await files.Write(FileName, Serialize());
}

void LocalPreferences::SaveNow() {
    if (!HasNothingToKeep())
        files.WriteNow(FileName, Serialize());
}

bool LocalPreferences::HasNothingToKeep() const {
    return values.empty() && !files.Exists(FileName);
}

LocalPreferences::Values LocalPreferences::Parse(const std::string& text) {
    const Json file = Json::Parse(text);
    Values parsed;
    for (const auto& [key, value] : file["ints"].AsObject())
        parsed[key] = {int(value.AsInt())};
    for (const auto& [key, value] : file["floats"].AsObject()) {
        // JSON has no form for a float that is not finite.
        if (!value.IsNull())
            parsed[key] = {float(value.AsDouble())};
    }
    for (const auto& [key, value] : file["strings"].AsObject())
        parsed[key] = {value.AsString()};
    return parsed;
}

/// The text that the JSON writer gives with an indent of one, put together from members written before.
std::string LocalPreferences::Serialize() const {
    std::array<std::vector<const std::string*>, Sections.size()> members;
    size_t length = 0;
    for (const auto& [key, stored] : values) {
        if (stored.member.empty()) {
            stored.member =
                Json(key).Dump() + ": " + std::visit([](const auto& held) { return Json(held).Dump(); }, stored.value);
        }
        members.at(stored.value.index()).push_back(&stored.member);
        length += stored.member.size() + 4;
    }

    std::string text;
    text.reserve(length + 64);
    text += '{';
    for (size_t section = 0; section < Sections.size(); ++section) {
        text += section > 0 ? ",\n " : "\n ";
        text += Json(Sections[section]).Dump() + ": {";
        for (const std::string* member : members[section])
            text.append(member == members[section].front() ? "\n  " : ",\n  ").append(*member);
        text += members[section].empty() ? "}" : "\n }";
    }
    text += "\n}";
    return text;
}

} // namespace Services
