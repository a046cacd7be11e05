#pragma once

#include "engine/async/task.h"
#include "engine/data/json.h"
#include "services/registry.h"

#include <optional>
#include <string>
#include <vector>

namespace Services {

enum class Visibility { Private, Public };

/// What a save stands on: that one key of the record it writes still holds `lastRead`, the value the caller last read
/// there (none for a key that was absent).
struct Unchanged {
    std::string key;
    std::optional<Engine::Json> lastRead;
};

/// Each player's two records. A record is a JSON object: its values are texts, numbers or any other JSON.
class PlayerRecords {
public:
    virtual ~PlayerRecords() = default;

    /// Writes the members of `items` to the signed-in player's record, all or none, and keeps its other keys. Given
    /// `unchanged`, only while each of those keys of the same record holds what the caller read; else it writes
    /// nothing and fails with a RequestFailedError of ErrorCode::Conflict.
    virtual Engine::Task<> Save(Engine::Json items, Visibility visibility = Visibility::Private,
                                std::vector<Unchanged> unchanged = {}) = 0;
    /// The signed-in player's record; an empty object if nothing was ever saved.
    virtual Engine::Task<Engine::Json> LoadAll(Visibility visibility = Visibility::Private) = 0;
    /// Any player's public record.
    virtual Engine::Task<Engine::Json> LoadPublic(std::string playerId) = 0;
    virtual Engine::Task<> Delete(std::string key, Visibility visibility = Visibility::Private) = 0;
    /// Writes one key of the signed-in player's private record only while it still holds `lastRead`, the value this
    /// caller read (none for a key that was absent); else fails with a RequestFailedError of ErrorCode::Conflict.
    virtual Engine::Task<> SaveIfUnchanged(std::string key, std::optional<Engine::Json> lastRead,
                                           Engine::Json value) = 0;
};

/// A token that no other writer makes, whatever the seed of its run: two copies of one game that replay alike still
/// make different ones. A save of the account writes one to tell who wrote the record.
std::string NewWriteToken();

inline PlayerRecords& CloudSave() {
    return Get<PlayerRecords>();
}

} // namespace Services
