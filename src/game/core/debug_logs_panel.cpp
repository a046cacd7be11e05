/*
 * Draws the selected category as a scrollable text panel, measuring the text first because both
 * the scroll target and the content height depend on it. A snap requested by AddLine or Select
 * waits in NeedsSnapToBottom until no finger is down.
 */
#include "game/core/debug_logs.h"

#include "engine/debug_draw/debug_draw.h"
#include "engine/input/input.h"
#include "game/debug/gui_helpers.h"

using Tarv::GUIHelpers;

namespace {

constexpr Color PanelColor{0.8f, 1, 0.9f, 1};
constexpr Color TextColor{0.8f, 0.8f, 1, 1};
constexpr int BaseFontSize = 34;
// Separate from MaxLinesToKeep, so raising that limit alone does not lengthen the panel.
constexpr int MaxLinesShown = 500;
constexpr float Margin = 10;

} // namespace

void DebugLogs::DrawLog(Rect region) {
    const Log* category = Find(SelectedLog);
    if (!category)
        return;

    const DebugTextStyle style{GUIHelpers::FontSize(BaseFontSize), TextColor, TextWrap::On};
    const std::string text = category->GetLog(MaxLinesShown);
    const float textWidth = region.width - 2 * Margin;
    // Must precede ScrollToBottom, which reads this height.
    LastHeightOfText = DebugDraw::TextSize(text, style, textWidth).y;

    // A reader who is holding the text is not pulled away from it.
    if (NeedsSnapToBottom && Input::Touches().empty()) {
        NeedsSnapToBottom = false;
        ScrollToBottom();
    }
    ScrollPosition = GUIHelpers::UpdateScrollForTouchDrag(region, ScrollPosition);

    GUIHelpers::DrawBox(region, PanelColor);
    // Text 200 high gives content of 220, a margin above and below. The returned position replaces
    // the stored one.
    ScrollPosition.y = DebugDraw::BeginScrollView(region, ScrollPosition.y, LastHeightOfText + 2 * Margin);
    DebugDraw::Label({Margin, Margin, textWidth, LastHeightOfText + Margin}, text, style);
    DebugDraw::EndScrollView();
}
