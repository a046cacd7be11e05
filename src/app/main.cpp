#include "app/composition.h"
#include "engine/async/worker.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/data/content.h"
#include "engine/render/bitmap.h"
#include "engine/render/frame_capture.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/frame_loop.h"
#include "engine/text/font.h"
#include "engine/window/window.h"

#include <cstdlib>
#include <future>
#include <iostream>
#include <random>
#include <thread>

using namespace Engine;

namespace {

constexpr int MinimizedFrameRate = 10;

/// The game in a window, from launch until it is closed.
class DesktopGame : public Object {
public:
    DesktopGame(App::LaunchOptions options, Window opened, const Bitmap& icon) : window(std::move(opened)) {
        window.SetIcon(icon);
        Screen::refreshRate = window.RefreshRate();
        Screen::dpi = window.DotsPerInch();
        Random::Seed(std::random_device()());
        Worker::SetThreaded(true);

        display.programFolder = options.services.dataFolder + "/programs";
        options.size = window.PixelSize();
        options.services.setClipboard = Window::SetClipboard;
        options.services.launchesBrowser = true;
        options.services.postNotification = Services::PostDesktopNotification;
        App::Compose(options);
        Audio::OpenDevice();
        FrameLoop::On(Phase::Draw).Add(this, &DesktopGame::Draw);
    }

    ~DesktopGame() override { Audio::CloseDevice(); }

    /// False if the player's data could not be saved.
    bool Run() {
        // The pages that the first scene asks for are read side by side, those that the first frame draws as it
        // begins and the others once it is shown, so that they do not hold the first frame up.
        Texture::ReadAhead(true);
        Texture::HoldReadsAhead(true);
        App::LoadFirstScene();
        if (!Lifecycle::IsQuitRequested())
            RunFrame();
        Texture::HoldReadsAhead(false);
        Texture::ReadAhead(false);
        while (!Lifecycle::IsQuitRequested())
            RunFrame();
        return App::ShutDown([this] { RunFrame(); });
    }

private:
    void RunFrame() {
        for (const WindowNotice notice : window.PollEvents())
            PassOn(notice);
        Screen::SetWindowSize(window.PixelSize().x, window.PixelSize().y);
        FrameLoop::Step();
        window.WaitForNextFrame(window.IsMinimized() ? MinimizedFrameRate : Lifecycle::targetFrameRate);
    }

    static void PassOn(WindowNotice notice) {
        switch (notice) {
        case WindowNotice::FocusLost: return Lifecycle::NotifyFocus(false);
        case WindowNotice::FocusGained: return Lifecycle::NotifyFocus(true);
        case WindowNotice::Minimized: return Lifecycle::NotifyPause(true);
        case WindowNotice::Restored: return Lifecycle::NotifyPause(false);
        case WindowNotice::CloseRequested: return Lifecycle::RequestQuit();
        }
    }

    void Draw() {
        if (window.IsMinimized())
            return;
        App::DrawFrame(display);
        FrameCapture::OfferDrawnFrame([this] { return GlSurface::ReadPixels(window.PixelSize()); });
        window.Present();
    }

    Window window;
    Display display;
};

} // namespace

int main(int argc, char** argv) {
    Lifecycle::arguments.assign(argv + 1, argv + argc);
    App::LaunchOptions options(App::DefaultDataFolder());
    bool wantsHelp = false;
    std::vector<App::Option> known = options.CommandLine();
    known.push_back({"--help", "", "shows this text", [&](const std::string&) { wantsHelp = true; }});
    known.push_back({"-usecheats", "", "", [](const std::string&) {}}); // The game looks for it by itself.
    const std::string usage = "Usage: brisquay [OPTION...]\n" + App::DescribeOptions(known);

    try {
        if (const auto others = App::ApplyOptions(known, Lifecycle::arguments); !others.empty())
            throw App::UsageError("Unexpected argument " + others.front());
        if (wantsHelp) {
            std::cout << usage;
            return 0;
        }
        // Before anything opens: a second copy of the game on the same player's data leaves at once, writing nothing.
        App::ClaimDataFolder(options);
        // The display is connected to before any other thread starts: the keyboard's compose table, which its input
        // method reads a character at a time, takes half as long again to read once the process has a second thread.
        Window::ConnectToDisplay();
        // The main thread then opens the window. Beside it, a thread finds the backdrop among the pages and starts
        // its read, then decodes the window's icon; whatever it throws is thrown again where the icon is taken. The
        // pages are objects, which only one thread may make at a time: the game's own wait until it is done.
        std::future<Bitmap> icon = std::async(std::launch::async, [size = options.size] {
            App::ReadBackdropAhead(size);
            return Bitmap::Load(Content::BakedFolder() + "/icon.png");
        });
        // The content folder is listed beside the window's opening, as the services read from it first. A fault is
        // left to the main thread to meet and tell of.
        const std::jthread listing([] {
            try {
                Content::Exists({});
            } catch (const std::exception&) {
            }
        });
        // So is the first scene's file, with its templates.
        App::ReadFirstSceneAhead();
        // The text shaper's library, which the first scene's fonts need, is opened beside the window's opening too. A
        // fault is left to the first font to meet.
        const std::jthread shaper([] {
            try {
                Font::OpenShaper();
            } catch (const std::exception&) {
            }
        });
        Window window("Brisquay", options.size);
        // The decoded icon is let go of once the game has set it, not kept while it runs.
        DesktopGame game(options, std::move(window), icon.get());
        return game.Run() ? 0 : 1;
    } catch (const App::UsageError& error) {
        std::cerr << error.what() << "\n" << usage;
        return 2;
    } catch (const App::DataFolderRefused& refusal) {
        // Logged already; shown too, for a player who started it from a launcher and sees no terminal. The system's
        // box does not wrap its text, which would run off a small screen: a sentence a line.
        std::string text = refusal.what();
        for (size_t end = text.find(". "); end != std::string::npos; end = text.find(". ", end))
            text.replace(++end, 1, "\n");
        // Where the system gives no such box, the desktop's notification tells it instead.
        if (!Window::ShowMessage("Brisquay", text))
            Services::PostDesktopNotification("Brisquay", refusal.what());
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "Brisquay cannot run: " << error.what() << "\n";
        return 1;
    }
}
