#pragma once

#include "app/command_line.h"
#include "engine/render/display.h"
#include "services/local/install.h"

/// How the game is put together, for the game's executable and the playtest driver alike.
namespace App {

/// A data folder that the game leaves at once, having written nothing, with a word for the player.
class DataFolderRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A second copy of the game on the data of a player whom one already plays.
class AlreadyRunning : public DataFolderRefused {
public:
    AlreadyRunning();
};

/// A data folder where the lock that keeps a second copy of the game off it cannot be made.
class DataFolderUnlockable : public DataFolderRefused {
public:
    DataFolderUnlockable();
};

/// How the game launches. What it holds from the start is the game as players get it, for the executable and the
/// playtest driver alike; it has a constructor, so that no initializer can leave one of these defaults out.
struct LaunchOptions {
    LaunchOptions() : LaunchOptions(std::string()) {}
    /// The game's defaults, its device's files in `dataFolder`.
    explicit LaunchOptions(std::string dataFolder);

    /// The command-line options that set these.
    std::vector<Option> CommandLine();

    Services::LocalOptions services;
    Engine::Vector2Int size{540, 960};
};

/// Where the executable keeps this device's files unless its command line says otherwise.
std::string DefaultDataFolder();

/// Starts reading the launch screen's backdrop, the largest page of the first frame, on a thread of its own, so that
/// it is read while the window and the graphics driver open. Needs no window, and may be called from a thread other
/// than the main one, as long as nothing else of the engine runs until it returns.
void ReadBackdropAhead(Engine::Vector2Int windowSize);
/// Starts reading the first scene's file, the game's texts that its loading screen shows and the sound clips' formats,
/// on threads of their own, for `LoadFirstScene` to take. The threads read content and make no objects, so they may run
/// beside `ReadBackdropAhead`.
void ReadFirstSceneAhead();
/// Claims the data folder for this process, before anything is written to it; again for the same folder, nothing.
/// Throws AlreadyRunning while another process has it, and DataFolderUnlockable where it cannot be locked.
void ClaimDataFolder(const LaunchOptions& options);
/// Claims the data folder, chooses the services and sizes the screen. The clock must be chosen first.
void Compose(const LaunchOptions& options);
void LoadFirstScene();
/// The scenes, then the developer's screens over them. Needs a current OpenGL context.
void DrawFrame(Engine::Display& display);
/// Tells the game to quit, runs frames until it has saved, and puts everything on disk. False if that failed.
bool ShutDown(const std::function<void()>& runFrame);

} // namespace App
