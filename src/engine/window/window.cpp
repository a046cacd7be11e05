/*
 * Opens the game's desktop window through SDL and handles its part of each frame. The constructor
 * starts the video system, fits the size to the display and makes a hidden surface, which the
 * first Present shows. PollEvents drains SDL's queue, passing input on to Input and turning window
 * events into notices. The state flags keep a repeated event from giving a second notice, and
 * WaitForNextFrame paces the loop by a due time kept between calls.
 */
#include "engine/window/window.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/bitmap.h"
#include "engine/window/window_input.h"

#include <SDL.h>

#include <thread>

namespace Engine {

namespace {

constexpr Vector2Int SmallestSize{270, 480};
constexpr float LargestShareOfDisplay = 0.92f; // Leaves room for the title bar.
constexpr int UsualRefreshRate = 60;
constexpr float UsualDotsPerInch = 96;

void StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return;
    // Fingers and the mouse are both handled, so neither may pose as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // These hints are set before the video system starts, so that they already hold while it does.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without this, the click that gives the window the focus would not reach the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Otherwise SDL asks an X11 desktop to suspend compositing for the window.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw DisplayError(Format("No display was found ({0}).", SDL_GetError()));

    // With no display SDL falls back on a driver that shows nothing, and the game would run unseen for ever.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    // A driver named by the hint, which SDL also reads from the environment, is a deliberate
    // choice and is accepted even if it shows nothing.
    if ((driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER))
        throw DisplayError("No display was found. Start the game from a desktop session.");
}

Vector2Int FittedToDisplay(Vector2Int size) {
    SDL_Rect display;
    if (SDL_GetDisplayUsableBounds(0, &display) != 0)
        return size;
    // The smaller share scales both sides, and the 1 below prevents enlarging. With 1920 by 1000
    // usable, a wanted 1080 by 1920 gets shares of about 1.64 and 0.48, and opens at about 517 by
    // 920.
    const Vector2 room = Vector2(display.w, display.h) * LargestShareOfDisplay / Vector2(size);
    return Vector2(size) * std::min({room.x, room.y, 1.f});
}

GlSurface OpenSurface(const std::string& title, Vector2Int size) {
    StartVideo();
    // Hidden until its first frame is ready: the first frame reads and uploads pictures, and until then a shown window
    // would be black.
    return GlSurface(title.c_str(), FittedToDisplay(size),
                     SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

} // namespace

void Window::ConnectToDisplay() {
    StartVideo();
}

Window::Window(const std::string& title, Vector2Int size) : surface(OpenSurface(title, size)) {
    SDL_SetWindowMinimumSize(surface.Window(), SmallestSize.x, SmallestSize.y);
    // Asks for swaps that wait for the display, so Present may use up the frame's time by itself.
    SDL_GL_SetSwapInterval(1);
}

void Window::SetIcon(const Bitmap& icon) {
    // The surface borrows the bitmap's pixels, hence the const_cast, and expects rows of 4 bytes a
    // pixel without padding. SDL keeps its own copy of the icon, so the surface can be freed
    // straight away.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(icon.pixels.data()), icon.width,
                                                              icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_SetWindowIcon(surface.Window(), picture);
    SDL_FreeSurface(picture);
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    // SDL can succeed and still give a rate of 0 for unspecified, so both are checked.
    const bool known = SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(surface.Window()), &mode) == 0;
    return known && mode.refresh_rate > 0 ? mode.refresh_rate : UsualRefreshRate;
}

float Window::DotsPerInch() const {
    float across = 0;
    const bool known = SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(surface.Window()), nullptr, &across, nullptr) == 0;
    return known && across > 0 ? across : UsualDotsPerInch;
}

std::vector<WindowNotice> Window::PollEvents() {
    // Input only holds the wish for text. SDL is brought into line here, before the events are
    // read, and only when the two differ.
    if (Input::wantsText && !SDL_IsTextInputActive())
        SDL_StartTextInput();
    else if (!Input::wantsText && SDL_IsTextInputActive())
        SDL_StopTextInput();

    std::vector<WindowNotice> notices;
    for (SDL_Event event; SDL_PollEvent(&event);) {
        if (event.type == SDL_QUIT)
            notices.push_back(WindowNotice::CloseRequested);
        else if (event.type != SDL_WINDOWEVENT)
            QueueInput(event, surface);
        else if (const auto notice = NoticeFor(event.window.event))
            notices.push_back(*notice);
    }
    return notices;
}

std::optional<WindowNotice> Window::NoticeFor(int windowEvent) {
    // The exchange stores the new state and returns the old one, so a second loss in a row gives
    // no notice. It must stay behind the event test, or other events would change the flag.
    if (windowEvent == SDL_WINDOWEVENT_FOCUS_LOST && std::exchange(focused, false)) {
        // Releases that happen while another window has the focus may never arrive, and keys would
        // seem to stay held.
        Input::QueueReleaseAll();
        return WindowNotice::FocusLost;
    }
    if (windowEvent == SDL_WINDOWEVENT_FOCUS_GAINED && !std::exchange(focused, true))
        return WindowNotice::FocusGained;
    if (windowEvent == SDL_WINDOWEVENT_MINIMIZED && !std::exchange(minimized, true))
        return WindowNotice::Minimized;
    // A minimized window can come back maximized, so either event ends that state. Maximizing a
    // window that was not minimized gives no notice.
    const bool shown = windowEvent == SDL_WINDOWEVENT_RESTORED || windowEvent == SDL_WINDOWEVENT_MAXIMIZED;
    if (shown && std::exchange(minimized, false))
        return WindowNotice::Restored;
    return std::nullopt;
}

void Window::Present() {
    if (!std::exchange(shown, true))
        SDL_ShowWindow(surface.Window());
    SDL_GL_SwapWindow(surface.Window());
}

bool Window::ShowMessage(const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0)
        return true;
    Log::Warning("The message \"{0}\" cannot be shown in a window: {1}", title, SDL_GetError());
    return false;
}

void Window::SetClipboard(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

// At 50 frames a second, a frame due at 100 ms puts the next at 120. If the call comes at 130, it
// returns at once and the following frame is due at 150. A rate below 1 counts as 1, which also
// avoids dividing by zero.
void Window::WaitForNextFrame(int framesPerSecond) {
    using namespace std::chrono;
    // A late frame is not made up for. Where the display's own pace has used the time up, nothing is slept.
    frameDue = std::max(frameDue + nanoseconds(seconds(1)) / std::max(framesPerSecond, 1), steady_clock::now());
    std::this_thread::sleep_until(frameDue);
}

} // namespace Engine
