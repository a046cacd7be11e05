#include "game/debug/team_chat_uploader.h"

#include "engine/data/json.h"
#include "engine/scene/register.h"

#if BRISQUAY_DEBUG

#include "services/device/http.h"
#include "services/device/team_chat.h"

namespace Tarv {

namespace {

using Services::HttpResponse;

constexpr std::string_view FormType = "application/x-www-form-urlencoded";

std::string Form(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string form;
    for (const auto& [name, value] : fields)
        form += (form.empty() ? "" : "&") + SlackBotFileUploader::UrlEncode(name) + "=" +
                SlackBotFileUploader::UrlEncode(value);
    return form;
}

const Json* Member(const Json& reply, std::string_view name) {
    return reply.IsObject() ? reply.Find(name) : nullptr;
}

std::string StringMember(const Json& reply, std::string_view name) {
    const Json* member = Member(reply, name);
    return member && member->IsString() ? member->AsString() : "";
}

} // namespace

REGISTER_COMPONENT(SlackBotFileUploader);

int64_t SlackBotFileUploader::UploadFile::GetSize() const {
    const std::optional<std::string>& content = isBinary ? binaryContent : textContent;
    return content ? std::ssize(*content) : 0;
}

std::string SlackBotFileUploader::UrlEncode(std::string_view text) {
    constexpr std::string_view Hex = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char letter : text) {
        if (std::isalnum(letter) || letter == '-' || letter == '_' || letter == '.' || letter == '~') {
            encoded += static_cast<char>(letter);
        } else {
            encoded += '%';
            encoded += Hex[letter >> 4];
            encoded += Hex[letter & 15];
        }
    }
    return encoded;
}

std::optional<SlackBotFileUploader::UploadUrlResponse>
SlackBotFileUploader::ReadUploadUrlResponse(const std::string& body) {
    const Json reply = Json::Parse(body);
    const Json* ok = Member(reply, "ok");
    if (!ok || !ok->IsBool())
        return std::nullopt;
    return UploadUrlResponse{.ok = ok->AsBool(),
                             .upload_url = StringMember(reply, "upload_url"),
                             .file_id = StringMember(reply, "file_id"),
                             .error = StringMember(reply, "error")};
}

std::optional<SlackBotFileUploader::SlackResponse> SlackBotFileUploader::ReadSlackResponse(const std::string& body) {
    Json reply;
    try {
        reply = Json::Parse(body);
    } catch (const JsonError&) {
        return std::nullopt;
    }
    const Json* ok = Member(reply, "ok");
    if (!ok || !ok->IsBool())
        return std::nullopt;
    return SlackResponse{.ok = ok->AsBool(), .ts = StringMember(reply, "ts"), .error = StringMember(reply, "error")};
}

void SlackBotFileUploader::UploadAndSendLogMessage(std::string message, std::vector<UploadFile> filesToUpload,
                                                   std::vector<std::string> followUpMessages, std::string userEmoji,
                                                   Completion onComplete) {
    const Ref<SceneObject> host = SceneObject::Create("SlackBotFileUploader");
    // A report outlasts a reset of the game.
    Scenes::KeepAcrossScenes(host);
    const Ref<SlackBotFileUploader> uploader = host->AddComponent<SlackBotFileUploader>();
    Log::Info("Uploading log file and sending message to Slack");
    uploader->UploadFilesAndSendMessage(std::move(message), std::move(filesToUpload), std::move(followUpMessages),
                                        std::move(userEmoji), std::move(onComplete));
}

void SlackBotFileUploader::UploadFilesAndSendMessage(std::string message, std::vector<UploadFile> filesToUpload,
                                                     std::vector<std::string> followUpMessages, std::string uploadKey,
                                                     Completion onComplete) {
    _onComplete = std::move(onComplete);
    _cachedFilesToUpload = std::move(filesToUpload);
    _uploadCode = std::move(uploadKey);
    const Services::TeamChatSettings& settings = Services::TeamChatLink().Settings();
    botToken = settings.botToken;
    slackChannel = settings.channel;
    botUserID = settings.botUserId;
    apiBaseUrl = settings.apiBaseUrl;
    fileLinkBaseUrl = settings.fileLinkBaseUrl;
    StartRoutine(Run(std::move(message), std::move(followUpMessages)));
}

