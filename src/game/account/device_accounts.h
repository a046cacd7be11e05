#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// A player id that has been used on a device.
struct DeviceAccountData {
    FIELDS(Id, DeviceId)

    bool operator==(const DeviceAccountData&) const = default;

    std::string Id;
    std::string DeviceId;
};

struct DeviceAccountDataCache {
    FIELDS(Data)

    bool Contains(const DeviceAccountData& other) const { return Engine::Contains(Data, other); }
    /// False if it was there already.
    bool Add(const DeviceAccountData& other);

    std::vector<DeviceAccountData> Data;
};

/// The file of every player id that has signed in on this device.
namespace PlayerAccountPersistenceHelper {

inline constexpr const char* StringKey_AllTimePlayerIdsFilename = "IdsCache.thh";

/// Gives the file's new list, or nothing if the id was in it already.
std::optional<DeviceAccountDataCache> PersistAllTimePlayerIds(const std::string& playerId);
void ClearAllTimePlayerIds();

} // namespace PlayerAccountPersistenceHelper
} // namespace Tarv
