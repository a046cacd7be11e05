/*
 * Draws debug widgets in immediate mode on top of ImGui. The first call in a frame that needs
 * `Surface` feeds the input to ImGui and opens a window over the whole screen; later calls add to
 * it. `CloseFrame` runs in the draw phase and finishes the frame, after which `Render` hands the
 * result to the renderer. If nothing was drawn, no ImGui frame exists and `Render` does nothing.
 * Callers pass regions relative to `origin`, which scroll views move.
 */
#include "engine/debug_draw/debug_draw.h"

#include "engine/base/format.h"
#include "engine/base/time.h"
#include "engine/debug_draw/debug_renderer.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/scene/frame_loop.h"

#include <imgui.h>

#include <filesystem>

namespace Engine {

namespace {

constexpr const char* FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Glyphs from the font file are baked once at this size and scaled when drawn, so text of size 16
// appears at half scale.
constexpr float BakedFontSize = 32;
// Latin, punctuation, arrows, shapes and the star.
constexpr ImWchar FontRanges[] = {0x20, 0x17f, 0x2010, 0x2027, 0x2190, 0x2195, 0x25a0, 0x25cf, 0x2605, 0x2606, 0};
constexpr float ButtonRounding = 6;

// `CreateContext` tells ImGui which index stands for each key, and `FeedInput` sets the state at
// that index. The index is the `Key` value itself, so it has to fit in `KeysDown`.
constexpr std::pair<ImGuiKey, Key> EditingKeys[] = {
    {ImGuiKey_LeftArrow, Key::LeftArrow}, {ImGuiKey_RightArrow, Key::RightArrow},
    {ImGuiKey_Home, Key::Home},           {ImGuiKey_End, Key::End},
    {ImGuiKey_Delete, Key::Delete},       {ImGuiKey_Backspace, Key::Backspace},
    {ImGuiKey_Enter, Key::Enter},
};

bool frameIsOpen = false;
// Tells `Render` whether the latest `CloseFrame` had a frame to finish, and so whether there is
// anything new to draw.
bool hasClosedFrame = false;
bool hasKeyboard = false;
// Numbers widgets in order of issue, from 0 in each frame. ImGui recognises a held widget in the
// next frame by this number, so it must have as many widgets before it as it had when pressed.
int nextWidgetId = 0;
/// Where the open scroll view's content, or else the screen, has its top left corner.
Vector2 origin;

ImVec2 ToImGui(Vector2 point) {
    return {point.x, point.y};
}

ImU32 ToImGui(Color color) {
    return ImGui::ColorConvertFloat4ToU32({color.r, color.g, color.b, color.a});
}

void CreateContext() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from writing its settings file.
    io.IniFilename = nullptr;
    // ImGui asserts on a font file it cannot load, hence the check. The ranges are pairs of first
    // and last character, ended by 0, and must outlive the atlas build.
    if (std::filesystem::exists(FontFile))
        io.Fonts->AddFontFromFileTTF(FontFile, BakedFontSize, nullptr, FontRanges);
    io.Fonts->Build();
    for (const auto& [name, key] : EditingKeys)
        io.KeyMap[name] = static_cast<int>(key);
    ImGui::GetStyle().WindowPadding = {0, 0};
    ImGui::GetStyle().ScrollbarSize = 10;
}

void FeedInput(ImGuiIO& io) {
    // The pointer is measured from the bottom and ImGui measures from the top: on a screen 600
    // high, y 100 becomes 500.
    io.MousePos = {Input::PointerPosition().x, Screen::Height() - Input::PointerPosition().y};
    // A quick tap or key stroke begins and ends in one frame; it is shown as held for that frame.
    io.MouseDown[0] = Input::IsPointerDown() || Input::WasPointerPressed();
    io.MouseWheel = Input::ScrollDelta().y;
    for (const auto& [name, key] : EditingKeys)
        io.KeysDown[static_cast<int>(key)] = Input::IsKeyDown(key) || Input::WasKeyPressed(key);
    io.AddInputCharactersUTF8(Input::TypedText().c_str());
}

/// Opens the frame on first use: one bare window that covers the screen.
ImDrawList& Surface() {
    if (!std::exchange(frameIsOpen, true)) {
        if (!ImGui::GetCurrentContext())
            CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ToImGui(Screen::Size());
        // ImGui requires a time step above zero, which a frame without elapsed time would not
        // give.
        io.DeltaTime = std::max(Time::UnscaledDelta(), 1e-4f);
        FeedInput(io);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("debug", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoScrollWithMouse);
        nextWidgetId = 0;
        origin = {};
    }
    // Between `BeginScrollView` and `EndScrollView` this is the list of the view, which clips what
    // is drawn to it.
    return *ImGui::GetWindowDrawList();
}

void DrawText(Rect region, Vector2 corner, std::string_view text, const DebugTextStyle& style) {
    ImDrawList& surface = Surface();
    const Vector2 min = origin + region.Min(), max = origin + region.Max();
    const ImVec4 clip{min.x, min.y, max.x, max.y};
    // The region clips the text and, with wrapping on, sets the line width; a width of 0 means no
    // wrapping. The end is passed because a `string_view` need not end in a zero.
    if (!text.empty())
        surface.AddText(ImGui::GetFont(), style.size, ToImGui(origin + corner), ToImGui(style.color), text.data(),
                        text.data() + text.size(), style.wrap == TextWrap::On ? region.width : 0, &clip);
}

// ImGui calls this when the edited text changes length. Resizing may move the string's storage, so
// ImGui is handed the new address.
int GrowText(ImGuiInputTextCallbackData* edit) {
    auto& text = *static_cast<std::string*>(edit->UserData);
    text.resize(edit->BufTextLen);
    edit->Buf = text.data();
    return 0;
}

void CloseFrame() {
    hasClosedFrame = std::exchange(frameIsOpen, false);
    if (hasClosedFrame) {
        ImGui::End();
        ImGui::Render();
    }
    // The test of `hasClosedFrame` comes first because no ImGui context exists until something has
    // been drawn. A frame without drawing therefore also gives the keyboard back.
    const bool wantsKeyboard = hasClosedFrame && ImGui::GetIO().WantTextInput;
    // Writes on a change only, so a value set elsewhere is not overwritten every frame.
    if (std::exchange(hasKeyboard, wantsKeyboard) != wantsKeyboard)
        Input::wantsText = wantsKeyboard;
}

EVERY_FRAME(Phase::Draw, CloseFrame);

} // namespace