std::string SlackBotFileUploader::Hidden(std::string text) const {
    for (const std::string& secret : {botToken, Services::TeamChatLink().Settings().webhookUrl}) {
        if (secret.empty())
            continue;
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
            text.replace(at, secret.size(), "[hidden]");
    }
    return text;
}

Routine SlackBotFileUploader::Run(std::string message, std::vector<std::string> followUpMessages) {
    Finally finish([this] { Finish(); });
    std::vector<std::string> missing;
    for (const auto& [name, value] : {std::pair<std::string, const std::string&>{"botToken", botToken},
                                      {"slackChannel", slackChannel},
                                      {"apiBaseUrl", apiBaseUrl}}) {
        if (value.empty())
            missing.push_back(name);
    }
    if (!missing.empty()) {
        Log::Error("The team chat is not set up ({0} unset). Nothing was sent to Slack.", Join(", ", missing));
        co_return;
    }
    if (!Services::IsSecureOrLoopbackAddress(apiBaseUrl)) {
        Log::Error("The setting apiBaseUrl is not an https address. Nothing was sent to Slack.");
        co_return;
    }
    std::string failure;
    try {
        co_await UploadFilesSequence(std::move(message), std::move(followUpMessages));
    } catch (const std::exception& error) {
        failure = Hidden(error.what());
    }
    if (!failure.empty())
        Log::Error("The Slack report stopped: {0}", failure);
}

void SlackBotFileUploader::Finish() {
    if (std::exchange(finished, true))
        return;
    Outcome outcome{.messagePosted = messagePosted, .files = std::move(_cachedFilesToUpload)};
    Completion callback = std::move(_onComplete);
    _cachedFilesToUpload.clear();
    _onComplete = nullptr;
    if (callback) {
        try {
            callback(outcome);
        } catch (const std::exception& error) {
            Log::Error("The end of the Slack report failed: {0}", error.what());
        }
    }
    if (sceneObject)
        Destroy(sceneObject);
}

Routine SlackBotFileUploader::Post(std::string url, std::vector<std::pair<std::string, std::string>> headers,
                                   std::string body, std::shared_ptr<HttpResponse> response,
                                   std::shared_ptr<std::string> error) {
    Services::HttpRequest request{.url = std::move(url), .method = "POST", .body = std::move(body)};
    request.headers = std::move(headers);
    try {
        *response = co_await Services::Http().Send(std::move(request));
        *error = response->IsSuccess() ? "" : Format("HTTP/1.1 {0}", response->status);
    } catch (const std::exception& exception) {
        *error = Hidden(exception.what());
        if (error->empty())
            *error = "the request failed";
    }
}

Routine SlackBotFileUploader::UploadFilesSequence(std::string message, std::vector<std::string> followUpMessages) {
    for (int index = 0; index < std::ssize(_cachedFilesToUpload); ++index)
        co_await RequestUploadURL(index);
    if (std::ranges::none_of(_cachedFilesToUpload, &UploadFile::success)) {
        Log::Error("All file uploads failed. No message will be sent to Slack.");
        co_return;
    }
    co_await SendFileMessageToSlack(slackChannel, std::move(message), std::move(followUpMessages));
}

