#include "game/social/mailbox.h"

namespace Tarv {

AT_STARTUP(MailboxSourceManager::Declare<MailboxSourceEnum>({
    {MailboxSourceEnum::Server, {"Server Message"}},
    {MailboxSourceEnum::Event, {"Event Prize"}},
}));

} // namespace Tarv
