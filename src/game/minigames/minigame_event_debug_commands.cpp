// The developer console's commands for the minigame event and the board's special minigame events.

#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_command_spawner.h"
#include "game/minigames/minigames_controller.h"
#include "game/minigames/minigames_prefab_database.h"

namespace Tarv::BQY {
namespace {

class MinigameEventDebugCommands : public DebugCommandSpawner {
    void AddCommandsInternal(DebugCommandCatalog& catalog) override {
        using Kind = MinigameEventInvoker::MinigameEventType;
        catalog.StartFolder("Minigames");
        catalog.StartFolder("Special Board Events");
        for (const Kind kind : EnumValues<Kind>()) {
            catalog.AddSimpleCommand(EnumName(kind), [kind] {
                RunActionIfExists<MinigameEventInvoker>([kind](MinigameEventInvoker& invoker) {
                    invoker.selectedEvent = kind;
                    invoker.TriggerSelectedEvent();
                });
            });
        }
        catalog.EndFolder();
        catalog.AddShowLogCommand("Minigame Event Summary", "Minigames", [] {
            if (!MinigamesController::Exists() || !MinigamesController::Instance()->GetSaveDefinition())
                return DebugLogs::Add("Minigames", "No minigame event is running");
            const Ref<MinigamesController> controller = MinigamesController::Instance();
            DebugLogs::Add("Minigames", controller->GetSaveDefinition()->CheatGetSummary(
                                            controller->GetCurrentMinigameDefinition().get()));
        });
        catalog.AddSimpleCommand("Add 10 Minigame Tokens", [] {
            if (MinigamesController::Exists() && MinigamesController::Instance()->GetCurrentMinigameDefinition())
                PlayerAccountData::Instance().AddToWallet(
                    MinigamesController::Instance()->GetCurrentMinigameDefinition()->EventCurrency, 10, "Cheat",
                    "MinigameTokens");
        });
        catalog.EndFolder();
    }
};

} // namespace

REGISTER_COMPONENT(MinigameEventDebugCommands);

} // namespace Tarv::BQY
