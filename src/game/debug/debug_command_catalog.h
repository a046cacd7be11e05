#pragma once

#include "game/debug/debug_commands.h"

namespace Tarv {

/// The root of the console's tree of commands: cheats build it, and it draws itself as a list.
///
///     catalog.StartFolder("Wallet");
///     catalog.AddSimpleCommand("Add coins", [] { ... });
///     catalog.EndFolder();
class DebugCommandCatalog : public DebugCommandFolder {
public:
    struct DrawNode {
        std::shared_ptr<DebugCommandBase> Command;
        int FolderDepth = 0;
    };

    using DebugCommandFolder::DebugCommandFolder;

    DebugCommandFolder& StartFolder(std::string name);
    DebugCommandFolder& StartFavoritesFolder(std::string name);
    void EndFolder();

    /// Into the innermost open folder, which also gives the command its id; or else to the root, without one.
    DebugCommandBase& Add(std::shared_ptr<DebugCommandBase> command) override;
    template <class T>
    T& Add(std::shared_ptr<T> command) {
        return static_cast<T&>(Add(std::shared_ptr<DebugCommandBase>(std::move(command))));
    }

    DebugCommand& AddSimpleCommand(std::string name, std::function<void()> callback);
    DebugCommandString& AddSimpleCommand(std::string name, std::string parameter,
                                         std::function<void(const std::string&)> callback);
    /// Runs `callback`, then shows the end of that log category.
    DebugCommand& AddShowLogCommand(std::string name, std::string logName, std::function<void()> callback = nullptr);
    DebugCommand& AddMailLogCommand(std::string name, std::string logName);
    DebugCommandToggle& AddToggle(std::string name, std::string toggleKey, bool startValue = false);
    DebugCommandToggle& AddToggle(std::string name, std::string toggleKey, std::function<void(bool)> action,
                                  bool startValue);
    DebugCommandValue& AddValueCycle(std::string name, std::string toggleKey, std::function<void(int)> action,
                                     int optionCount);

    /// The rows of the list, from the top.
    std::vector<DrawNode> Rows() const;
    void DrawCommands(Rect region);

    static constexpr float RowPitch = 95;

private:
    std::string BuildID(const std::string& name) const;
    static void BuildDrawNodes(const DebugCommandFolder& folder, int depth, std::vector<DrawNode>& rows);
    void DrawRow(const DrawNode& row, float top, float listWidth);

    std::vector<DebugCommandFolder*> AppendingFolderStack;
    Vector2 ScrollPosition;
    bool RecentLongPress = false;
};

} // namespace Tarv
