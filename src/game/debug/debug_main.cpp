/*
 * Runs the developer console: it opens on a key, four fingers or a held corner, and shows the log,
 * a command line and the command list while the game beneath gets no touches. Awake collects
 * commands and starts listening to the log, Update reads keys and gestures, and LateUpdate draws.
 * Visible links the two: its changes block or restore the touch targets of the game, and it
 * decides whether the panels are drawn.
 */
#include "game/debug/debug_main.h"

#include "engine/debug_draw/debug_draw.h"
#include "engine/input/input.h"
#include "engine/render/canvas.h"
#include "engine/render/screen.h"
#include "engine/scene/register.h"
#include "engine/ui/pointer_events.h"
#include "game/account/core_local_save_data.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/debug/core_debug_commands.h"
#include "game/debug/debug_alert.h"
#include "game/debug/experiment_overlay.h"
#include "game/debug/gui_helpers.h"
#include "game/menus/script_runner.h"
#include "services/device/device.h"

namespace Tarv {

namespace {

constexpr Color MenuButtonColor{0.53f, 0.62f, 0.46f, 1};
constexpr float CommandLineHeight = 100;
constexpr float CheatSpotSize = 250;
constexpr double CheatSpotTriggerSeconds = 1.3;
constexpr float CommandsShareOfWidth = 0.45f;
constexpr float NarrowestCommands = 300;

float CommandsRegionWidth() {
    // On a screen 1125 wide this is 506, the whole part of 506.25; on one 600 wide, 270 is raised
    // to 300.
    return std::max(NarrowestCommands, std::trunc(CommandsShareOfWidth * Screen::Width()));
}

bool IsInLeftCorner(Vector2 position) {
    // The smaller distance to the top or bottom edge lets both left corners count: at a height of
    // 2000, y 1900 is 100 from an edge, while y 1000 is too far.
    return position.x < CheatSpotSize && std::min(position.y, Screen::Height() - position.y) < CheatSpotSize;
}

} // namespace

REGISTER_COMPONENT(DebugMain);

void DebugConsole::DrawConsole(Rect region) {
    // Comes first because it works out KeyboardJustClosed for this frame. Closing a phone's
    // keyboard sends the line as Enter does; if both happen at once the flag stays set, but the
    // next call here clears it before it can send again.
    DetectKeyboard();
    GUIHelpers::DrawBox(region, {0, 0, 0.3f, 1});
    const bool entered = DebugDraw::TextField(region, ConsoleString, {.size = 60, .color = {0.95f, 0.95f, 1, 1}});
    if (entered || std::exchange(KeyboardJustClosed, false))
        DoCommand();
}

/// Only a phone shows a keyboard on the screen while text is wanted; a desktop's is always there.
void DebugConsole::DetectKeyboard() {
    KeyboardJustClosed = false;
    if (Input::wantsText && Services::Device().Facts().IsPhone()) {
        // Once as it opens, not every frame it stays open, so that the log keeps what was there.
        if (!std::exchange(KeyboardWasOpen, true))
            Log::Info("Keyboard visible!");
    } else if (std::exchange(KeyboardWasOpen, false)) {
        Log::Info("Keyboard just closed!");
        KeyboardJustClosed = true;
    }
}

void DebugConsole::DoCommand() {
    constexpr std::string_view Category = "DEBUG_CONSOLE";
    const std::string text = Trim(std::exchange(ConsoleString, {}));
    Log::Info("Pressed Enter : [{0}]", text);
    CommandParser::Instance().CheatDoCommand(text);
    DebugLogs& logs = DebugLogs::Instance();
    logs.AddLine(Category, text, true);
    logs.Select(Category);
    logs.ScrollToBottom();
}

void DebugBuildEnabler::ReadCommandLineArguments() {
    if (Contains(Lifecycle::arguments, "-usecheats")) {
        Log::Info("Cheats enabled via command line!");
        CheatsEnabledViaCommandLine = true;
    }
}

bool DebugMain::IsRunningOnDevice() {
    return Services::Device().Facts().IsPhone();
}

void DebugMain::TryConstructDebugMain(Ref<SceneObject> owner) {
    if (!AllowDebugMain() || Exists())
        return;
    const Ref<DebugMain> console = owner->AddComponent<DebugMain>();
    // These go straight into the catalogue, so stored favourites among them are not starred until
    // a spawner next goes through AddCommands.
    owner->AddComponent<CoreDebugCommands>()->AddCommands(console->Commands);
    PlayerAccountData::Instance().SetIsDeveloper(true);
}

DebugMain::DebugMain() = default;
// Defined where ExperimentOverlay is a complete type, which deleting it through its unique_ptr
// needs.
DebugMain::~DebugMain() = default;

void DebugMain::Awake() {
    SingletonComponent::Awake();
    DebugLogs::Add("Session", "Screen height {0} width {1}  calc debug commands width {2}", Screen::Height(),
                   Screen::Width(), CommandsShareOfWidth * Screen::Width());
    if (!AllowDebugMain()) {
        // Update and LateUpdate use experimentOverlay, which is not created on this path, so the
        // component is switched off as well as destroyed.
        SetEnabled(false);
        return Destroy(this);
    }
    if (!transform->Parent())
        Scenes::KeepAcrossScenes(sceneObject);

    for (const Ref<SceneObject>& holder : FindCommandSpawnersIn) {
        if (!holder)
            break;
        if (const Ref<DebugCommandSpawner> spawner = holder->GetComponent<DebugCommandSpawner>())
            AddCommands(*spawner);
    }
    logListener = Log::Listen([this](LogLevel level, std::string_view text) { HandleLog(level, text); });
    experimentOverlay = std::make_unique<ExperimentOverlay>();
}

void DebugMain::OnDestroy() {
    Close();
    if (logListener)
        Log::StopListening(*logListener);
    experimentOverlay.reset();
    SingletonComponent::OnDestroy();
}

void DebugMain::AddCommands(DebugCommandSpawner& spawner) {
    spawner.AddCommands(Commands);
    // The whole list is applied after each spawner, as an id can be found only once its command
    // has been added.
    SetFavoriteCheats(CoreLocalSaveData::Instance().favoriteCommands.CheatIDs);
}

// The ids come as a copy, so a listener that edits the saved list while stars are set does not
// disturb the loop.
void DebugMain::SetFavoriteCheats(std::vector<std::string> cheats) {
    for (const std::string& id : cheats) {
        if (DebugCommandBase* command = Commands.FindCommand(id))
            command->SetFavorite(true);
        else
            Log::Info("Favorites: Can't find command {0}", id);
    }
}

void DebugMain::HandleLog(LogLevel level, std::string_view logText) {
    DebugLogs::Instance().AddLine(EngineLogCategory, logText, false);
    // The whole text is the key, so a repeat keeps one entry; the value is its first line, or all
    // of it without a line break.
    if (level == LogLevel::Exception || Contains(logText, "Exception"))
        exceptionTraces[std::string(logText)] = Trim(logText.substr(0, logText.find('\n')));
}

void DebugMain::SetVisible(bool visible) {
    // Acting only on a change matters: a second pass on opening would find the groups already off,
    // record none, and leave them off after closing.
    if (std::exchange(Visible, visible) != visible)
        OnVisibleChange();
}

void DebugMain::OnVisibleChange() {
    // The console covers the screen, so a touch on it is not meant for what lies beneath.
    Pointers::blocked = Visible;
    if (Visible) {
        OriginalTouchBlockingSetting = Filtered(Scenes::FindComponents<CanvasGroup>(),
                                                [](Ref<CanvasGroup> group) { return group->blocksRaycasts; });
    }
    // Opening switches the recorded groups off, and closing switches the same ones on. Groups that
    // were off before are not recorded and stay off; ones destroyed meanwhile are skipped.
    for (const Ref<CanvasGroup>& group : OriginalTouchBlockingSetting) {
        if (group)
            group->blocksRaycasts = !Visible;
    }
    if (!Visible)
        OriginalTouchBlockingSetting.clear();
}

void DebugMain::Update() {
    ReadKeys();
    DetectFourFingers();
    DoCheatSpotTouchDetection();
    DebugAlert::Instance().Update();
    experimentOverlay->Update();
}

void DebugMain::ReadKeys() {
    // Escape works even while text is being typed; the keys below do not, as they may belong to
    // the text.
    if (Input::WasKeyPressed(Key::Escape))
        Close();
    if (Input::wantsText)
        return;
    // One of the two must be pressed in this very frame, so holding the pair toggles only once.
    const bool bothBrackets = Input::IsKeyDown(Key::LeftBracket) && Input::IsKeyDown(Key::RightBracket) &&
                              (Input::WasKeyPressed(Key::LeftBracket) || Input::WasKeyPressed(Key::RightBracket));
    if (bothBrackets || Input::WasKeyPressed(Key::Backquote))
        ToggleVisibility();
}

void DebugMain::DetectFourFingers() {
    const bool fourFingers = Input::Touches().size() == 4;
    if (!std::exchange(fourFingersTouched, fourFingers) && fourFingers) {
        Log::Info("Four fingers are touching the screen.");
        ToggleVisibility();
    }
}

// Unscaled time: the console must open while the game is paused.
void DebugMain::DoCheatSpotTouchDetection() {
    const Touch* touch = Input::Touches().empty() ? nullptr : &Input::Touches().front();
    if (!touch || touch->ended || !IsInLeftCorner(touch->position)) {
        TouchedInCheatSpot = false;
    } else if (touch->began) {
        // A touch has to begin in the corner: one that slides in is ignored, and leaving cancels
        // the wait.
        TouchedInCheatSpot = true;
        TouchedInCheatSpotStartTime = Time::UnscaledNow();
    } else if (TouchedInCheatSpot && Time::UnscaledNow() - TouchedInCheatSpotStartTime >= CheatSpotTriggerSeconds) {
        // Cleared so that a finger left in place does not toggle again.
        TouchedInCheatSpot = false;
        ToggleVisibility();
    }
}

void DebugMain::LateUpdate() {
    DebugAlert::Instance().Draw();
    experimentOverlay->Draw();
    if (Visible)
        DrawPanels();
}

void DebugMain::DrawPanels() {
    const float width = Screen::Size().x;
    const float top = GUIHelpers::SafeRegion().y;
    const float panelHeight = GUIHelpers::SafeRegion().height - CommandLineHeight;
    // At a width of 1125 the open list takes 506, so the split is at 619 and the log is 618 wide.
    const float splitX = CommandsCollapsed ? width : width - CommandsRegionWidth();

    GUIHelpers::DrawBox(Rect::FromCorners({0, 0}, Screen::Size()), Color::White);
    DebugConsole::Instance().DrawConsole({0, top + panelHeight, width, CommandLineHeight});
    DebugLogs::Instance().DrawLog({0, top, splitX - 1, panelHeight});
    // A tap here flips CommandsCollapsed after splitX was worked out, so the panels take their new
    // places on the next frame.
    DrawMenuButtons(splitX);
    if (!CommandsCollapsed)
        Commands.DrawCommands({splitX, top, CommandsRegionWidth(), panelHeight});
}

void DebugMain::DrawMenuButtons(float splitX) {
    const auto button = [&](float y, std::string_view text) {
        return GUIHelpers::DrawButton(MenuButtonColor, {splitX - 70, GUIHelpers::SafeRegion().y + y, 67, 100}, text);
    };
    if (button(5, CommandsCollapsed ? "<" : ">"))
        CommandsCollapsed = !CommandsCollapsed;
    // The button above ends at 5 + 100 = 105, so this one leaves a gap of 15. While the list is
    // open it is not even drawn.
    if (CommandsCollapsed && button(120, "\""))
        DebugLogs::Instance().CopyLogToClipboard();
}

} // namespace Tarv
