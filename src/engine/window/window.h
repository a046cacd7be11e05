#pragma once

#include "engine/window/gl_surface.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct Bitmap;

enum class WindowNotice { FocusLost, FocusGained, Minimized, Restored, CloseRequested };

/// The resizable desktop window that the game is played in.
class Window {
public:
    /// `size` shrinks, keeping its shape, if the display is too small for it. Throws DisplayError.
    Window(const std::string& title, Vector2Int size);

    /// Connects to the display, which the window's opening otherwise does first. Throws DisplayError.
    static void ConnectToDisplay();

    void SetIcon(const Bitmap& icon);
    Vector2Int PixelSize() const { return surface.PixelSize(); }
    bool IsMinimized() const { return minimized; }
    /// Frames a second; 60 when the display does not say.
    int RefreshRate() const;
    /// Of the display that the window is on, across; 96 when the display does not say.
    float DotsPerInch() const;

    /// Queues the fingers, the mouse and the keys with Input, and gives what happened to the window itself.
    std::vector<WindowNotice> PollEvents();
    /// Shows the window with its first frame.
    void Present();
    static void SetClipboard(const std::string& text);
    /// A message in a small window of its own, until the player closes it. False, with the reason logged, where the
    /// system has no such window to give: no display, or a desktop without the tool and the fonts that it needs.
    static bool ShowMessage(const std::string& title, const std::string& text);
    /// Sleeps away the rest of this frame.
    void WaitForNextFrame(int framesPerSecond);

private:
    std::optional<WindowNotice> NoticeFor(int windowEvent);

    GlSurface surface;
    std::chrono::steady_clock::time_point frameDue;
    // A new window is told that it has the focus and is restored, which is no news to the game.
    bool focused = true;
    bool minimized = false;
    bool shown = false;
};

} // namespace Engine
