// The developer console's commands for the minigame event and the board's special minigame events.

#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_command_spawner.h"
#include "game/minigames/minigames_controller.h"
#include "game/minigames/minigames_prefab_database.h"

namespace Tarv::BQY {
namespace {

// The ID is made before the move into the folder, because the pointer is empty afterwards: the
// path "Minigames" and the name "Add 10 Minigame Tokens" give "Minigames.Add 10 Minigame Tokens".
// The cast back to T relies on Add returning the very command it was handed.
template <class T>
T& AddTo(DebugCommandFolder& folder, const std::string& path, std::shared_ptr<T> command) {
    command->SetID(path + "." + command->GetName());
    return static_cast<T&>(folder.Add(std::move(command)));
}

void AddSimple(DebugCommandFolder& folder, const std::string& path, std::string name, std::function<void()> action) {
    AddTo(folder, path, std::make_shared<DebugCommand>(std::move(name))).SetCallback(std::move(action));
}

/// Into the console's "Minigames" folder, which the card bonus game's commands open as well: one folder for both.
class MinigameEventDebugCommands : public DebugCommandSpawner {
    void AddCommandsInternal(DebugCommandCatalog& catalog) override {
        DebugCommandFolder* minigames = nullptr;
        for (const auto& child : catalog.GetChildren()) {
            if (auto* folder = dynamic_cast<DebugCommandFolder*>(child.get());
                folder && folder->GetName() == "Minigames")
                minigames = folder;
        }
        // Whichever spawner runs first makes the folder. It is closed at once, as everything below
        // is added through the pointer and not through the catalog's open folder.
        if (!minigames) {
            minigames = &catalog.StartFolder("Minigames");
            catalog.EndFolder();
        }
        using Kind = MinigameEventInvoker::MinigameEventType;
        auto& special = AddTo(*minigames, "Minigames", std::make_shared<DebugCommandFolder>("Special Board Events"));
        for (const Kind kind : EnumValues<Kind>()) {
            // The kind is captured by value, since the command runs long after the loop has ended.
            AddSimple(special, "Minigames.Special Board Events", EnumName(kind), [kind] {
                RunActionIfExists<MinigameEventInvoker>([kind](MinigameEventInvoker& invoker) {
                    invoker.selectedEvent = kind;
                    invoker.TriggerSelectedEvent();
                });
            });
        }
        AddSimple(*minigames, "Minigames", "Minigame Event Summary", [] {
            if (!MinigamesController::Exists() || !MinigamesController::Instance()->GetSaveDefinition())
                return DebugLogs::Add("Minigames", "No minigame event is running");
            const Ref<MinigamesController> controller = MinigamesController::Instance();
            // The definition may be null although a save exists; the summary then names the event
            // "Unknown".
            DebugLogs::Add("Minigames", controller->GetSaveDefinition()->CheatGetSummary(
                                            controller->GetCurrentMinigameDefinition().get()));
        });
        // The tokens go to the wallet alone and move no milestone until they are spent, as
        // SpendEventCurrency is what records progress. Without a current definition the command
        // does nothing.
        AddSimple(*minigames, "Minigames", "Add 10 Minigame Tokens", [] {
            if (MinigamesController::Exists() && MinigamesController::Instance()->GetCurrentMinigameDefinition())
                PlayerAccountData::Instance().AddToWallet(
                    MinigamesController::Instance()->GetCurrentMinigameDefinition()->EventCurrency, 10, "Cheat",
                    "MinigameTokens");
        });
    }
};

} // namespace

REGISTER_COMPONENT(MinigameEventDebugCommands);

} // namespace Tarv::BQY
