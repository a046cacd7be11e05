#pragma once

#include "engine/async/task.h"
#include "services/registry.h"

#include <string>

namespace Services {

enum class Platform { Desktop, Android, IPhone };
enum class DeviceClass { Phone, Tablet, Desktop };

struct DeviceFacts {
    bool IsPhone() const { return platform != Platform::Desktop; }

    Platform platform = Platform::Desktop;
    std::string model;
    std::string name;
    std::string operatingSystem;
    int processorCount = 0;
    int memoryMegabytes = 0;
    std::string productName;
    std::string appVersion;
    /// 0 to 1; negative when the device does not tell.
    float batteryLevel = -1;
    DeviceClass deviceClass = DeviceClass::Desktop;
};

/// The device and what its system does for an app.
class DeviceShell {
public:
    virtual ~DeviceShell() = default;

    virtual const DeviceFacts& Facts() const = 0;
    /// Stable for this install.
    virtual std::string UniqueId() = 0;

    virtual void CopyToClipboard(const std::string& text) = 0;
    virtual void ShareText(const std::string& text, const std::string& title = "Share via") = 0;
    /// Opens an http or https address in the browser. False for any other, or if no browser starts.
    virtual bool OpenLink(const std::string& url) = 0;
};

/// The store's own prompt for a rating.
class StoreReview {
public:
    virtual ~StoreReview() = default;

    /// Gives the ticket that Launch needs, or throws.
    virtual Engine::Task<std::string> RequestFlow() = 0;
    virtual void Launch(const std::string& ticket) = 0;
};

inline DeviceShell& Device() {
    return Get<DeviceShell>();
}
inline StoreReview& Review() {
    return Get<StoreReview>();
}

} // namespace Services
