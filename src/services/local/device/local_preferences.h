#pragma once

#include "services/device/storage.h"

#include <map>
#include <variant>

namespace Services {

/// Preferences as one JSON file in the data folder. A file that cannot be understood is set aside.
class LocalPreferences : public Preferences {
public:
    explicit LocalPreferences(DataFiles& files);

    int GetInt(const std::string& key, int fallback) const override;
    float GetFloat(const std::string& key, float fallback) const override;
    std::string GetString(const std::string& key, const std::string& fallback) const override;
    void SetInt(const std::string& key, int value) override { Keep(key, Stored(key, value)); }
    void SetFloat(const std::string& key, float value) override { Keep(key, Stored(key, value)); }
    void SetString(const std::string& key, const std::string& value) override { Keep(key, Stored(key, value)); }
    void SetWrittenString(const std::string& key, std::string_view written) override {
        Keep(key, Stored(key, written, Stored::Written));
    }
    bool HasKey(const std::string& key) const override { return values.contains(key); }
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override {
        values.clear();
        plainKeys.clear();
        plainBytes = 0;
        changed = true;
    }
    Engine::Task<> Save() override;
    void SaveNow() override;

private:
    /// A value beside its member of the file. A text is kept only in the file's form and read back from there: the
    /// file holds long texts, which would otherwise be held twice and escaped again at every save. A long member is
    /// kept compressed once it is packed, as those texts are the coin history's records, which repeat the same names
    /// over and over.
    struct Stored {
        Stored(const std::string& key, int number);
        Stored(const std::string& key, float number);
        Stored(const std::string& key, std::string_view text);
        /// Of a text already in its JSON form.
        struct WrittenForm {};
        static constexpr WrittenForm Written{};
        Stored(const std::string& key, std::string_view written, WrittenForm);

        /// The member as the file holds it.
        std::string Member() const;
        void AppendMemberTo(std::string& text) const;
        /// The member of one that `IsLong`, to share as a piece of the file.
        const std::shared_ptr<const std::string>& PlainMember() const { return member; }
        size_t MemberSize() const { return plainSize > 0 ? plainSize : member->size(); }
        /// Whether `Pack` would compress it.
        bool IsLong() const;
        /// Compresses a long member, and thoroughly if asked: slower, but smaller and quicker to read back.
        void Pack(bool thorough);

        std::variant<int, float, size_t> value; ///< Of a text, where its JSON form starts in the member.

    private:
        /// Shared with the file's pieces until they are on disk. Never null; compressed when `plainSize` is not 0.
        std::shared_ptr<const std::string> member;
        size_t plainSize = 0;
    };
    using Values = std::map<std::string, Stored>;

    void Keep(const std::string& key, Stored stored);
    /// Takes the key off the long members kept as they are.
    void ForgetPlain(const std::string& key);
    template <class T>
    T ValueOr(const std::string& key, const T& fallback) const;
    static Values Parse(const std::string& text);
    /// The file's text, in pieces.
    FilePieces Serialize() const;
    bool NeedsWriting() const;

    DataFiles& files;
    Values values;
    /// The long members kept as they are, the one set last at the end, within `PlainBudget` bytes in all: every save
    /// writes them into the file, and one kept compressed is decompressed for it each time. The coin history hands
    /// over its newest chunk anew at every save, and its older chunks stay as they are until the ring comes round.
    /// When the budget is passed, the members kept longest are packed; the one set last never is.
    std::vector<std::string> plainKeys;
    size_t plainBytes = 0;
    /// Whether the values differ from those last handed to the file, which a save then writes.
    bool changed = false;
};

} // namespace Services
