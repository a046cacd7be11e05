#pragma once

#include "game/core/prelude.h"

namespace Services {
struct HttpResponse;
}

namespace Tarv {

/// Sends one bug report to the team chat as its bot: uploads the files, posts the main message, replies in its thread
/// with the follow-up texts and shares the uploaded files there. It lives on an object of its own, which outlasts
/// scene loads and goes when the report has ended. Debug builds only.
class SlackBotFileUploader : public Component {
public:
    struct UploadFile {
        /// In bytes: of the picture, or of the text in UTF-8.
        int64_t GetSize() const;

        std::optional<std::string> textContent;
        std::optional<std::string> binaryContent;
        std::string slackFileName;
        std::string fileID;
        bool success = false;
        bool isBinary = false;
    };

    struct UploadUrlResponse {
        bool ok = false;
        std::string upload_url;
        std::string file_id;
        std::string error;
    };

    struct SlackResponse {
        bool ok = false;
        std::string ts;
        std::string error;
    };

    /// How a report ended, told once at every end: whether the main message was posted, and each file as it fared.
    struct Outcome {
        bool messagePosted = false;
        std::vector<UploadFile> files;
    };
    using Completion = std::function<void(const Outcome&)>;

    /// Starts a report on a new object and returns at once.
    static void UploadAndSendLogMessage(std::string message, std::vector<UploadFile> filesToUpload,
                                        std::vector<std::string> followUpMessages, std::string userEmoji,
                                        Completion onComplete);
    void UploadFilesAndSendMessage(std::string message, std::vector<UploadFile> filesToUpload,
                                   std::vector<std::string> followUpMessages, std::string uploadKey,
                                   Completion onComplete);
    /// Posts a link to one uploaded file as a reply in the thread. Nothing in the report uses it.
    Routine SendTextFileLinkInThread(std::string channelID, std::string threadTimestamp, UploadFile file);

    /// A form's field in URL encoding.
    static std::string UrlEncode(std::string_view text);
    /// None when the reply is not JSON, or lacks a true or false `ok`.
    static std::optional<UploadUrlResponse> ReadUploadUrlResponse(const std::string& body);
    static std::optional<SlackResponse> ReadSlackResponse(const std::string& body);

private:
    Routine Run(std::string message, std::vector<std::string> followUpMessages);
    Routine UploadFilesSequence(std::string message, std::vector<std::string> followUpMessages);
    Routine RequestUploadURL(int fileIndex);
    Routine UploadToPresignedURL(std::string uploadUrl, int fileIndex);
    Routine SendFileMessageToSlack(std::string channelID, std::string message, std::vector<std::string> followUps);
    Routine SendReplyInThread(std::string channelID, std::string replyMessage, std::string threadTimestamp);
    Routine SendFileLinksInThread(std::string channelID, std::string threadTimestamp);
    Routine CompleteUpload(std::string fileID, std::string fileName, std::string channelID,
                           std::string threadTimestamp);
    /// Sends one request; `error` is left empty when it got a success status.
    Routine Post(std::string url, std::vector<std::pair<std::string, std::string>> headers, std::string body,
                 std::shared_ptr<Services::HttpResponse> response, std::shared_ptr<std::string> error);
    Routine PostMessage(std::string text, std::string threadTimestamp, std::shared_ptr<Services::HttpResponse> response,
                        std::shared_ptr<std::string> error);
    /// The settings' secrets replaced, for a line of the log.
    std::string Hidden(std::string text) const;
    /// Once, at whichever end the report reaches.
    void Finish();

    std::string botToken, slackChannel, botUserID, apiBaseUrl, fileLinkBaseUrl;
    std::vector<UploadFile> _cachedFilesToUpload;
    std::string _uploadCode;
    Completion _onComplete;
    bool messagePosted = false;
    bool finished = false;
};

} // namespace Tarv