void DebugDraw::Box(Rect region, Color color) {
    // `Surface` has to come before any use of `origin`, since opening the frame resets it. The
    // other drawing methods keep the same order.
    ImDrawList& surface = Surface();
    surface.AddRectFilled(ToImGui(origin + region.Min()), ToImGui(origin + region.Max()), ToImGui(color));
}

void DebugDraw::Label(Rect region, std::string_view text, const DebugTextStyle& style) {
    DrawText(region, region.Min(), text, style);
}

bool DebugDraw::Button(Rect region, std::string_view text, Color background, const DebugTextStyle& style) {
    ImDrawList& surface = Surface();
    ImGui::SetCursorScreenPos(ToImGui(origin + region.Min()));
    ImGui::PushID(nextWidgetId++);
    // ImGui does not accept a button without size, so each side is at least 1.
    const bool clicked = ImGui::InvisibleButton("button", ToImGui(glm::max(region.Size(), Vector2(1))));
    ImGui::PopID();
    if (!ImGui::IsItemVisible())
        return clicked;

    const Color shown = ImGui::IsItemActive() ? Lerp(background, Color::White, 0.4f) : background;
    surface.AddRectFilled(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), ToImGui(shown), ButtonRounding);
    // Centres the text: 60 wide in a region of 100 leaves 20 on the left. Text larger than the
    // region starts at its corner and is clipped.
    const Vector2 margin = glm::max((region.Size() - TextSize(text, style, region.width)) / 2.f, Vector2(0));
    DrawText(region, region.Min() + margin, text, style);
    return clicked;
}

bool DebugDraw::CheckBox(Rect region, std::string_view text, bool& value, const DebugTextStyle& style) {
    ImDrawList& surface = Surface();
    ImGui::SetCursorScreenPos(ToImGui(origin + region.Min()));
    ImGui::PushID(nextWidgetId++);
    const bool clicked = ImGui::InvisibleButton("check", ToImGui(glm::max(region.Size(), Vector2(1))));
    ImGui::PopID();
    // Switched before drawing, so the mark shows the new state in the same frame.
    if (clicked)
        value = !value;
    if (!ImGui::IsItemVisible())
        return clicked;

    // With text of size 20 in a row 40 high, the box is 24 wide and starts 8 below the top, and
    // the text starts 33.6 from the left.
    const float side = std::min(region.height, style.size * 1.2f);
    const Vector2 boxMin = origin + region.Min() + Vector2(0, (region.height - side) / 2);
    const Vector2 boxMax = boxMin + Vector2(side);
    surface.AddRectFilled(ToImGui(boxMin), ToImGui(boxMax), ToImGui(Color{0.2f, 0.2f, 0.25f, 1}), ButtonRounding);
    if (value) {
        const float inset = side * 0.22f;
        surface.AddRectFilled(ToImGui(boxMin + Vector2(inset)), ToImGui(boxMax - Vector2(inset)),
                              ToImGui(Color{0.35f, 0.85f, 0.45f, 1}), ButtonRounding);
    }
    const Vector2 textCorner{region.x + side * 1.4f, region.y + (region.height - style.size) / 2};
    DrawText(region, textCorner, text, style);
    return clicked;
}