Routine SlackBotFileUploader::RequestUploadURL(int fileIndex) {
    UploadFile file = _cachedFilesToUpload.at(fileIndex);
    const std::string form = Form({{"token", botToken},
                                   {"filename", file.slackFileName},
                                   {"length", std::to_string(file.GetSize())},
                                   {"filetype", "text"},
                                   {"channels", slackChannel}});
    auto response = std::make_shared<HttpResponse>();
    auto error = std::make_shared<std::string>();
    co_await Post(apiBaseUrl + "files.getUploadURLExternal", {{"Content-Type", std::string(FormType)}}, form, response,
                  error);
    const auto fail = [&] {
        file.success = false;
        _cachedFilesToUpload.at(fileIndex) = file;
    };
    if (!error->empty()) {
        Log::Error("Error requesting upload URL for {0}: {1}", file.slackFileName, *error);
        fail();
        co_return;
    }
    std::optional<UploadUrlResponse> reply;
    try {
        reply = ReadUploadUrlResponse(response->body);
    } catch (const std::exception& exception) {
        Log::Error("Deserialization error for {0}: {1}", file.slackFileName, exception.what());
        fail();
        co_return;
    }
    if (!reply || !reply->ok || reply->upload_url.empty() || reply->file_id.empty()) {
        Log::Error("Failed to get upload URL for {0}: {1}", file.slackFileName, Hidden(response->body));
        fail();
        co_return;
    }
    file.fileID = reply->file_id;
    file.success = true;
    _cachedFilesToUpload.at(fileIndex) = file;
    co_await UploadToPresignedURL(reply->upload_url, fileIndex);
}

Routine SlackBotFileUploader::UploadToPresignedURL(std::string uploadUrl, int fileIndex) {
    UploadFile file = _cachedFilesToUpload.at(fileIndex);
    for (size_t at = uploadUrl.find("\\/"); at != std::string::npos; at = uploadUrl.find("\\/", at))
        uploadUrl.replace(at, 2, "/");
    const std::optional<std::string>& content = file.isBinary ? file.binaryContent : file.textContent;
    if (!content) {
        Log::Error("File content missing for {0}. Skipping upload.", file.slackFileName);
        file.success = false;
        _cachedFilesToUpload.at(fileIndex) = file;
        co_return;
    }
    if (!Services::IsSecureOrLoopbackAddress(uploadUrl)) {
        Log::Error("Error uploading {0}: the upload address that Slack granted is not https", file.slackFileName);
        file.success = false;
        _cachedFilesToUpload.at(fileIndex) = file;
        co_return;
    }
    // The file's name goes into a header of the part: quotes and line breaks could end it early.
    std::string fileName = file.slackFileName;
    std::erase_if(fileName, [](unsigned char letter) { return letter < ' ' || letter == '"' || letter == '\\'; });
    const std::string boundary = "----BrisquayReport" + std::to_string(Random::Range(100000000, 999999999));
    std::string body = "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + fileName + "\"\r\n";
    body += std::string("Content-Type: ") + (file.isBinary ? "image/png" : "text/plain") + "\r\n\r\n";
    body += *content;
    body += "\r\n--" + boundary + "--\r\n";

    auto response = std::make_shared<HttpResponse>();
    auto error = std::make_shared<std::string>();
    co_await Post(uploadUrl, {{"Content-Type", "multipart/form-data; boundary=" + boundary}}, std::move(body), response,
                  error);
    Log::Info("UploadToPresignedURL response: {0}", Hidden(response->body));
    if (!error->empty()) {
        Log::Error("Error uploading {0}: {1}", file.slackFileName, *error);
        file.success = false;
    } else {
        file.success = true;
    }
    _cachedFilesToUpload.at(fileIndex) = file;
}

Routine SlackBotFileUploader::PostMessage(std::string text, std::string threadTimestamp,
                                          std::shared_ptr<HttpResponse> response, std::shared_ptr<std::string> error) {
    Json body = Json::Object{{"channel", slackChannel}, {"text", std::move(text)}};
    if (!threadTimestamp.empty())
        body["thread_ts"] = std::move(threadTimestamp);
    co_await Post(apiBaseUrl + "chat.postMessage",
                  {{"Authorization", "Bearer " + botToken}, {"Content-Type", "application/json"}}, body.Dump(),
                  std::move(response), std::move(error));
}

