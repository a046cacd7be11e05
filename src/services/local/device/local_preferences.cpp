#include "services/local/device/local_preferences.h"

#include "engine/base/log.h"
#include "engine/data/json.h"
#include "services/local/storage/disk.h"

#include <lz4.h>
#include <lz4hc.h>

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

/// Members from this length on are kept compressed. A chunk of the coin history is some 45 kB, and a seventh of that
/// compressed; the few short texts are not worth the time. LZ4, as every save puts the whole file together again, and
/// its reading back is some ten times as fast as deflate's.
constexpr size_t CompressedFrom = 4096;

/// How hard a member is compressed that is packed in play, once in the life of a chunk of the coin history. Its
/// longer matches make it a third smaller, and a third quicker to read back at every save; the file read at launch is
/// packed as fast as it can be.
constexpr int ThoroughLevel = 4;

/// How many bytes of long members are kept as they are: some eleven chunks of the coin history, which the file of a
/// player of a few days holds in all. Beyond them a chunk costs a seventh of its size.
constexpr size_t PlainBudget = 512 * 1024;

/// Empty when compressing would not make it shorter.
std::string Compressed(const std::string& text, bool thorough) {
    if (text.size() > LZ4_MAX_INPUT_SIZE)
        return {};
    std::string packed(LZ4_compressBound(static_cast<int>(text.size())), '\0');
    const int inputSize = static_cast<int>(text.size());
    const int room = static_cast<int>(packed.size());
    const int size = thorough ? LZ4_compress_HC(text.data(), packed.data(), inputSize, room, ThoroughLevel)
                              : LZ4_compress_default(text.data(), packed.data(), inputSize, room);
    if (size <= 0 || static_cast<size_t>(size) >= text.size())
        return {};
    packed.resize(size);
    packed.shrink_to_fit();
    return packed;
}

void AppendDecompressed(std::string& text, const std::string& packed, size_t size) {
    const size_t start = text.size();
    text.resize(start + size);
    if (LZ4_decompress_safe(packed.data(), text.data() + start, static_cast<int>(packed.size()),
                            static_cast<int>(size)) != static_cast<int>(size)) {
        text.resize(start);
        throw std::runtime_error("A preference kept in memory is damaged");
    }
}

/// A member of the file to be kept. One too short to be compressed gives back the room it was built in.
std::shared_ptr<const std::string> Kept(std::string member) {
    if (member.size() < CompressedFrom)
        member.shrink_to_fit();
    return std::make_shared<const std::string>(std::move(member));
}

/// `"key": value`, as the file holds it.
template <class T>
std::shared_ptr<const std::string> MemberOf(const std::string& key, const T& value) {
    return Kept(Json(key).Dump() + ": " + Json(value).Dump());
}

} // namespace

LocalPreferences::Stored::Stored(const std::string& key, int number) : value(number), member(MemberOf(key, number)) {}

LocalPreferences::Stored::Stored(const std::string& key, float number) : value(number), member(MemberOf(key, number)) {}

// `"key": "text"`, the text written straight from its characters: the coin history's are tens of kilobytes.
LocalPreferences::Stored::Stored(const std::string& key, std::string_view text) {
    std::string written;
    Json::AppendWritten(written, key);
    written += ": ";
    value = written.size();
    Json::AppendWritten(written, text);
    member = Kept(std::move(written));
}

LocalPreferences::Stored::Stored(const std::string& key, std::string_view written, WrittenForm) {
    std::string text;
    text.reserve(key.size() + 4 + written.size());
    Json::AppendWritten(text, key);
    text += ": ";
    value = text.size();
    text += written;
    member = Kept(std::move(text));
}

bool LocalPreferences::Stored::IsLong() const {
    return plainSize == 0 && member->size() >= CompressedFrom;
}

void LocalPreferences::Stored::Pack(bool thorough) {
    if (!IsLong())
        return;
    if (std::string packed = Compressed(*member, thorough); !packed.empty()) {
        plainSize = member->size();
        member = std::make_shared<const std::string>(std::move(packed));
    }
}

std::string LocalPreferences::Stored::Member() const {
    if (plainSize == 0)
        return *member;
    std::string text;
    AppendMemberTo(text);
    return text;
}

void LocalPreferences::Stored::AppendMemberTo(std::string& text) const {
    if (plainSize == 0)
        text += *member;
    else
        AppendDecompressed(text, *member, plainSize);
}

