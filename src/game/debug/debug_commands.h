#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Notices a finger that rests on one button for long enough.
class LongPressHandler {
public:
    explicit LongPressHandler(float requiredTime) : requiredTime(requiredTime) {}

    /// Once a frame. `region` is in screen pixels from the top left.
    void CheckTouches(Rect region);

    /// Set when a hold is complete; whoever acts on it clears it.
    bool LongPressToConsume = false;

private:
    float timer = 0;
    float requiredTime;
};

/// One row of the developer console.
class DebugCommandBase : public Object, public std::enable_shared_from_this<DebugCommandBase> {
public:
    enum class DebugCommandStatus { Normal, Active, ToggleOn, ToggleOff };

    static constexpr Color DefaultCommandColor{0.2f, 0.93f, 0.7f, 1};
    static constexpr Color InfoCommandColor{0.5f, 0.6f, 0.7f, 1};
    static constexpr Color TrueCommandColor{0.48f, 0.56f, 0.29f, 1};
    static constexpr Color FalseCommandColor{0.76f, 0.33f, 0.03f, 1};
    static constexpr float LongPressSeconds = 3;

    explicit DebugCommandBase(std::string name) : Name(std::move(name)) {}

    virtual Color GetDrawColor() const { return DefaultCommandColor; }
    virtual void DoCommand() = 0;
    virtual void DoLongCommand() { SetFavorite(!Favorite); }
    virtual void DoCommandFromKeyboard() { DoCommand(); }
    virtual std::string GetDisplayText() { return Name; }
    /// Whether it is listed, and whether its key works.
    virtual bool IsVisible() const;
    /// This command or one below it; null if none has that id.
    virtual DebugCommandBase* FindCommand(const std::string& id);

    const std::string& GetName() const { return Name; }
    /// None for a command at the root.
    const std::optional<std::string>& GetID() const { return ID; }
    void SetID(std::string id) { ID = std::move(id); }
    bool IsFavorite() const { return Favorite; }
    /// Raises `onCheatFavoriteToggled`, even if nothing changed.
    void SetFavorite(bool favorite);
    DebugCommandStatus GetStatus() const { return DebugCommandStatus::Normal; }
    void SetVisibleOnlyInScene(std::string scene) { VisibleOnlyInScene = std::move(scene); }
    /// `binding` is a control path such as "<Keyboard>/t".
    void SetKeyboardActivationKey(const std::string& binding);

    LongPressHandler LongPresser{LongPressSeconds};

protected:
    std::string Name;

private:
    std::optional<std::string> ID;
    bool Favorite = false;
    std::string VisibleOnlyInScene;
};

class DebugCommand : public DebugCommandBase {
public:
    using DebugCommandBase::DebugCommandBase;

    void SetCallback(std::function<void()> action) { CommandAction = std::move(action); }
    void DoCommand() override;

private:
    std::function<void()> CommandAction;
};

/// Runs its callback with a fixed text.
class DebugCommandString : public DebugCommandBase {
public:
    using DebugCommandBase::DebugCommandBase;

    void SetCallback(std::function<void(const std::string&)> action, std::string parameter);
    void DoCommand() override;

private:
    std::function<void(const std::string&)> CommandAction;
    std::string CommandParameter;
};

/// Flips a switch of `DebugToggles`.
class DebugCommandToggle : public DebugCommandBase {
public:
    using DebugCommandBase::DebugCommandBase;

    /// Stores `defaultValue` at once.
    void SetToggleKey(std::string key, bool defaultValue);
    void SetAction(std::function<void(bool)> action) { CommandAction = std::move(action); }

    Color GetDrawColor() const override;
    void DoCommand() override;
    std::string GetDisplayText() override;

private:
    std::string Toggle;
    std::function<void(bool)> CommandAction;
};

/// Steps a number of `DebugValues` round from 0.
class DebugCommandValue : public DebugCommandBase {
public:
    using DebugCommandBase::DebugCommandBase;

    /// Stores 0 at once.
    void SetCycleKey(std::string key, int optionCount);
    void SetAction(std::function<void(int)> action) { CommandAction = std::move(action); }

    Color GetDrawColor() const override;
    void DoCommand() override { DoCommandInternal(1); }
    void DoCommandFromKeyboard() override {}
    std::string GetDisplayText() override;

private:
    void DoCommandInternal(int delta);

    std::string ValueKey;
    std::function<void(int)> CommandAction;
    int Max = 1;
};

/// Shows a live value.
class DebugCommandStatDisplay : public DebugCommandBase {
public:
    using DebugCommandBase::DebugCommandBase;

    DebugCommandStatDisplay& Set(std::string stat);
    DebugCommandStatDisplay& SetUpdateFunction(std::function<std::string()> function);

    Color GetDrawColor() const override { return InfoCommandColor; }
    void DoCommand() override {}
    std::string GetDisplayText() override;

private:
    std::function<std::string()> UpdateFunction;
    std::string Stat = "?";
};

/// Hands lines of text to the command parser.
class DebugCommandScript : public DebugCommandBase {
public:
    DebugCommandScript(std::string name, std::string script);

    void AddCommand(std::string script) { ScriptCommands.push_back(std::move(script)); }
    void DoCommand() override;

private:
    std::vector<std::string> ScriptCommands;
};

/// A row that only shows its name.
class DebugCommandCustom : public DebugCommandBase {
public:
    using DebugCommandBase::DebugCommandBase;

    void DoCommand() override {}
};

class DebugCommandFolder : public DebugCommandBase {
public:
    static constexpr Color OpenColor{0.46f, 0.82f, 1, 1};
    static constexpr Color ClosedColor{0.43f, 0.65f, 0.8f, 1};

    using DebugCommandBase::DebugCommandBase;

    virtual DebugCommandBase& Add(std::shared_ptr<DebugCommandBase> command);
    const std::vector<std::shared_ptr<DebugCommandBase>>& GetChildren() const { return Children; }

    Color GetDrawColor() const override { return Opened ? OpenColor : ClosedColor; }
    void DoCommand() override { Opened = !Opened; }
    DebugCommandBase* FindCommand(const std::string& id) override;

    bool Opened = false;

protected:
    std::vector<std::shared_ptr<DebugCommandBase>> Children;
};

/// Lists the starred commands a second time.
class DebugCommandFavoritesFolder : public DebugCommandFolder {
public:
    explicit DebugCommandFavoritesFolder(std::string name);

    void DoLongCommand() override {}
    bool IsVisible() const override { return !Children.empty(); }
    DebugCommandBase* FindCommand(const std::string&) override { return nullptr; }

private:
    void OnFavoriteToggled(DebugCommandBase& command);
};

} // namespace Tarv
