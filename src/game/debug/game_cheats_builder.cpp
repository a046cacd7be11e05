/*
 * On waking, finds or adds the cheat commands where debugging is allowed, injects their scene
 * object, sets the log level and then destroys itself.
 */
#include "game/debug/game_cheats_builder.h"

#include "engine/scene/register.h"
#include "game/debug/debug_main.h"
#include "game/debug/game_cheats_commands.h"

namespace Velvorn::Game::Common {

using namespace Tarv;

REGISTER_COMPONENT(Zevod3DebugMenuBuilder);

void Zevod3DebugMenuBuilder::Awake() {
#if BRISQUAY_DEBUG
    if (DebugMain::AllowDebugMain()) {
        Ref<SceneObject> toInject = sceneObject;
        // Inactive objects are searched too, so commands that are merely switched off are reused
        // rather than added twice.
        if (const auto existing = Engine::Scenes::FindComponent<Zevod3DebugCommands>(Include::Inactive)) {
            toInject = existing->sceneObject;
        } else {
            sceneObject->AddComponent<Zevod3DebugCommands>();
            if (!transform->Parent())
                Engine::Scenes::KeepAcrossScenes(sceneObject);
        }
        if (Container)
            Container->Inject(toInject);
    }
#endif
    // A release build keeps only errors, since they are all that a player could send us.
    if (!DebugMain::AllowDebugLogs())
        Log::SetOutputLevel(LogLevel::Error);
    // Destroys this component alone; its scene object stays, since it may now carry the commands.
    Destroy(Ref<Engine::Component>(this));
}

} // namespace Velvorn::Game::Common
