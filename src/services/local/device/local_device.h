#pragma once

#include "services/device/device.h"
#include "services/device/haptics.h"
#include "services/local/install.h"

namespace Services {

/// A Linux desktop. It has no share sheet, so shared text goes to the clipboard.
class LocalDevice : public DeviceShell {
public:
    explicit LocalDevice(LocalOptions options);

    const DeviceFacts& Facts() const override { return facts; }
    std::string UniqueId() override;
    void CopyToClipboard(const std::string& text) override;
    void ShareText(const std::string& text, const std::string& title) override;
    bool OpenLink(const std::string& url) override;

private:
    static Engine::Task<> KeepInstallId(std::string id);

    LocalOptions options;
    DeviceFacts facts;
    std::string uniqueId;
};

/// There is no motor: effects are only recorded.
class LocalHaptics : public HapticDevice {
public:
    bool IsSupported() const override { return true; }
    void PlayPreset(HapticPreset preset) override;
    void PlayConstant(float amplitude, float frequency, float seconds) override;
    void PlayEmphasis(float amplitude, float frequency) override;
    void PlayClip(const std::string& clipName) override;
    void Stop() override;
};

/// There is no store: prompts are only recorded.
class LocalReview : public StoreReview {
public:
    Engine::Task<std::string> RequestFlow() override;
    void Launch(const std::string& ticket) override;

private:
    int requests = 0;
};

} // namespace Services
