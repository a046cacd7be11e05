/*
 * Provides device services on a Linux desktop: it reports facts about the machine, keeps an
 * install id and opens links in the browser. Clipboard, sharing, haptics and review prompts are
 * recorded as activity, and of these only copied or shared text can go further, through a callback
 * in the options. The install id is made on first use and saved by a task that the caller does not
 * await.
 */
#include "services/local/device/local_device.h"

#include "engine/async/wait.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/frame_loop.h"
#include "services/device/http.h"
#include "services/device/storage.h"
#include "services/local/activity.h"
#include "services/local/faults.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace Services {
namespace {

using namespace Engine;
using Staging::Channel;

constexpr const char* InstallIdFile = "install_id";

/// The first battery the system lists, as a fraction; negative without one.
float BatteryLevel() {
    std::error_code error;
    // The error code keeps a machine without this folder from throwing: the loop then runs zero
    // times.
    for (const auto& supply : std::filesystem::directory_iterator("/sys/class/power_supply", error)) {
        std::ifstream type(supply.path() / "type"), capacity(supply.path() / "capacity");
        std::string kind;
        int percent = -1;
        // A supply whose files are missing or hold no number fails a read and is passed over. A
        // capacity of 87 gives 0.87.
        if (type >> kind && kind == "Battery" && capacity >> percent && percent >= 0 && percent <= 100)
            return float(percent) / 100;
    }
    return -1;
}

DeviceFacts GatherFacts() {
    utsname system{};
    uname(&system);
    // The plus turns each character array into a pointer for `Format`. Memory is pages times page
    // size, shifted down to megabytes: 4194304 pages of 4096 bytes give 16384.
    return {.platform = Platform::Desktop,
            .model = Format("{0} {1}", +system.sysname, +system.machine),
            .name = system.nodename,
            .operatingSystem = Format("{0} {1}", +system.sysname, +system.release),
            .processorCount = int(sysconf(_SC_NPROCESSORS_ONLN)),
            .memoryMegabytes = int((sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE)) >> 20),
            .productName = "Brisquay",
            .appVersion = std::string(Lifecycle::Version),
            .batteryLevel = BatteryLevel(),
            .deviceClass = DeviceClass::Desktop};
}

/// No shell sees the address: it is one argument of the opener.
bool LaunchBrowser(std::string url) {
    std::string opener = "xdg-open";
    char* arguments[] = {opener.data(), url.data(), nullptr};
    pid_t child = 0;
    // Success means that the opener was started, not that a page was shown.
    if (posix_spawnp(&child, opener.c_str(), nullptr, nullptr, arguments, environ) != 0)
        return false;
    // A child that nobody waits for would stay behind as a zombie; a thread of its own waits, so
    // that the caller need not.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

} // namespace

LocalDevice::LocalDevice(LocalOptions options) : options(std::move(options)), facts(GatherFacts()) {}

std::string LocalDevice::UniqueId() {
    if (!uniqueId.empty())
        return uniqueId;
    try {
        // An empty file counts as no id, just as a missing one does.
        uniqueId = Files().Read(InstallIdFile).value_or("");
    } catch (const std::exception& error) {
        // As good as none, but what stands in its place is left alone: this run goes on with an id of its own.
        Log::Warning("The install id cannot be read, and this run goes on with a new one: {0}", error);
        uniqueId = NewGuid();
        return uniqueId;
    }
    if (uniqueId.empty()) {
        uniqueId = NewGuid();
        // Not awaited: the id is usable at once, whether or not the save succeeds.
        KeepInstallId(uniqueId);
    }
    return uniqueId;
}

// A device that cannot save (a full disk, a folder that cannot be written) keeps the id for this run only: the next
// launch that finds no file makes another.
Engine::Task<> LocalDevice::KeepInstallId(std::string id) {
    // The caller does not await this task, so a failure has to be dealt with here.
    try {
        co_await Files().Write(InstallIdFile, std::move(id));
    } catch (const std::exception& error) {
        Log::Warning("The install id cannot be saved on this device: {0}", error);
    }
}

void LocalDevice::CopyToClipboard(const std::string& text) {
    RecordActivity(Channel::Clipboard, text);
    if (options.setClipboard)
        options.setClipboard(text);
}

void LocalDevice::ShareText(const std::string& text, const std::string& title) {
    RecordActivity(Channel::Share, text, title);
    // This records the text a second time, as clipboard activity.
    CopyToClipboard(text);
}

bool LocalDevice::OpenLink(const std::string& url) {
    if (!IsWebAddress(url))
        return false;
    RecordActivity(Channel::Link, url);
    // With the browser turned off, the link is recorded and counts as opened.
    return !options.launchesBrowser || LaunchBrowser(url);
}

void LocalHaptics::PlayPreset(HapticPreset preset) {
    RecordActivity(Channel::Haptics, EnumName(preset));
}

void LocalHaptics::PlayConstant(float amplitude, float frequency, float seconds) {
    RecordActivity(Channel::Haptics, "Constant",
                   Json::Object{{"amplitude", amplitude}, {"frequency", frequency}, {"seconds", seconds}});
}

void LocalHaptics::PlayEmphasis(float amplitude, float frequency) {
    RecordActivity(Channel::Haptics, "Emphasis", Json::Object{{"amplitude", amplitude}, {"frequency", frequency}});
}

void LocalHaptics::PlayClip(const std::string& clipName) {
    RecordActivity(Channel::Haptics, "Clip", clipName);
}

void LocalHaptics::Stop() {
    RecordActivity(Channel::Haptics, "Stop");
}

Task<std::string> LocalReview::RequestFlow() {
    co_await Reach(Service::Review);
    co_await NextFrame();
    // Counts up from `review-1`, so that successive requests get different tickets.
    co_return Format("review-{0}", ++requests);
}

void LocalReview::Launch(const std::string& ticket) {
    RecordActivity(Channel::Review, "Launch", ticket);
}

} // namespace Services
