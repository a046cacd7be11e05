#include "app/composition.h"

#include "engine/audio/audio_clip.h"
#include "engine/base/format.h"
#include "engine/base/time.h"
#include "engine/data/strings.h"
#include "engine/debug_draw/debug_draw.h"
#include "engine/render/atlas.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scenes.h"
#include "game/core/localized_string.h"
#include "services/remote/remote_link.h"

#include <malloc.h>

#include <cstdlib>

namespace App {

using namespace Engine;

namespace {

constexpr const char* FirstScene = "BootstrapScene";
constexpr const char* Backdrop = "backdrop_login";

void KeepLargeBuffersApart() {
    // Pictures are decoded into buffers of megabytes that live until they are uploaded, and the preferences file is
    // written from one. Allocated apart, they leave nothing resident once they are freed; from the heap, whose
    // threshold for this grows with them, they would.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

} // namespace

LaunchOptions::LaunchOptions(std::string dataFolder) {
    services.dataFolder = std::move(dataFolder);
    // Other players fill a young world, as they would a busy one.
    services.standIns = true;
}

std::string DefaultDataFolder() {
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome == '/')
        return Format("{0}/brisquay", dataHome);
    const char* home = std::getenv("HOME");
    return Format("{0}/.local/share/brisquay", home ? home : ".");
}

AlreadyRunning::AlreadyRunning()
    : DataFolderRefused("Brisquay is already running with this player's data. Go on playing in the open game, or "
                        "close it before you start Brisquay again.") {}

DataFolderUnlockable::DataFolderUnlockable()
    : DataFolderRefused("Brisquay can't keep this player's data safe: its folder cannot be locked for one game at a "
                        "time. Check that the folder and its file running.lock can be written, then start Brisquay "
                        "again.") {}

std::vector<Option> LaunchOptions::CommandLine() {
    return {
        {"--data", "DIR", "this device's folder", [this](const std::string& value) { services.dataFolder = value; }},
        {"--cloud", "FILE", "the back end's database (default: inside the data folder)",
         [this](const std::string& value) { services.cloudFile = value; }},
        {"--server", "URL",
         "play on this back-end server, also on later launches (https, or http to this machine); off: offline again",
         [this](const std::string& value) {
             if (value != Services::ServerOff) {
                 try {
                     Services::RemoteLink::CheckAddress(value);
                 } catch (const std::invalid_argument& error) {
                     throw UsageError(error.what());
                 }
             }
             services.server = value;
         }},
        {"--server-ca", "FILE", "trust the server's certificate by the authorities in this PEM file, not the system's",
         [this](const std::string& value) { services.serverCa = value; }},
        {"--install-link", "URL", "the invite link that this install came through, on its first launch",
         [this](const std::string& value) { services.installLink = value; }},
        {"--from-notification", "TITLE", "start as the player does who taps the notification of that title",
         [this](const std::string& value) { services.openedNotification = value; }},
        {"--size", "WxH", "the window's size (default: 540x960)",
         [this](const std::string& value) { size = ParseSize(value); }},
    };
}

void ReadBackdropAhead(Vector2Int windowSize) {
    KeepLargeBuffersApart();
    // The screen's size tells the page's size to read; should the window open at another, it is read again there.
    Screen::SetWindowSize(windowSize.x, windowSize.y);
    Texture::ReadAhead(true);
    if (const BakedPicture* backdrop = FindBakedPicture(Backdrop)) {
        backdrop->page->StartReading();
    }
    Texture::ReadAhead(false);
}

void ReadFirstSceneAhead() {
    Scenes::ReadAhead(FirstScene);
    // The loading screen's first tip reads the game's texts as the first scene wakes.
    Strings::ReadAhead(Tarv::SerializableLocalizedString::GetDefaultTableForSerialization());
    // Its sound player loads the library of sound effects, which names most of the clips.
    AudioClip::ReadFormatsAhead();
}

void ClaimDataFolder(const LaunchOptions& options) {
    std::string problem;
    switch (Services::ClaimDataFolder(options.services.dataFolder, &problem)) {
    case Services::FolderClaim::Taken: return;
    case Services::FolderClaim::InUse: {
        const AlreadyRunning refusal;
        Log::Error("{0} (the data folder {1} is in use)", refusal.what(), options.services.dataFolder);
        throw refusal;
    }
    case Services::FolderClaim::Unlockable: {
        const DataFolderUnlockable refusal;
        Log::Error("{0} (the data folder {1} cannot be locked: {2})", refusal.what(), options.services.dataFolder,
                   problem);
        throw refusal;
    }
    }
}

void Compose(const LaunchOptions& options) {
    ClaimDataFolder(options);
    KeepLargeBuffersApart();
    DateTime::SetLocalOffset(Clock::UtcOffset());
    Screen::SetWindowSize(options.size.x, options.size.y);
    Services::InstallLocal(options.services);
}

void LoadFirstScene() {
    Scenes::Load(FirstScene);
}

void DrawFrame(Display& display) {
    if (!display.backdrop)
        display.backdrop = Assets::Find<Sprite>(Backdrop);
    display.Draw();
    DebugDraw::Render();
}

bool ShutDown(const std::function<void()>& runFrame) {
    Lifecycle::Quit(runFrame);
    return Services::FlushLocal();
}

} // namespace App