LocalPreferences::LocalPreferences(DataFiles& files) : files(files) {
    try {
        if (const auto text = files.Read(FileName))
            values = Parse(*text);
        for (auto& [key, stored] : values) {
            if (!stored.IsLong())
                continue;
            if (plainBytes + stored.MemberSize() <= PlainBudget) {
                plainKeys.push_back(key);
                plainBytes += stored.MemberSize();
            } else {
                stored.Pack(/*thorough=*/false);
            }
        }
    } catch (const std::exception& error) {
        Log::Warning("The preferences cannot be read and are set aside: {0}", error);
        SetAside(files.PathOf(FileName));
    }
}

void LocalPreferences::Keep(const std::string& key, Stored stored) {
    ForgetPlain(key);
    if (stored.IsLong()) {
        plainKeys.push_back(key);
        plainBytes += stored.MemberSize();
        while (plainBytes > PlainBudget && plainKeys.size() > 1) {
            Stored& oldest = values.at(plainKeys.front());
            plainBytes -= oldest.MemberSize();
            oldest.Pack(/*thorough=*/true);
            plainKeys.erase(plainKeys.begin());
        }
    } else {
        stored.Pack(/*thorough=*/false);
    }
    values.insert_or_assign(key, std::move(stored));
    changed = true;
}

void LocalPreferences::ForgetPlain(const std::string& key) {
    if (const auto plain = std::ranges::find(plainKeys, key); plain != plainKeys.end()) {
        plainBytes -= values.at(key).MemberSize();
        plainKeys.erase(plain);
    }
}

void LocalPreferences::DeleteKey(const std::string& key) {
    ForgetPlain(key);
    changed |= values.erase(key) > 0;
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
    const auto found = values.find(key);
    const size_t* start = found == values.end() ? nullptr : std::get_if<size_t>(&found->second.value);
    return start ? Json::WrittenText(std::string_view(found->second.Member()).substr(*start)) : fallback;
}

// Many features save after each change of theirs: a save that finds nothing changed writes nothing. One that failed
// leaves the values changed, so that the next save tries again.
Task<> LocalPreferences::Save() {
    if (!NeedsWriting())
        co_return;
    changed = false;
    try {
        co_await files.WritePieces(FileName, Serialize());
    } catch (const std::exception&) {
        changed = true;
        throw;
    }
}

// Also what an earlier save has not yet put on disk: this one must not return before it is there.
void LocalPreferences::SaveNow() {
    if (values.empty() && !files.Exists(FileName))
        return;
    changed = false;
    try {
        files.WritePiecesNow(FileName, Serialize());
    } catch (const std::exception&) {
        changed = true;
        throw;
    }
}

bool LocalPreferences::NeedsWriting() const {
    return files.Exists(FileName) ? changed : !values.empty();
}

LocalPreferences::Values LocalPreferences::Parse(const std::string& text) {
    const Json file = Json::Parse(text);
    Values parsed;
    for (const auto& [key, value] : file["ints"].AsObject())
        parsed.insert_or_assign(key, Stored(key, int(value.AsInt())));
    for (const auto& [key, value] : file["floats"].AsObject()) {
        // JSON has no form for a float that is not finite.
        if (!value.IsNull())
            parsed.insert_or_assign(key, Stored(key, float(value.AsDouble())));
    }
    for (const auto& [key, value] : file["strings"].AsObject()) {
        Stored stored(key, value.AsString());
        if (!stored.IsLong())
            stored.Pack(/*thorough=*/false);
        parsed.insert_or_assign(key, std::move(stored));
    }
    return parsed;
}

/// The text that the JSON writer gives with an indent of one, put together from the members. A long member kept as it
/// is goes as a piece of its own, shared, not copied: the coin history's chunks make most of the file.
FilePieces LocalPreferences::Serialize() const {
    std::array<std::vector<const Stored*>, Sections.size()> members;
    size_t length = 0; ///< Of what is still to be put together.
    for (const auto& [key, stored] : values) {
        members.at(stored.value.index()).push_back(&stored);
        length += (stored.IsLong() ? 0 : stored.MemberSize()) + 4;
    }

    FilePieces pieces;
    std::string text;
    text.reserve(length + 64);
    text += '{';
    for (size_t section = 0; section < Sections.size(); ++section) {
        text += section > 0 ? ",\n " : "\n ";
        text += Json(Sections[section]).Dump() + ": {";
        for (const Stored* member : members[section]) {
            text += member == members[section].front() ? "\n  " : ",\n  ";
            if (member->IsLong()) {
                pieces.push_back(std::make_shared<const std::string>(std::move(text)));
                pieces.push_back(member->PlainMember());
                text = std::string();
                text.reserve(length + 64);
            } else {
                member->AppendMemberTo(text);
                length -= member->MemberSize();
            }
            length -= 4;
        }
        text += members[section].empty() ? "}" : "\n }";
    }
    text += "\n}";
    pieces.push_back(std::make_shared<const std::string>(std::move(text)));
    return pieces;
}

} // namespace Services
