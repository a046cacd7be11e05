/*
 * Keeps a JSON list of the player ids used on this device. Recording an id reads the whole file,
 * adds the pair of player and device, and writes the whole list back.
 */
#include "game/account/device_accounts.h"

#include "engine/data/serialise.h"
#include "game/account/device_saving.h"
#include "services/device/device.h"
#include "services/device/storage.h"

namespace Tarv {

bool DeviceAccountDataCache::Add(const DeviceAccountData& other) {
    if (Contains(other))
        return false;
    Data.push_back(other);
    return true;
}

namespace PlayerAccountPersistenceHelper {

static DeviceAccountDataCache ReadFile() {
    try {
        const std::string text = Services::Files().Read(StringKey_AllTimePlayerIdsFilename).value_or("");
        if (!text.empty())
            return FromJsonText<DeviceAccountDataCache>(text, JsonForm::Mapped);
    } catch (const std::exception& error) {
        Log::Warning("{0} cannot be read and starts afresh: {1}", StringKey_AllTimePlayerIdsFilename, error.what());
    }
    // A missing, an empty and an unreadable file all end here as an empty list.
    return {};
}

std::optional<DeviceAccountDataCache> PersistAllTimePlayerIds(const std::string& playerId) {
    DeviceAccountDataCache cache = ReadFile();
    // The pair is what must be new: the same player under a changed device id is added again.
    if (!cache.Add({playerId, Services::Device().UniqueId()}))
        return std::nullopt;
    // This only starts the write, so the list returned below does not show that it reached the
    // disk.
    DeviceSaving::Write(StringKey_AllTimePlayerIdsFilename, ToJsonText(cache, JsonForm::Mapped));
    return cache;
}

void ClearAllTimePlayerIds() {
    DeviceSaving::Delete(StringKey_AllTimePlayerIdsFilename);
}

} // namespace PlayerAccountPersistenceHelper
} // namespace Tarv