Routine SlackBotFileUploader::SendFileMessageToSlack(std::string, std::string message,
                                                     std::vector<std::string> followUps) {
    auto response = std::make_shared<HttpResponse>();
    auto error = std::make_shared<std::string>();
    co_await PostMessage(std::move(message), "", response, error);
    Log::Info("SendFileMessageToSlack response: {0}", Hidden(response->body));
    if (!error->empty()) {
        Log::Error("Error sending message to Slack: {0}", *error);
        co_return;
    }
    const std::optional<SlackResponse> reply = ReadSlackResponse(response->body);
    if (!reply || !reply->ok || reply->ts.empty()) {
        Log::Error("Slack refused the report's message: {0}", reply ? reply->error : "an unreadable reply");
        co_return;
    }
    messagePosted = true;
    Log::Info("Initial message sent successfully.  Sending {0} follow-up messages in thread.", followUps.size());
    for (std::string& followUp : followUps)
        co_await SendReplyInThread(slackChannel, std::move(followUp), reply->ts);
    co_await SendFileLinksInThread(slackChannel, reply->ts);
}

Routine SlackBotFileUploader::SendReplyInThread(std::string, std::string replyMessage, std::string threadTimestamp) {
    auto response = std::make_shared<HttpResponse>();
    auto error = std::make_shared<std::string>();
    co_await PostMessage(std::move(replyMessage), std::move(threadTimestamp), response, error);
    const std::optional<SlackResponse> reply = error->empty() ? ReadSlackResponse(response->body) : std::nullopt;
    if (!error->empty())
        Log::Error("Error sending threaded reply: {0}", *error);
    else if (!reply || !reply->ok || reply->ts.empty())
        Log::Error("Error sending threaded reply: Slack refused it: {0}", Hidden(response->body));
    else
        Log::Info("Threaded reply sent: {0}", Hidden(response->body));
}

Routine SlackBotFileUploader::SendFileLinksInThread(std::string channelID, std::string threadTimestamp) {
    for (int index = 0; index < std::ssize(_cachedFilesToUpload); ++index) {
        const UploadFile file = _cachedFilesToUpload.at(index);
        if (file.success)
            co_await CompleteUpload(file.fileID, file.slackFileName, channelID, threadTimestamp);
    }
}

Routine SlackBotFileUploader::CompleteUpload(std::string fileID, std::string fileName, std::string channelID,
                                             std::string threadTimestamp) {
    const Json files = Json::Array{Json::Object{{"id", fileID}, {"title", fileName}}};
    const std::string form = Form({{"token", botToken},
                                   {"file_id", fileID},
                                   {"channel_id", channelID},
                                   {"files", files.Dump()},
                                   {"thread_ts", threadTimestamp}});
    auto response = std::make_shared<HttpResponse>();
    auto error = std::make_shared<std::string>();
    co_await Post(apiBaseUrl + "files.completeUploadExternal", {{"Content-Type", std::string(FormType)}}, form,
                  response, error);
    const std::optional<SlackResponse> reply = error->empty() ? ReadSlackResponse(response->body) : std::nullopt;
    if (!error->empty())
        Log::Error("Error completing upload: {0}", *error);
    else if (!reply || !reply->ok)
        Log::Error("Error completing upload: Slack refused sharing {0}: {1}", fileName, Hidden(response->body));
    else
        Log::Info("Upload completion acknowledged by Slack for file ID {0}.", fileID);
}

Routine SlackBotFileUploader::SendTextFileLinkInThread(std::string channelID, std::string threadTimestamp,
                                                       UploadFile file) {
    if (!Services::IsSecureOrLoopbackAddress(fileLinkBaseUrl)) {
        Log::Error("Error sending file link for {0}: the setting fileLinkBaseUrl is not an https address",
                   file.slackFileName);
        co_return;
    }
    auto response = std::make_shared<HttpResponse>();
    auto error = std::make_shared<std::string>();
    slackChannel = channelID;
    co_await PostMessage("<" + fileLinkBaseUrl + botUserID + "/" + file.fileID + "/" + file.slackFileName + ">",
                         std::move(threadTimestamp), response, error);
    if (!error->empty())
        Log::Error("Error sending file link for {0}: {1}", file.slackFileName, *error);
    else
        Log::Info("File link for {0} posted in thread: {1}", file.slackFileName, Hidden(response->body));
}

} // namespace Tarv

#endif