Rect DebugDraw::Window(Rect region, std::string_view title, const DebugTextStyle& style,
                       const std::function<void()>& content) {
    ImDrawList& surface = Surface();
    const Vector2 min = origin + region.Min(), max = origin + region.Max();
    const float bar = style.size * 1.6f;
    surface.AddRectFilled(ToImGui(min), ToImGui(max), ToImGui(Color{0.08f, 0.09f, 0.12f, 0.92f}), ButtonRounding);
    surface.AddRectFilled(ToImGui(min), ToImGui(Vector2(max.x, min.y + bar)), ToImGui(Color{0.2f, 0.32f, 0.5f, 1}),
                          ButtonRounding);
    const Vector2 margin =
        glm::max((Vector2(region.width, bar) - TextSize(title, style, region.width)) / 2.f, Vector2(0));
    DrawText(region, region.Min() + margin, title, style);
    // `origin` is not moved to the window, so the content must place itself by the window's
    // region.
    if (content)
        content();

    // Issued last, so that the content's own controls take the pointer first.
    ImGui::SetCursorScreenPos(ToImGui(min));
    ImGui::PushID(nextWidgetId++);
    ImGui::InvisibleButton("window", ToImGui(glm::max(region.Size(), Vector2(1))));
    const bool dragged = ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0);
    ImGui::PopID();
    if (dragged) {
        // The window was already drawn at its old place. The caller must keep the returned region
        // and pass it in next frame for the drag to take effect.
        region.x += ImGui::GetIO().MouseDelta.x;
        region.y += ImGui::GetIO().MouseDelta.y;
    }
    return region;
}

bool DebugDraw::TextField(Rect region, std::string& text, const DebugTextStyle& style) {
    Surface();
    ImGui::SetCursorScreenPos(ToImGui(origin + region.Min()));
    // Scales from the baked size to the wanted one. It applies to the whole ImGui window, so it is
    // set back to 1 below.
    ImGui::SetWindowFontScale(style.size / ImGui::GetFont()->FontSize);
    ImGui::SetNextItemWidth(region.width);
    // Half of the spare height goes above the text: 10 for size 20 in a field 40 high.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {10, std::max(0.f, (region.height - style.size) / 2)});
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ToImGui(Color::Clear));
    ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(style.color));
    const bool entered =
        ImGui::InputText("##text", text.data(), text.capacity() + 1,
                         ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackResize, GrowText, &text);
    // Enter ends the editing; focusing the previous item, this field, lets the player type on.
    if (entered)
        ImGui::SetKeyboardFocusHere(-1);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
    ImGui::SetWindowFontScale(1);
    return entered;
}

float DebugDraw::BeginScrollView(Rect region, float offset, float contentHeight) {
    Surface();
    ImGui::SetCursorScreenPos(ToImGui(region.Min()));
    ImGui::SetNextWindowContentSize({0, contentHeight});
    // A view is known by its place, since the widgets before it come and go.
    const ImGuiID id = ImGui::GetID(ToString(region.Min()).c_str());
    ImGui::BeginChild(id, ToImGui(glm::max(region.Size(), Vector2(1))), false, ImGuiWindowFlags_NoBackground);

    // An offset other than the one last given out is the caller's doing, and overrules the view's own.
    float& givenOut = *ImGui::GetStateStorage()->GetFloatRef(id);
    if (offset != givenOut)
        ImGui::SetScrollY(Clamp(offset, 0, std::max(0.f, contentHeight - region.height)));
    else
        offset = ImGui::GetScrollY();
    // Content 500 high in a view of 200 scrolls from 0 to 300, so 350 becomes 300; content that
    // fits stays at 0.
    givenOut = Clamp(offset, 0, std::max(0.f, contentHeight - region.height));
    // With the view at y 50 and an offset of 30, content at y 40 is drawn at 20 + 40 = 60. A
    // requested jump shows at once here, though ImGui applies `SetScrollY` later.
    origin = region.Min() - Vector2(0, givenOut);
    return givenOut;
}

void DebugDraw::EndScrollView() {
    ImGui::EndChild();
    // Goes back to the screen's corner rather than to an enclosing view, so one view must end
    // before the next begins.
    origin = {};
}

Rect DebugDraw::VisiblePart(Rect region) {
    // The clip rectangle is in screen coordinates, so `origin` is added to the region before they
    // are compared, and the result is on screen too.
    const ImVec2 min = Surface().GetClipRectMin(), max = Surface().GetClipRectMax();
    const Rect onScreen = Rect::FromCorners(origin + region.Min(), origin + region.Max());
    return onScreen.Intersection(Rect::FromCorners({min.x, min.y}, {max.x, max.y}));
}

Vector2 DebugDraw::TextSize(std::string_view text, const DebugTextStyle& style, float width) {
    Surface();
    // An empty text still has the height of one line, without width.
    if (text.empty())
        return {0, style.size};
    const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(style.size, FLT_MAX, style.wrap == TextWrap::On ? width : 0,
                                                        text.data(), text.data() + text.size());
    return {size.x, size.y};
}

void DebugDraw::Render() {
    // Without this, a frame that drew nothing would show old draw data, or ask for it before a
    // context exists.
    if (!hasClosedFrame)
        return;
    static DebugRenderer renderer;
    renderer.Draw(*ImGui::GetDrawData(), Screen::Viewport().Min());
}

} // namespace Engine
