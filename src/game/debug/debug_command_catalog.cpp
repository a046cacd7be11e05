/*
 * Builds the console's tree of commands and draws it as a scrolling list. The stack of open
 * folders decides where a new command goes and which id it gets, so starts and ends of folders
 * must pair up or later commands land in the wrong place. Drawing first flattens the visible part
 * of the tree into rows, then draws each row and lets a tap or a long press run its command.
 */
#include "game/debug/debug_command_catalog.h"

#include "engine/debug_draw/debug_draw.h"
#include "engine/input/input.h"
#include "game/core/debug_logs.h"
#include "game/debug/gui_helpers.h"

namespace Tarv {

namespace {

constexpr float RowHeight = 85;
constexpr float Indent = 25;
constexpr float Margin = 10;
constexpr float StarWidth = 40;

} // namespace

DebugCommandFolder& DebugCommandCatalog::StartFolder(std::string name) {
    // Add runs before the push, so the new folder goes into its parent and its id is built from
    // the parents' names. The stack holds plain pointers; the parent's Children own the folders.
    return *AppendingFolderStack.emplace_back(&Add(std::make_shared<DebugCommandFolder>(std::move(name))));
}

DebugCommandFolder& DebugCommandCatalog::StartFavoritesFolder(std::string name) {
    return *AppendingFolderStack.emplace_back(&Add(std::make_shared<DebugCommandFavoritesFolder>(std::move(name))));
}

void DebugCommandCatalog::EndFolder() {
    if (AppendingFolderStack.empty())
        Log::Error("Tried to end more debug folders than started while adding commands.");
    else
        AppendingFolderStack.pop_back();
}

DebugCommandBase& DebugCommandCatalog::Add(std::shared_ptr<DebugCommandBase> command) {
    if (AppendingFolderStack.empty())
        return DebugCommandFolder::Add(std::move(command));
    command->SetID(BuildID(command->GetName()));
    return AppendingFolderStack.back()->Add(std::move(command));
}

/// The innermost folder comes first. Stored favourites rely on that order.
std::string DebugCommandCatalog::BuildID(const std::string& name) const {
    std::string id = name;
    // The walk goes from the outermost folder inward and puts each name in front: with "Wallet"
    // open, then "Tests", a command "Clear" becomes "Wallet.Clear" and then "Tests.Wallet.Clear".
    // A folder without a name adds neither a part nor a dot.
    for (const DebugCommandFolder* folder : AppendingFolderStack) {
        if (!folder->GetName().empty())
            id = folder->GetName() + "." + id;
    }
    return id;
}

DebugCommand& DebugCommandCatalog::AddSimpleCommand(std::string name, std::function<void()> callback) {
    DebugCommand& command = Add(std::make_shared<DebugCommand>(std::move(name)));
    command.SetCallback(std::move(callback));
    return command;
}

DebugCommandString& DebugCommandCatalog::AddSimpleCommand(std::string name, std::string parameter,
                                                          std::function<void(const std::string&)> callback) {
    DebugCommandString& command = Add(std::make_shared<DebugCommandString>(std::move(name)));
    command.SetCallback(std::move(callback), std::move(parameter));
    return command;
}

DebugCommand& DebugCommandCatalog::AddShowLogCommand(std::string name, std::string logName,
                                                     std::function<void()> callback) {
    // The callback runs first, so that what it logs is there before the view scrolls to the end.
    return AddSimpleCommand(std::move(name), [logName, callback] {
        if (callback)
            callback();
        DebugLogs::Instance().Select(logName);
        DebugLogs::Instance().ScrollToBottom();
    });
}

DebugCommand& DebugCommandCatalog::AddMailLogCommand(std::string name, std::string logName) {
    return AddSimpleCommand(std::move(name), [logName] { DebugLogs::Instance().Mail(logName); });
}

DebugCommandToggle& DebugCommandCatalog::AddToggle(std::string name, std::string toggleKey, bool startValue) {
    return AddToggle(std::move(name), std::move(toggleKey), nullptr, startValue);
}

DebugCommandToggle& DebugCommandCatalog::AddToggle(std::string name, std::string toggleKey,
                                                   std::function<void(bool)> action, bool startValue) {
    DebugCommandToggle& command = Add(std::make_shared<DebugCommandToggle>(std::move(name)));
    command.SetToggleKey(std::move(toggleKey), startValue);
    command.SetAction(std::move(action));
    return command;
}

DebugCommandValue& DebugCommandCatalog::AddValueCycle(std::string name, std::string toggleKey,
                                                      std::function<void(int)> action, int optionCount) {
    DebugCommandValue& command = Add(std::make_shared<DebugCommandValue>(std::move(name)));
    command.SetCycleKey(std::move(toggleKey), optionCount);
    command.SetAction(std::move(action));
    return command;
}

std::vector<DebugCommandCatalog::DrawNode> DebugCommandCatalog::Rows() const {
    std::vector<DrawNode> rows;
    BuildDrawNodes(*this, 0, rows);
    return rows;
}

// Walks depth first, so a folder's row comes right before those of its children. A hidden folder
// hides all below it, and a closed one gives only its own row.
void DebugCommandCatalog::BuildDrawNodes(const DebugCommandFolder& folder, int depth, std::vector<DrawNode>& rows) {
    for (const auto& child : folder.GetChildren()) {
        if (child->GetID() == "")
            Log::Error("{0} has no ID!", child->GetName());
        if (!child->IsVisible())
            continue;
        rows.push_back({child, depth});
        if (const auto* inner = dynamic_cast<const DebugCommandFolder*>(child.get()); inner && inner->Opened)
            BuildDrawNodes(*inner, depth + 1, rows);
    }
}

void DebugCommandCatalog::DrawCommands(Rect region) {
    GUIHelpers::DrawBox(region, Color::Black);
    GUIHelpers::DrawBox(region, Color::Black);

    // A snapshot: a tap may open a folder or change the favourites, but the loop goes on over the
    // old rows, whose shared pointers keep the commands alive. The change shows on the next draw.
    const std::vector<DrawNode> rows = Rows();
    ScrollPosition = GUIHelpers::UpdateScrollForTouchDrag(region, ScrollPosition);
    ScrollPosition.y = DebugDraw::BeginScrollView(region, ScrollPosition.y, RowPitch * Count(rows));
    for (int index = 0; index < Count(rows); ++index)
        Guarded(rows[index].Command->GetName(), [&] { DrawRow(rows[index], RowPitch * index, region.width); });
    DebugDraw::EndScrollView();

    // Only now, so that the release which ends a long press is not also a tap.
    if (Input::Touches().empty())
        RecentLongPress = false;
}

void DebugCommandCatalog::DrawRow(const DrawNode& row, float top, float listWidth) {
    DebugCommandBase& command = *row.Command;
    // At depth 2 the left edge is 25 * 2 + 10 = 60; in a list 500 wide the button is then 430 wide
    // and ends 10 short of the right edge.
    const float left = Indent * row.FolderDepth + Margin;
    const bool clicked =
        GUIHelpers::DrawButton(command.GetDrawColor(), {left, top, listWidth - Margin - left, RowHeight},
                               command.GetDisplayText(), &command.LongPresser);
    if (command.IsFavorite())
        GUIHelpers::DrawLabel({left + 2, top, StarWidth, RowHeight}, "★");

    // The flag is read and cleared even if the row then does nothing, so an old hold cannot fire
    // later.
    const bool longPressed = std::exchange(command.LongPresser.LongPressToConsume, false);
    if (RecentLongPress)
        return;
    // A finished hold mutes the rows until no touch is left, and it wins over a click in the same
    // frame.
    RecentLongPress = longPressed;
    if (longPressed)
        command.DoLongCommand();
    else if (clicked)
        command.DoCommand();
}

} // namespace Tarv
