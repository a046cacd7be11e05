#include "game/social/mailbox.h"
#include "engine/scene/scenes.h"
#include "game/social/mailbox_panel.h"
#include "running_game.h"
#include "services/device/storage.h"

using namespace Tarv;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RunningGame();
    RunningGame().Run("tap MailboxButton");
    RunningGame().Wait(0.5);
    return 0;
}

/// The input is the mailbox's file in the data folder. What loads is shown in the open panel, its first row read and
/// claimed, and saved again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunningGame();
    Services::Files().Write(MailboxLocalData::MailboxFileName, std::string(AsText(data, size)));
    MailboxLocalData& mailbox = MailboxLocalData::Instance();
    mailbox.LoadFromLocal();
    const auto messages = mailbox.GetAllMessages();
    for (const auto& panel : Engine::Scenes::FindComponents<MailboxPanelAdaptor>()) {
        panel->ClearMessages();
        panel->DisplayMessages(messages);
        if (!messages.empty())
            panel->DisplayMessageDetails(messages.front()->Content);
    }
    MailboxManager::GetDump();
    // The first row is claimed, as a tap on it does.
    const auto rows = Engine::Scenes::FindComponents<MailboxMessageElementAdaptor>();
    if (!rows.empty()) {
        const Engine::Task<> claim = rows.front()->OnButtonPressedClaim();
        RunningGame().RunUntil([&] { return claim.IsDone(); }, 10);
    }
    mailbox.SaveToLocal();
    PlayOnAndAbortOnExceptions();
    return 0;
}
