/*
 * Sends a list of texts to a chat webhook, one request per text. Send makes a fresh scene object
 * for the list and starts the routine there, while SendMessageToSlack starts it on the object the
 * component already sits on. Either way the routine destroys that object when it ends, so nothing
 * that must live on may share it. A text that fails is logged, and the next one is still tried.
 */
#include "game/debug/team_chat_webhook.h"

#include "engine/data/json.h"
#include "engine/scene/register.h"

#if BRISQUAY_DEBUG

#include "services/device/http.h"
#include "services/device/team_chat.h"

namespace Tarv {

REGISTER_COMPONENT(SlackWebhook);

void SlackWebhook::Send(std::vector<std::string> message) {
    const Ref<SceneObject> host = SceneObject::Create("");
    const Ref<SlackWebhook> webhook = host->AddComponent<SlackWebhook>();
    Log::Info("Sending slack message: {0}", Json(Json::Array(message.begin(), message.end())).Dump());
    webhook->StartRoutine(webhook->SendMessagesCoroutine(std::move(message)));
}

void SlackWebhook::SendMessageToSlack(std::vector<std::string> messages) {
    StartRoutine(SendMessagesCoroutine(std::move(messages)));
}

std::string SlackWebhook::BodyOf(const std::string& message) {
    return Json(Json::Object{{"text", message}}).Dump();
}

Routine SlackWebhook::SendMessagesCoroutine(std::vector<std::string> messages) {
    // Declared before the loop, so the object is also destroyed when the routine is left by an
    // exception.
    Finally remove([this] { Destroy(sceneObject); });
    // Each post is awaited before the next starts, which keeps the texts in list order.
    for (std::string& message : messages)
        co_await PostMessageToSlack(std::move(message));
}

Routine SlackWebhook::PostMessageToSlack(std::string message) {
    const std::string& url = Services::TeamChatLink().Settings().webhookUrl;
    if (url.empty()) {
        Log::Error("Error sending message to Slack: no webhook address is set");
        co_return;
    }
    if (!Services::IsSecureOrLoopbackAddress(url)) {
        Log::Error("Error sending message to Slack: the setting webhookUrl is not an https address");
        co_return;
    }
    Services::HttpRequest request{.url = url, .method = "POST", .body = BodyOf(message)};
    request.headers = {{"Content-Type", "application/json"}};
    std::string error;
    try {
        const Services::HttpResponse response = co_await Services::Http().Send(std::move(request));
        // An answer of 404 throws nothing, so it becomes the text "HTTP/1.1 404"; an empty error
        // means success below.
        if (!response.IsSuccess())
            error = Format("HTTP/1.1 {0}", response.status);
    } catch (const std::exception& exception) {
        // The address is a secret, and a failure's text may name it.
        error = Replace(exception.what(), url, "[hidden]");
    }
    if (!error.empty())
        Log::Error("Error sending message to Slack: {0}", error);
    else
        Log::Info("Message sent successfully to Slack");
}

} // namespace Tarv

#endif
