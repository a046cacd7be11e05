#if BRISQUAY_DEBUG

#include "engine/render/bitmap.h"
#include "game/account/account_fixture.h"
#include "game/account/coin_history/coin_history_tracker.h"
#include "game/board/zevod_source.h"
#include "game/core/debug_logs.h"
#include "game/debug/bug_report_message.h"
#include "game/debug/permission_tester.h"
#include "game/debug/screenshots_helper.h"
#include "game/debug/team_chat_uploader.h"
#include "game/debug/team_chat_webhook.h"
#include "game/game_test.h"
#include "playtest/team_chat_stand_in.h"
#include "services/device/storage.h"
#include "services/device/storage_probe.h"
#include "services/local/staging.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace Tarv;
using Velvorn::Game::Common::TileSummary;
namespace Common = Velvorn::Game::Common;

namespace {

TEST(BugReportMessage, EmojiFollowTheBalanceTheBatteryAndTheTile) {
    // The balances sit on both sides of each threshold: 999 is still a penny and 1000 is coins,
    // and so on at 5000, 500000 and 5000000. A negative balance falls into the lowest band.
    for (const auto& [gold, emoji] : std::vector<std::pair<int64_t, std::string>>{{-5, ":penny:"},
                                                                                  {999, ":penny:"},
                                                                                  {1000, ":coins:"},
                                                                                  {4999, ":coins:"},
                                                                                  {5000, ":catcoin:"},
                                                                                  {499999, ":catcoin:"},
                                                                                  {500000, ":gold:"},
                                                                                  {4999999, ":gold:"},
                                                                                  {5000000, ":goldbars:"}})
        EXPECT_EQ(Zevod3SlackMessageBuilder::GoldEmoji(gold), emoji) << gold;
    // A level of -1 reads as low. 0.2 and 0.8 both belong to the middle band and 0.81 is already
    // past it, so the upper limit is inclusive.
    EXPECT_EQ(Zevod3SlackMessageBuilder::BatteryStatusEmoji(-1), ":low_battery:");
    EXPECT_EQ(Zevod3SlackMessageBuilder::BatteryStatusEmoji(0.2f), ":battery_charging:");
    EXPECT_EQ(Zevod3SlackMessageBuilder::BatteryStatusEmoji(0.8f), ":battery_charging:");
    EXPECT_EQ(Zevod3SlackMessageBuilder::BatteryStatusEmoji(0.81f), ":battery:");

    // Each case starts from a plain red tile and changes only what it names, so an expected emoji
    // other than the red candy shows that the changed field wins over the colour.
    const auto tile = [](auto change) {
        TileSummary summary{.Color = Common::CandyColor::Red};
        change(summary);
        return Zevod3SlackMessageBuilder::ConvertTileDataToString(summary);
    };
    // An element and a marshmallow together still give a single emoji, as a tile takes exactly one
    // cell of the grid.
    EXPECT_EQ(tile([](TileSummary& t) {
                  t.ElementType = Common::ElementType::Honey;
                  t.HasMarshmallow = true;
              }),
              ":candy_slime:");
    EXPECT_EQ(tile([](TileSummary& t) { t.HasChocolate = true; }), ":candy_choco:");
    // A line bomb's emoji depends on its explosion mode as well: Vertical has a picture of its
    // own, while the default mode in the next case gives the general rocket.
    EXPECT_EQ(tile([](TileSummary& t) {
                  t.SpecialTileType = Common::SpecialTileType::VavuzLineBomb;
                  t.ExplosionModeType = Common::ExplosionModeType::Vertical;
              }),
              ":candy_rocketv:");
    EXPECT_EQ(tile([](TileSummary& t) { t.SpecialTileType = Common::SpecialTileType::VavuzLineBomb; }),
              ":candy_rocket:");
    EXPECT_EQ(tile([](TileSummary& t) {
                  t.SpecialTileType = Common::SpecialTileType::Collectable;
                  t.CollectableType = Common::CollectableType::Cherry;
              }),
              ":candy_bag:");
    EXPECT_EQ(tile([](TileSummary&) {}), ":redcandy:");
    EXPECT_EQ(tile([](TileSummary& t) { t.Color = Common::CandyColor::Yellow; }), ":candy_glass:");
    // A colour value without an emoji is written as its number, so an unexpected value can still
    // be read in the report.
    EXPECT_EQ(tile([](TileSummary& t) { t.Color = static_cast<Common::CandyColor>(9); }), "9");
}

TEST(BugReportMessage, CountersAndPoolsReadAsTheTeamExpects) {
    // With no moves there is nothing to divide by, so a fixed text takes the place of the
    // percentage.
    EXPECT_EQ(Zevod3SlackMessageBuilder::LifetimeStatsLine(0, 0), ":paw_prints: No moves played");
    // The percentage is the automatic moves over the moves, 50 / 200 = 25.0%, and not their share
    // of the sum, which would be 50 / 250 = 20.0%.
    EXPECT_EQ(Zevod3SlackMessageBuilder::LifetimeStatsLine(200, 50), ":paw_prints: Moves 200 vs Auto 50 (25.0%)");
    // The numbers are the initial size, active over total, and the growth since the start: 12 - 10
    // = +2, which is 20.0% of 10. In these cases the white square goes with no active objects and
    // the red circle with a total above the initial size.
    EXPECT_EQ(Zevod3SlackMessageBuilder::FormatPoolLine({.tag = "Coin", .init = 10, .active = 0, .total = 12}),
              "Coin 🟡🔴⬜ | 10 | 0/12 | +2 (20.0%)");
    EXPECT_EQ(Zevod3SlackMessageBuilder::FormatPoolLine({.tag = "Fx", .init = 5, .active = 0, .total = 5}),
              "Fx ⬜ | 5 | 0/5 | +0 (0.0%)");
    // The plus sign is fixed text, so a total of 2 against an initial 4 reads "+-2", and -2 / 4
    // gives -50.0%. No marker applies here, which leaves the two spaces after the tag.
    EXPECT_EQ(Zevod3SlackMessageBuilder::FormatPoolLine({.tag = "Few", .init = 4, .active = 4, .total = 2}),
              "Few  | 4 | 4/2 | +-2 (-50.0%)");
    // A pool made without an initial size cannot grow by a share of it.
    EXPECT_EQ(Zevod3SlackMessageBuilder::FormatPoolLine({.tag = "Zero", .init = 0, .active = 1, .total = 1}),
              "Zero 🔴 | 0 | 1/1 | +1 (0.0%)");
}

TEST(BugReportMessage, TheGridShowsTheTopRowFirstAndPastBoardsBesideIt) {
    // At takes the column and then the row. The four cells differ from each other, so swapped axes
    // or a wrong row order would show in the text.
    Zevod3SlackMessageBuilder::BoardSummary board(2, 2);
    board.At(0, 1).Color = Common::CandyColor::Red; // The top row: rows count from the bottom.
    board.At(1, 1).Color = Common::CandyColor::Blue;
    board.At(0, 0).Color = Common::CandyColor::Green;
    board.At(1, 0).SpecialTileType = Common::SpecialTileType::VavuzBomb;
    // This check has to come before the first StoreBoardSnapshot: the builder keeps stored boards
    // between calls, and one of them would add a second board to each row.
    EXPECT_EQ(Zevod3SlackMessageBuilder::AddEmoticonGameBoardSummary(board, 2, 2),
              "\n_Board States (Current → Past)_\n:redcandy::bluecandy:\n:greencandy::candy_bomb:\n");

    // The tiles of this board stay at their defaults, which are drawn as grey question marks and
    // so can't be taken for cells of the current board.
    Zevod3SlackMessageBuilder::BoardSummary past(2, 2);
    for (int stored = 0; stored < 3; ++stored)
        Zevod3SlackMessageBuilder::StoreBoardSnapshot(past);
    // The grid begins with a line break, so after the split part 0 is empty, part 1 is the heading
    // and part 2 is the top row.
    const std::string grid = Zevod3SlackMessageBuilder::AddEmoticonGameBoardSummary(board, 2, 2);
    // At most two past boards are kept, each after two tabs.
    EXPECT_EQ(Split(grid, '\n').at(2), ":redcandy::bluecandy:\t\t:grey_question::grey_question:\t\t"
                                       ":grey_question::grey_question:");
    // This summary writes row 0 first, the opposite order to the grid above, so green and the bomb
    // come before red and blue.
    EXPECT_EQ(Zevod3SlackMessageBuilder::AddBoardStateSummary(&board, "Before"),
              "_Before_\n:greencandy::candy_bomb:\n:redcandy::bluecandy:\n");
    // A missing board gives no text at all, not even the heading.
    EXPECT_EQ(Zevod3SlackMessageBuilder::AddBoardStateSummary(nullptr, "None"), "");
}

/// The game with the team chat's stand-in behind its settings.
using PayoutHistoryTest = AccountFixture;

TEST_F(PayoutHistoryTest, ACardShowsItsSourcesContextOnlyWhenTheSourceHasOne) {
    using Common::ZevodSource;
    using Tarv::BQY::CoinHistoryEntry;
    // Only the amount and the source are set. The source is moved into a shared object that the
    // entry then owns, so the caller's temporary may end.
    const auto payout = [](int coins, ZevodSource source) {
        const auto entry = std::make_shared<CoinHistoryEntry>();
        entry->CoinChange = coins;
        entry->ZevodSource = std::make_shared<ZevodSource>(std::move(source));
        return entry;
    };
    std::string counted;
    // The listener keeps the latest line that tells the report's length, so after each report the
    // count belongs to that report.
    const int listener = Log::Listen([&](LogLevel, std::string_view line) {
        if (Contains(line, "Final report contains"))
            counted = line;
    });
    // The order matters. Clearing first keeps the payouts of an earlier report out of this one,
    // and destroying the tracker after the entries are written leaves the report to be built from
    // what was stored.
    const auto report = [&](Tarv::BQY::CoinHistory entries) {
        Tarv::BQY::ChunkedCoinHistoryStorage storage;
        storage.ClearAllData();
        storage.AddEntries(entries);
        Tarv::BQY::PlayerCoinHistoryTracker::ForceDestroyIKnowWhatIAmDoing();
        return Zevod3SlackMessageBuilder::GeneratePayoutHistoryFromSavedData();
    };

    const std::string plain = report({payout(3000, ZevodSource::Player), payout(40, ZevodSource::Auto)});
    EXPECT_FALSE(Contains(plain, "Context"));
    // Without a context the first card closes directly after its spins, and the next card begins
    // after one empty line.
    EXPECT_TRUE(Contains(plain, "│ 📋 Total Spins: 0\n└─────────────────────────────────────────┘\n\n┌─ 🎰🤖"));
    EXPECT_TRUE(Contains(counted, "contains 19 lines")) << counted;

    // The context is what the source's summary holds between its first "(" and its last ")", read back from storage.
    const std::string withContext =
        report({payout(3000, ZevodSource::Player.WithContext("Boost Type", std::string("Bomb (4x4)"))),
                payout(40, ZevodSource::Cascade.WithCombo("Rocket"))});
    // The summary's last ")" is the one that belongs to the value itself, so "Bomb (4x4)" is cut
    // to "Bomb (4x4". The bracket after the emoji is kept because it is not the last.
    EXPECT_TRUE(Contains(withContext, "│ 📋 Total Spins: 0\n│ \n│ 📋 Context: 👤)\n   • Has Context: True\n"
                                      "📋 CONTEXT DATA:\n   • Boost Type: Bomb (4x4\n└───"))
        << withContext;
    // Here the brackets hold the emoji alone, so the context takes a single line and the combo's
    // name is not part of it.
    EXPECT_TRUE(Contains(withContext, "│ \n│ 📋 Context: 🌊\n└───")) << withContext;
    // The first card gains five lines, a spacer and four of context, and the second gains two: 19
    // + 5 + 2 = 26.
    EXPECT_TRUE(Contains(counted, "contains 26 lines")) << counted;
    // The listener refers to a local variable, so it has to be removed before the test returns, or
    // a later log line would write to a dead string.
    Log::StopListening(listener);
}

class TeamChatTest : public GameTest {
protected:
    void SetUp() override {
        Run("start");
        const auto addresses = standIn.Addresses();
        Services::Staging::SetTeamChat({.botToken = addresses.token,
                                        .channel = addresses.channel,
                                        .botUserId = addresses.botUserId,
                                        .apiBaseUrl = addresses.apiBaseUrl,
                                        .fileLinkBaseUrl = addresses.fileLinkBaseUrl,
                                        .webhookUrl = addresses.webhookUrl});
    }

