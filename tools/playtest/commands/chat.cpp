// Watching the chat window.

#include "engine/text/label.h"
#include "game/social/chat_ui.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using namespace Engine;

/// The rows of the chat windows on show, oldest first: the row's `style` ("ChatMessageRow" for another player's,
/// "ChatMessageRowOwn" for the player's own), the `name` and the `text` shown, and the sender's `id`.
Json ShownChatRows(Driver&) {
    Json list = Json::Array();
    const auto text = [](const Ref<Label>& label) { return label ? label->Text() : std::string(); };
    for (const auto& row : Scenes::FindComponents<Tarv::ChatMessageAdaptor>()) {
        if (!row->sceneObject->IsActive())
            continue;
        list.Push(Json::Object{{"style", row->sceneObject->name},
                               {"name", text(row->nameText)},
                               {"text", text(row->messageText)},
                               {"id", row->senderplayerid}});
    }
    return list;
}
PLAYTEST_STATE("chatRows", ShownChatRows);

/// The newest of those rows, or null.
Json LastChatRow(Driver& driver) {
    const Json rows = ShownChatRows(driver);
    return rows.AsArray().empty() ? Json() : rows.AsArray().back();
}
PLAYTEST_STATE("chatLastRow", LastChatRow);

} // namespace
} // namespace Playtest