    /// Sends a report and waits for its end; gives every outcome it told.
    std::vector<SlackBotFileUploader::Outcome> Send(std::vector<SlackBotFileUploader::UploadFile> files,
                                                    std::vector<std::string> replies = {"one", "two"}) {
        // The callback shares ownership of the list. If the wait below runs out, Send returns
        // while the upload may still be going, and a late outcome must not write to a dead local.
        auto outcomes = std::make_shared<std::vector<SlackBotFileUploader::Outcome>>();
        SlackBotFileUploader::UploadAndSendLogMessage(
            ">report", std::move(files), std::move(replies),
            ":sonic:", [outcomes](const SlackBotFileUploader::Outcome& outcome) { outcomes->push_back(outcome); });
        // The uploader's scene object stands for the running upload, and its disappearance marks
        // the end. A timeout is not reported here; it shows in the callers' checks of the
        // outcomes.
        RunUntilAnswered([&] { return !Scenes::FindObject("SlackBotFileUploader"); });
        // The extra half second gives a second, unwanted outcome time to arrive. Without it, a
        // list of one would not prove that the end was told once.
        Driver().Wait(0.5);
        return *outcomes;
    }

    /// Runs frames until `done`, for 30 seconds of real time at most. The stand-in answers on threads of its own at
    /// the machine's pace, while frames come as fast as they can be made: on a busy machine the first request alone,
    /// which loads the HTTP library, can outlast thousands of them.
    bool RunUntilAnswered(const std::function<bool()>& done) {
        // A steady clock is used so that a change of the system's time can't shorten or stretch
        // the limit.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The condition is tested before the first step, so one that already holds costs no frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Driver().Step();
            // Game time need not race far ahead of the answers.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A missing text and an empty one are different cases: nullopt means that the content is not
    // there and the file is skipped, while "" is uploaded as an empty file.
    static SlackBotFileUploader::UploadFile Text(std::string name, std::optional<std::string> text) {
        return {.textContent = std::move(text), .slackFileName = std::move(name)};
    }
    static SlackBotFileUploader::UploadFile Picture(std::string name) {
        // The escape ends at the P, which is no hex digit, so the literal is nine bytes long: one
        // from the escape and eight plain characters. The first byte can't begin a UTF-8
        // character, so this content is not valid text.
        return {.binaryContent = std::string("\x89PNG fake", 9), .slackFileName = std::move(name), .isBinary = true};
    }

    Playtest::TeamChatStandIn standIn;
};

TEST_F(TeamChatTest, AFailedUploadIsLeftOutOfTheThreadAndEveryEndIsToldOnce) {
    Run("allow \"All file uploads failed\"");
    Run("allow \"File content missing for\"");
    Run("allow \"Error uploading\"");
    // A report without files still tells its end, with no message posted and without a single
    // request being made.
    const auto none = Send({});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_FALSE(none[0].messagePosted);
    EXPECT_TRUE(Holds("logged \"All file uploads failed. No message will be sent to Slack.\""));
    EXPECT_TRUE(standIn.Received()["requests"].AsObject().empty());

    // The thread is started only after the uploads. When both files fail there is nothing to show,
    // so the report's text is not posted either.
    standIn.SetMode("upload", "fail");
    const auto failed = Send({Text("logfile.txt", "log"), Picture("screenshot_1.png")});
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_FALSE(failed[0].messagePosted);
    EXPECT_EQ(standIn.Received()["messages"].AsArray().size(), 0u);

    standIn.SetMode("upload", "ok");
    // One file has empty text, one has none and one is binary. Only the second is skipped, and the
    // other two are shared in the order given.
    const auto partly = Send({Text("logfile.txt", ""), Text("gone.txt", std::nullopt), Picture("screenshot_1.png")});
    ASSERT_EQ(partly.size(), 1u);
    EXPECT_TRUE(partly[0].messagePosted);
    EXPECT_TRUE(Holds("logged \"File content missing for gone.txt. Skipping upload.\""));
    // The answer is kept in a named value because the references below point into it.
    const Json received = standIn.Received();
    const Json& shares = received["shares"];
    ASSERT_EQ(shares.AsArray().size(), 2u);
    EXPECT_EQ(shares.AsArray().at(0)["title"].AsString(), "logfile.txt");
    EXPECT_EQ(shares.AsArray().at(1)["title"].AsString(), "screenshot_1.png");
    // The empty log is announced with length 0 and sent as an empty part.
    const Json& files = received["files"];
    // Counting from the end leaves out whatever the failed report above may have added: the
    // picture is last and the empty log stands before it.
    EXPECT_EQ(files.AsArray().at(files.AsArray().size() - 2)["announcedLength"].AsInt(), 0);
    const Json& messages = received["messages"];
    // The report and the two default replies make three messages.
    ASSERT_EQ(messages.AsArray().size(), 3u);
    EXPECT_EQ(messages.AsArray().at(0)["text"].AsString(), ">report");
    EXPECT_EQ(messages.AsArray().at(1)["text"].AsString(), "one");
    // A reply belongs to the thread because it carries the first message's timestamp.
    EXPECT_EQ(messages.AsArray().at(2)["thread"].AsString(), messages.AsArray().at(0)["ts"].AsString());
}

TEST_F(TeamChatTest, RefusedOrUnreadableRepliesCountAsRefused) {
    Run("allow \"Slack refused\"");
    Run("allow \"Error sending threaded reply\"");
    Run("allow \"Error completing upload\"");
    Run("allow \"Failed to get upload URL\"");
    // The files are uploaded first, then the message is posted, and then the files are shared. An
    // unreadable answer to the post therefore ends the report with nothing shared.
    standIn.SetMode("chat.postMessage", "garbled");
    const auto garbled = Send({Text("logfile.txt", "log")});
    ASSERT_EQ(garbled.size(), 1u);
    EXPECT_FALSE(garbled[0].messagePosted);
    EXPECT_EQ(standIn.Received()["shares"].AsArray().size(), 0u);

    standIn.SetMode("files.getUploadURLExternal", "garbled");
    const auto noUpload = Send({Text("logfile.txt", "log")});
    // The post is still garbled here, so the check is on the file's own result. Access through
    // at() throws if no outcome came, which fails the test instead of reading past the end.
    EXPECT_FALSE(noUpload.at(0).files.at(0).success);

    // A reply counts as readable only if it is an object with an "ok" field. A list, or an object
    // without that field, gives nullopt.
    EXPECT_EQ(SlackBotFileUploader::ReadSlackResponse("[1]"), std::nullopt);
    EXPECT_EQ(SlackBotFileUploader::ReadSlackResponse(R"({"ts":"1"})"), std::nullopt);
    // A refusal is a readable reply whose ok is false, which differs from nullopt. A reply without
    // "ts" is accepted too and leaves the timestamp empty.
    EXPECT_FALSE(SlackBotFileUploader::ReadSlackResponse(R"({"ok":false})")->ok);
    EXPECT_TRUE(SlackBotFileUploader::ReadSlackResponse(R"({"ok":true})")->ts.empty());
    // The reader of upload addresses behaves differently from the one above: text that is not JSON
    // makes it throw, so its caller has to catch JsonError.
    EXPECT_THROW(SlackBotFileUploader::ReadUploadUrlResponse("not json"), JsonError);
    // Encoding works byte by byte. The é is two bytes in UTF-8 and becomes %C3%A9, and a space
    // becomes %20, not a plus sign.
    EXPECT_EQ(SlackBotFileUploader::UrlEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");

    // A refused share or reply is an error, not a success.
    standIn.SetMode("chat.postMessage", "ok");
    standIn.SetMode("files.getUploadURLExternal", "ok");
    standIn.SetMode("files.completeUploadExternal", "refuse");
    const auto unshared = Send({Text("logfile.txt", "log")});
    // The message went out before the share was refused, so it stays posted although the file
    // never reached the thread.
    EXPECT_TRUE(unshared.at(0).messagePosted);
    EXPECT_TRUE(Holds("logged \"Error completing upload: Slack refused sharing logfile.txt\""));
    EXPECT_FALSE(Holds("logged \"Upload completion acknowledged\""));
}

TEST_F(TeamChatTest, AnAddressThatIsNotHttpsIsRefusedByName) {
    Run("allow \"apiBaseUrl is not an https address\"");
    // Only one field of the working settings is changed, so its scheme is the only reason left for
    // the refusal.
    auto settings = Services::TeamChatLink().Settings();
    settings.apiBaseUrl = "http://chat.example.com/api/";
    Services::Staging::SetTeamChat(settings);
    const auto outcomes = Send({Text("logfile.txt", "log")});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].messagePosted);
    // The log names the setting but must not repeat the address it holds.
    EXPECT_FALSE(Holds("logged \"chat.example.com\""));
    EXPECT_TRUE(standIn.Received()["requests"].AsObject().empty());
}

TEST_F(TeamChatTest, TheWebhookPostsEachTextInOrderAsJson) {
    SlackWebhook::Send({"say \"hi\"\nthere", "tab\tand \\ back", "third"});
    // The result is not looked at here because the ASSERT on the count below fails after a
    // timeout.
    RunUntilAnswered([&] { return standIn.Received()["webhook"].AsArray().size() == 3; });
    const Json texts = standIn.Received()["webhook"];
    ASSERT_EQ(texts.AsArray().size(), 3u);
    EXPECT_EQ(texts.AsArray().at(0).AsString(), "say \"hi\"\nthere");
    EXPECT_EQ(texts.AsArray().at(1).AsString(), "tab\tand \\ back");
    EXPECT_EQ(texts.AsArray().at(2).AsString(), "third");
    // Each answer is logged after the stand-in has the text: on a busy machine that may take longer than a frame.
    EXPECT_TRUE(RunUntilAnswered([&] { return Holds("logged \"Message sent successfully to Slack\" == 3"); }));

    // Without an address nothing is posted.
    Run("allow \"no webhook address is set\"");
    auto settings = Services::TeamChatLink().Settings();
    settings.webhookUrl.clear();
    Services::Staging::SetTeamChat(settings);
    SlackWebhook::Send({"lost"});
    // Nothing signals a post that was never made, so the test gives it a second to arrive and then
    // checks that the count is still 3.
    Driver().Wait(1);
    EXPECT_EQ(standIn.Received()["webhook"].AsArray().size(), 3u);
}

class ScreenshotQueueTest : public GameTest {};

TEST_F(ScreenshotQueueTest, OnlyFilesThatExistInsideTheFolderAreLoaded) {
    Run("start");
    const std::string folder = Services::Files().PathOf("Screenshots");
    Services::Files().WriteNow("Screenshots/kept.png", "png");
    // A link planted under a screenshot's name is neither read nor deleted.
    const std::filesystem::path secret = std::filesystem::path(Services::Files().PathOf("secret.txt"));
    std::ofstream(secret) << "secret";
    std::filesystem::create_symlink(secret, folder + "/link.png");
    // The six paths are a real file, a missing one, one that climbs out of the folder, one in a
    // subfolder, a repeat of the first and a link. Only the first may stay, and only once.
    const Json paths = Json::Array{folder + "/kept.png",         folder + "/gone.png", folder + "/../outside.png",
                                   folder + "/inner/deeper.png", folder + "/kept.png", folder + "/link.png"};
    Services::Files().WriteNow("Screenshots/screenshotQueue.json", Json(Json::Object{{"Paths", paths}}).Dump());
    DebugScreenshotHelper::LoadScreenshotQueue();
    EXPECT_EQ(DebugScreenshotHelper::QueuedPaths(), std::vector<std::string>{folder + "/kept.png"});
    EXPECT_TRUE(Holds("logged \"Dropped a queued path that is no file of the screenshot folder: " + folder +
                      "/../outside.png\""));
    EXPECT_TRUE(
        Holds("logged \"Dropped a queued path that is no file of the screenshot folder: " + folder + "/link.png\""));
    // Clearing has to refuse the link as well. is_symlink looks at the link itself, and reading
    // the target shows that it was not deleted through it.
    DebugScreenshotHelper::ClearScreenshot(folder + "/link.png");
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link.png"));
    EXPECT_EQ(Services::Files().Read("secret.txt"), "secret");
}

TEST_F(ScreenshotQueueTest, ACaptureWithTheConsoleOpenShowsTheGameWithoutIt) {
    Run("start");
    Run("wait 1");
    Run("key Backquote");
    Run("wait 0.2");
    ASSERT_TRUE(Holds("console.open"));
    const std::string withConsole = Services::Files().PathOf("with-console.png");
    // This picture is the reference that shows the console. The cheat below then makes the game's
    // own capture, which must leave the console out.
    Run("screenshot " + withConsole);
    Run("cheat \"Take Screenshot\"");
    Run("wait 1");
    // The console has to be open again after the capture, not merely hidden for it.
    ASSERT_TRUE(Holds("console.open"));
    const std::vector<std::string> queued = DebugScreenshotHelper::QueuedPaths();
    ASSERT_EQ(queued.size(), 1u);
    const Bitmap shown = Bitmap::Load(withConsole);
    // The queue holds full paths while Files reads names below its own root, so only the part
    // after the last slash is used.
    const std::optional<Bitmap> captured =
        Bitmap::Decode(Services::Files().Read("Screenshots/" + queued[0].substr(queued[0].rfind('/') + 1)).value());
    ASSERT_TRUE(captured);
    // Equal sizes are needed because the loop compares the two pictures at the same points.
    ASSERT_EQ(captured->width, shown.width);
    ASSERT_EQ(captured->height, shown.height);
    // The left ends of the console's first rows of commands, in a picture of 540 x 960: none is in the capture.
    int rowsSeen = 0;
    // The heights belong to a picture 960 high and are scaled to the real one: at a height of
    // 1920, 137 becomes 137 * 1920 / 960 = 274.
    for (const int y : {137, 232, 327, 422, 612}) {
        const Pixel row = shown.At(shown.width / 2, y * shown.height / 960);
        const Pixel there = captured->At(captured->width / 2, y * captured->height / 960);
        // A row counts as seen when the reference pixel is clearly blue: above 120, and at least
        // 40 more blue than red.
        rowsSeen += row.b > 120 && row.b >= row.r + 40;
        EXPECT_GT(std::abs(there.r - row.r) + std::abs(there.g - row.g) + std::abs(there.b - row.b), 60) << "at " << y;
    }
    // Without this count the test could pass on points where the reference shows no row at all,
    // since a difference alone does not prove that the console was there.
    EXPECT_EQ(rowsSeen, 5);
}

class PermissionTest : public GameTest {};

TEST_F(PermissionTest, BothFoldersAreProbedWithoutFollowingALink) {
    Run("start");
    // A folder of this test's own stands for the system's temporary folder.
    std::string made = (std::filesystem::temp_directory_path() / "brisquay-probe-test-XXXXXX").string();
    // mkdtemp writes the final name over the six X characters, so it needs a string it may change.
    // It returns null on failure, which ends the test here.
    ASSERT_TRUE(mkdtemp(made.data()));
    // The variable has to be set before the probe runs, and only after the line above has asked
    // for the real temporary folder.
    setenv("TMPDIR", made.c_str(), 1);
    const std::filesystem::path temporary = made;
    const std::filesystem::path target = temporary / "brisquay-link-target.txt";
    std::ofstream(target) << "untouched";
    std::filesystem::remove(temporary / "testfile.txt");
    // The link occupies a file name inside the probed folder. A probe that wrote through it would
    // change the target's text.
    std::filesystem::create_symlink(target, temporary / "testfile.txt");

    PermissionTester::RunPermissionDiagnostics();
    // Empty parts are dropped so that a line break at the end of the log does not count as a line.
    const std::vector<std::string> lines =
        Split(DebugLogs::Instance().Get(PermissionTester::LogName), '\n', EmptyParts::Remove);
    const std::string data = Services::Storage().PathOf(Services::ProbedFolder::Data);
    const std::string temp = Services::Storage().PathOf(Services::ProbedFolder::Temporary);
    // The count has to be asserted before the lines are indexed. Only their endings are compared
    // below, so whatever the log puts in front of a message does not matter.
    ASSERT_EQ(lines.size(), 6u) << Join("\n", lines);
    EXPECT_TRUE(lines[0].ends_with("Testing permissions..."));
    EXPECT_TRUE(lines[1].ends_with("Write access to Persistent Data Path (" + data + ") confirmed."));
    EXPECT_TRUE(lines[2].ends_with("Write access to Temporary Path (" + temp + ") confirmed."));
    EXPECT_TRUE(lines[3].ends_with("Read access to Persistent Data Path (" + data + ") confirmed."));
    EXPECT_TRUE(lines[4].ends_with("Read access to Temporary Path (" + temp + ") confirmed."));
    EXPECT_TRUE(lines[5].ends_with("Permission tests complete."));
    std::string text;
    std::getline(std::ifstream(target), text);
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(std::filesystem::is_symlink(temporary / "testfile.txt"));
    // Exactly the link and its target remain, so the probe has removed the files it made. A
    // default-made iterator stands for the end of the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temporary), {}), 2);
    // remove_all deletes links themselves and does not follow them.
    std::filesystem::remove_all(temporary);
    EXPECT_FALSE(Scenes::FindObject("TempPermissionTest"));
}

} // namespace

#endif
