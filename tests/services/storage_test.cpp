/*
 * Checks what local storage keeps through relaunches, overlapping writes, a full disk and killed
 * writers. Most tests write through `Prefs()` or `Files()` and then read the raw file with `Disk`,
 * which holds the view in play against the bytes on disk; after `Relaunch()` the values have to
 * come from the file. Inode numbers tell whether a file was replaced or left alone. Two tests add
 * a `CloudStore` in the same folder and hold it to the same rule, that a reader finds the old
 * value or the new one, whole. The last two cover the size and the time stamps of the line log.
 */
#include "engine/base/format.h"
#include "engine/base/text_utility.h"
#include "engine/data/json.h"
#include "services/backend/cloud_store.h"
#include "services/device/device.h"
#include "services/device/storage.h"
#include "services/local/storage/disk.h"
#include "services/local/storage/line_log.h"
#include "support/services_fixture.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <limits>
#include <map>
#include <thread>

using namespace Services;
namespace fs = std::filesystem;

namespace {

using Storage = ServicesFixture;

// A write puts a new file in the old one's place, so an unchanged inode number means that nothing
// was written. The status starts zeroed, and a file that is not there gives 0.
ino_t InodeOf(const fs::path& file) {
    struct stat status{};
    stat(file.c_str(), &status);
    return status.st_ino;
}

} // namespace

TEST_F(Storage, PreferencesKeepTheirTypesOverALaunchAndAreWrittenOnlyWhenChanged) {
    Prefs().SetInt("int", -7);
    Prefs().SetFloat("float", 2);
    Prefs().SetString("text", "a \"b\"\n");
    // The pause alone has to save, as nothing has called `Save()` yet and the file's inode is read
    // next. The `Save()` after it finds no change and must not replace the file.
    Engine::Lifecycle::NotifyPause(true);
    const ino_t written = InodeOf(folder / "preferences.json");
    Await(Prefs().Save());
    EXPECT_EQ(InodeOf(folder / "preferences.json"), written);
    EXPECT_EQ(fs::status(folder / "preferences.json").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    Relaunch();
    EXPECT_EQ(Prefs().GetInt("int"), -7);
    EXPECT_EQ(Prefs().GetFloat("float"), 2);
    // A key belongs to the type it was set with. Asked for as an int, the float counts as absent
    // and the default comes back, not a converted 2.
    EXPECT_EQ(Prefs().GetInt("float", 5), 5);
    EXPECT_EQ(Prefs().GetString("text"), "a \"b\"\n");
}

// Members are written once and kept until their value changes; the file must still be what the JSON writer gives.
TEST_F(Storage, ThePreferencesFileIsTheWritersJsonAndFollowsEveryChange) {
    const auto file = [&] { return Disk::Read(folder / "preferences.json").value(); };
    // A text reads back as the file keeps it, before a relaunch as after: a byte that is not UTF-8 is replaced.
    const std::string odd = "\"quoted\"\t\x01 \xff \\u0041 end";
    // The lone `\xff` becomes the three bytes of U+FFFD. The backslash and `u0041` are six
    // ordinary characters of the text and must not turn into an "A" on the way through the file.
    const std::string kept = "\"quoted\"\t\x01 \xEF\xBF\xBD \\u0041 end";
    Prefs().SetString("history", odd);
    EXPECT_EQ(Prefs().GetString("history"), kept);
    // Long texts, such as the chunks of the coin history, are kept compressed between saves.
    std::string chunk = "{\"entries\":[";
    // Mixes escapes and quotes into some 60,000 bytes, so that the long form has as much to escape
    // as the short one. The final comma then gives way to the closing bracket.
    for (int entry = 0; chunk.size() < 60000; ++entry)
        chunk += "{\"CoinChange\":" + std::to_string(entry * 37) + ",\"StrategyUsed\":\"\\u00e9\\\"\"},";
    chunk.back() = ']';
    chunk += '}';
    Prefs().SetString("CoinHistory_Chunk_000", chunk + "\xff");
    // JSON has no infinity, so the file holds `null` for it.
    Prefs().SetFloat("far", std::numeric_limits<float>::infinity());
    Prefs().SetInt("count", 1);
    Prefs().SaveNow();
    // Parsing the file and dumping it again must give the same bytes. That covers the order,
    // indentation and escapes of every member at once, however the parts were put together.
    EXPECT_EQ(file(), Engine::Json::Parse(file()).Dump(1));
    EXPECT_NE(file().find("\"floats\": {\n  \"far\": null\n }"), std::string::npos);
    const std::string member = "\"CoinHistory_Chunk_000\": " + Engine::Json(chunk + "\xEF\xBF\xBD").Dump();
    EXPECT_NE(file().find(member), std::string::npos);
    EXPECT_EQ(Prefs().GetString("CoinHistory_Chunk_000"), chunk + "\xEF\xBF\xBD");
    Relaunch();
    EXPECT_EQ(Prefs().GetString("history"), kept);
    EXPECT_EQ(Prefs().GetString("CoinHistory_Chunk_000"), chunk + "\xEF\xBF\xBD");
    // Sets the value that the relaunch has just read back. The long text has not been set since
    // that launch, and a save must not lose it.
    Prefs().SetInt("count", 1);
    Prefs().SaveNow();
    EXPECT_NE(file().find(member), std::string::npos);
    // A text handed over in its written form makes the same file.
    const std::string before = file();
    // `Json::Written` gets the raw `\xff` again, so the replacement has to happen on this route as
    // well for the file to match to the byte.
    Prefs().SetWrittenString("CoinHistory_Chunk_000", Engine::Json::Written(chunk + "\xff"));
    Prefs().SaveNow();
    EXPECT_EQ(file(), before);
    EXPECT_EQ(Prefs().GetString("CoinHistory_Chunk_000"), chunk + "\xEF\xBF\xBD");
    // The long text set last is kept as it is, the others compressed: each way, the file and the texts are the same.
    for (const std::string& next : {chunk + "1", chunk + "2"}) {
        // The first turn adds a second long text and the second replaces it with one of equal
        // length. The chunk before it is not set again, so its bytes must come through both saves
        // untouched.
        Prefs().SetWrittenString("CoinHistory_Chunk_001", Engine::Json::Written(next));
        Prefs().SaveNow();
        EXPECT_EQ(file(), Engine::Json::Parse(file()).Dump(1));
        EXPECT_NE(file().find(member), std::string::npos);
        EXPECT_NE(file().find("\"CoinHistory_Chunk_001\": " + Engine::Json(next).Dump()), std::string::npos);
        EXPECT_EQ(Prefs().GetString("CoinHistory_Chunk_000"), chunk + "\xEF\xBF\xBD");
        EXPECT_EQ(Prefs().GetString("CoinHistory_Chunk_001"), next);
    }
    Prefs().SetString("CoinHistory_Chunk_000", chunk);
    Prefs().SetString("CoinHistory_Chunk_001", "short");
    Prefs().SaveNow();
    EXPECT_EQ(file(), Engine::Json::Parse(file()).Dump(1));
    EXPECT_EQ(Prefs().GetString("CoinHistory_Chunk_000"), chunk);
    EXPECT_EQ(Prefs().GetString("CoinHistory_Chunk_001"), "short");

    Prefs().SetInt("count", 2);
    Prefs().SetString("history", "later");
    // Takes away the only float. The section stays in the file as an empty object instead of
    // disappearing.
    Prefs().DeleteKey("far");
    Prefs().SaveNow();
    EXPECT_EQ(file(), Engine::Json::Parse(file()).Dump(1));
    EXPECT_NE(file().find("\"floats\": {}"), std::string::npos);
    Relaunch();
    EXPECT_EQ(Prefs().GetInt("count"), 2);
    EXPECT_EQ(Prefs().GetString("history"), "later");
    EXPECT_FALSE(Prefs().HasKey("far"));
}

// The newest long texts are kept as they are and the rest compressed, within a budget: whichever way each is held, in
// play or after a relaunch, when one is replaced, made short or deleted, the file and the texts are the same.
TEST_F(Storage, ManyLongTextsMakeTheSameFileHoweverTheyAreHeld) {
    const auto file = [&] { return Disk::Read(folder / "preferences.json").value(); };
    // The index is added to each number, so no two chunks are alike and a text returned under the
    // wrong key is noticed. The empty object at the end takes up the last comma and keeps the text
    // valid JSON.
    const auto chunk = [](int index) {
        std::string text = "{\"entries\":[";
        for (int entry = 0; text.size() < 60000; ++entry)
            text += "{\"CoinChange\":" + std::to_string(entry * 37 + index) + ",\"Note\":\"\u00e9\\\"\"},";
        return text + "{}]}";
    };
    std::map<std::string, std::string> expected;
    // Compares three things: the file with its own parsed form, the number of texts with the
    // expected one, and each text both in play and in the file. The count catches a deleted key
    // that is still written, which the loop over the expected keys would miss.
    const auto check = [&](const std::string& when) {
        Prefs().SetInt("saves", static_cast<int>(expected.size()));
        Prefs().SaveNow();
        const Engine::Json written = Engine::Json::Parse(file());
        EXPECT_EQ(file(), written.Dump(1)) << when;
        EXPECT_EQ(written["strings"].AsObject().size(), expected.size()) << when;
        for (const auto& [key, text] : expected) {
            EXPECT_EQ(Prefs().GetString(key), text) << key << " " << when;
            EXPECT_EQ(written["strings"][key].AsString(), text) << key << " " << when;
        }
    };
    for (int index = 0; index < 14; ++index) {
        const std::string key = Engine::Format("CoinHistory_Chunk_{0:D3}", index);
        expected[key] = chunk(index);
        // Even chunks go in as plain text and odd ones in written form, so both routes are mixed
        // in one file.
        if (index % 2 == 0)
            Prefs().SetString(key, expected[key]);
        else
            Prefs().SetWrittenString(key, Engine::Json::Written(expected[key]));
    }
    check("in play");
    Relaunch();
    check("after a relaunch");
    expected["CoinHistory_Chunk_000"] = chunk(100); // packed or not, each is replaced in place
    Prefs().SetString("CoinHistory_Chunk_000", expected["CoinHistory_Chunk_000"]);
    expected["CoinHistory_Chunk_013"] = "short";
    Prefs().SetString("CoinHistory_Chunk_013", "short");
    expected.erase("CoinHistory_Chunk_012");
    Prefs().DeleteKey("CoinHistory_Chunk_012");
    // Adds ten to the 14 texts less the deleted one, which makes 23 for the next check. The one
    // made short still counts.
    for (int index = 20; index < 30; ++index) {
        const std::string key = Engine::Format("CoinHistory_Chunk_{0:D3}", index);
        Prefs().SetString(key, expected[key] = chunk(index));
    }
    check("after changes");
    Relaunch();
    check("after the second relaunch");
    Prefs().DeleteAll();
    expected.clear();
    Prefs().SetString("CoinHistory_Chunk_000", expected["CoinHistory_Chunk_000"] = chunk(0));
    check("after all were deleted");
}

// A text is read back from the file's form of it: it must come back as the parser reads that form.
TEST_F(Storage, PreferenceTextsReadBackAsTheFileHoldsThem) {
    // Begins with a zero byte, so code that took the text for a C string would cut it down to
    // nothing.
    std::string everyAscii;
    for (int code = 0; code < 0x80; ++code)
        everyAscii += static_cast<char>(code);
    std::string longText;
    while (longText.size() < 100000)
        longText += "{\"entries\":[{\"Note\":\"a\\\\b\\n\"}]}\t";
    // The broken text has a lone byte, a two-byte letter without its second half, an encoded
    // surrogate and a three-byte letter cut off by the end of the text. The last case puts quotes,
    // a line break and a backslash into the key, since keys are escaped in the file too.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ascii", everyAscii},
        {"utf8", "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80"},
        {"broken", "\xff\xC3 \xED\xA0\x80 end\xE2\x9C"},
        {"escapes written out", "\\n \\t \\u0041 \\\\ \\\" \\"},
        {"empty", ""},
        {"long", longText},
        {"a \"key\"\n\\u0041", "value"},
    };
    for (const auto& [key, text] : cases)
        Prefs().SetString(key, text);
    // The first turn reads the texts before anything was saved, the second after a relaunch from
    // the file. The expected text goes through the writer and the parser, because the broken one
    // does not come back as it was given.
    for (int launch = 0; launch < 2; ++launch) {
        for (const auto& [key, text] : cases)
            EXPECT_EQ(Prefs().GetString(key, "none"), Engine::Json::Parse(Engine::Json(text).Dump()).AsString())
                << key << " in launch " << launch;
        Prefs().SaveNow();
        Relaunch();
    }

    // Setting a key as one type removes it as the other, in both directions. Otherwise the file
    // would hold it in two sections.
    Prefs().SetString("changes", "text");
    Prefs().SetInt("changes", 3);
    EXPECT_EQ(Prefs().GetString("changes", "none"), "none");
    Prefs().SetString("changes", "again");
    EXPECT_EQ(Prefs().GetString("changes"), "again");
    EXPECT_EQ(Prefs().GetInt("changes", -1), -1);
}

TEST_F(Storage, CorruptPreferencesAreSetAside) {
    // Cut off in the middle of a name. Although "a" was complete by then, nothing is salvaged from
    // the file: the launch starts without it and keeps the broken file under another name.
    Disk::Replace(folder / "preferences.json", R"({"ints": {"a": 1}, "flo)");
    Relaunch();
    EXPECT_FALSE(Prefs().HasKey("a"));
    EXPECT_TRUE(fs::exists(folder / "preferences.json.corrupt"));
}

TEST_F(Storage, NamesAndLinksCannotLeadElsewhere) {
    // One name climbs out at once, one is absolute, one goes down a step and up two, and the last
    // is empty. The third shows that looking at the start of a name is not enough.
    for (const char* name : {"../outside", "/etc/passwd", "a/../../b", ""})
        EXPECT_THROW(Files().Read(name), ServiceError) << name;
    for (const char* url : {"file:///etc/passwd", "--help", "https://a b", "javascript:alert(1)"})
        EXPECT_FALSE(Device().OpenLink(url)) << url;
    EXPECT_TRUE(Device().OpenLink("https://example.com/?a=1"));
}

// A pipe that nothing writes into would keep a reader waiting for good: what is no regular file is refused at once,
// a write over it as a write over a folder is, and it is left as it is.
TEST_F(Storage, WhatIsNoRegularFileIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_directories(folder / "folder");
    for (const char* name : {"pipe", "folder"}) {
        EXPECT_THROW(Files().Read(name), ServiceError) << name;
        EXPECT_THROW(Files().WriteNow(name, "x"), ServiceError) << name;
        EXPECT_THROW(Disk::Append(folder / name, "x"), ServiceError) << name;
    }
    // Nor is a line appended to a pipe that something reads.
    const int reader = open((folder / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    // `O_NONBLOCK` lets the pipe be opened for reading although nobody writes. The appends above
    // had no reader to write to; this one does, so the pipe would take the bytes, and it has to be
    // refused for what it is.
    ASSERT_GE(reader, 0);
    EXPECT_THROW(Disk::Append(folder / "pipe", "x"), ServiceError);
    char read = 0;
    // The call gives 0 when no writer has the pipe open and -1 when there is nothing to read yet;
    // a 1 would mean that a byte got in. The `::` is needed because the local variable hides the
    // function.
    EXPECT_LE(::read(reader, &read, 1), 0) << "nothing was written into it";
    close(reader);
    EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
}

TEST_F(Storage, TheNewestOfOverlappingWritesIsReadAndKept) {
    Engine::Worker::SetThreaded(true);
    Engine::Task<> last;
    for (int version = 0; version < 50; ++version) {
        // Each task replaces the one before it without being awaited, so writes pile up behind one
        // another. A read in between must give the newest text handed over, whether or not it has
        // reached the disk.
        last = Files().Write("saves/board", std::to_string(version));
        ASSERT_EQ(Files().Read("saves/board"), std::to_string(version));
    }
    // Waiting for the last write alone has to be enough: no older version may land on the disk
    // after "49".
    Await(last);
    EXPECT_EQ(Disk::Read(folder / "saves/board"), "49");
    Await(Files().Delete("saves/board"));
    EXPECT_FALSE(Files().Exists("saves/board"));
}

// An unchanged file is left alone; one of the same size but other contents is written, also when it was changed on
// disk.
TEST_F(Storage, AWriteLeavesOnlyTheSameContentsAlone) {
    const fs::path file = folder / "file";
    Files().WriteNow("file", "abcd");
    const ino_t first = InodeOf(file);
    Files().WriteNow("file", "abcd");
    EXPECT_EQ(InodeOf(file), first);
    Files().WriteNow("file", "abce");
    EXPECT_EQ(Disk::Read(file), "abce");
    // Changes the file behind the back of `Files()`, at the same size. The next write has the text
    // that was written last, so a comparison with a remembered value would skip it; only one with
    // the disk sees the difference.
    Disk::Replace(file, "wxyz");
    Files().WriteNow("file", "abce");
    EXPECT_EQ(Disk::Read(file), "abce");
    // A missing file is not the same as an empty one: writing an empty text must still create it.
    Disk::Remove(file);
    Files().WriteNow("file", "");
    EXPECT_EQ(Disk::Read(file), "");

    // A large file is compared a block at a time, to its last byte.
    std::string large(100000, 'a');
    Files().WriteNow("file", large);
    const ino_t whole = InodeOf(file);
    Files().WriteNow("file", large);
    EXPECT_EQ(InodeOf(file), whole);
    large.back() = 'b';
    Files().WriteNow("file", large);
    EXPECT_EQ(Disk::Read(file), large);
}

// Pieces are compared with the file across the blocks it is read in, wherever they begin and end.
TEST_F(Storage, AFileWrittenInPiecesHoldsTheirTextsOneAfterTheOther) {
    const fs::path file = folder / "file";
    const auto pieces = [](std::vector<std::string> texts) {
        FilePieces shared;
        for (std::string& text : texts)
            shared.push_back(std::make_shared<const std::string>(std::move(text)));
        return shared;
    };
    // The two odd bytes sit on either side of offset 16384. The middle piece runs from 16380 to
    // 16389 and so crosses it, while the empty pieces add nothing at the start, in between or at
    // the end.
    std::string large(40000, 'a');
    large[16383] = 'b';
    large[16384] = 'c';
    const std::string head = large.substr(0, 16380);
    const std::string middle = large.substr(16380, 10);
    const std::string tail = large.substr(16390);

    Engine::Worker::SetThreaded(true);
    const Engine::Task<> writing = Files().WritePieces("file", pieces({"", head, middle, "", tail, ""}));
    EXPECT_EQ(Files().Read("file"), large);
    Await(writing);
    EXPECT_EQ(Disk::Read(file), large);
    Engine::Worker::SetThreaded(false);

    const ino_t first = InodeOf(file);
    // The same bytes, cut elsewhere and then not at all. How a text is divided must not count as a
    // change, so the inode stays.
    Files().WritePiecesNow("file", pieces({large.substr(0, 16384), large.substr(16384)}));
    Files().WritePiecesNow("file", pieces({large}));
    EXPECT_EQ(InodeOf(file), first);
    // The same size, and a byte other on either side of where a block or a piece ends.
    for (const size_t changed : {size_t{16383}, size_t{16384}, size_t{16389}, size_t{16390}, large.size() - 1}) {
        std::string other = large;
        other[changed] = 'z';
        Files().WritePiecesNow("file", pieces({other.substr(0, 16380), other.substr(16380, 10), other.substr(16390)}));
        EXPECT_EQ(Disk::Read(file), other) << changed;
    }
    Files().WritePiecesNow("file", pieces({}));
    EXPECT_EQ(Disk::Read(file), "");
    EXPECT_TRUE(Disk::Holds(file, std::vector<std::string_view>{"", ""}));
    EXPECT_FALSE(Disk::Holds(file, std::vector<std::string_view>{"", "a"}));
}

TEST_F(Storage, AFullDiskIsAnErrorAndLeavesTheOldValue) {
    CloudStore store(folder / "cloud.sqlite");
    const CloudStore::Caller caller{store.SignInAsGuest("device", 0).accessToken};
    store.Save(caller, Visibility::Private, {{"key", "old"}});
    Files().WriteNow("file", "old");

    const std::string tooLarge(1 << 20, 'x');
    // Going over the file size limit raises this signal, which by default ends the process.
    // Ignored, it leaves the write to fail with an error, just as a full disk would make it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Half of 1 MiB, 524,288 bytes, so the large value cannot fit. Only the soft limit is lowered;
    // with the hard one kept, the old limit can be put back below.
    const rlimit full{tooLarge.size() / 2, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    EXPECT_THROW(Await(Files().Write("file", tooLarge)), ServiceError);
    EXPECT_THROW(store.Save(caller, Visibility::Private, {{"key", tooLarge}}), ServiceError);
    EXPECT_FALSE(FlushLocal());
    setrlimit(RLIMIT_FSIZE, &limit);

    // Looks at the disk before the next flush, and the order matters. The failed file write is
    // still pending and goes through once there is room, while the failed save in the store is
    // undone and not tried again.
    EXPECT_EQ(Disk::Read(folder / "file"), "old");
    EXPECT_EQ(store.Load(caller, Visibility::Private).at(0).second, "old");
    EXPECT_TRUE(FlushLocal());
    EXPECT_EQ(Disk::Read(folder / "file"), tooLarge);
}

TEST_F(Storage, AKilledWriterLeavesOldValuesOrNewOnes) {
    constexpr size_t Length = 100'000;
    // Both keys go into one `Save`, so a reader must find them equal. The file and the preferences
    // are written separately and may be a turn apart after a kill.
    const auto writeEverywhere = [&](CloudStore& store, char letter) {
        const std::string value(Length, letter);
        store.Save({store.SignInAsGuest("device", 0).accessToken}, Visibility::Private, {{"a", value}, {"b", value}});
        Files().WriteNow("file", value);
        Prefs().SetString("key", value);
        Prefs().SaveNow();
    };
    // Compares with `Length` copies of the first letter, so a cut or mixed value fails. An empty
    // one fails as well, since its `value[0]` is a zero byte and its length is wrong.
    const auto isWhole = [&](const std::string& value) { return value == std::string(Length, value[0]); };
    {
        // The block closes the store before the first fork, as an open SQLite connection must not
        // be carried into a child. It also makes sure that even a writer killed at once leaves an
        // old value to find.
        CloudStore store(folder / "cloud.sqlite");
        writeEverywhere(store, 'a');
    }

    for (int round = 0; round < 20; ++round) {
        const pid_t writer = fork();
        if (writer == 0) {
            CloudStore store(folder / "cloud.sqlite");
            for (int turn = 0;; ++turn)
                writeEverywhere(store, char('a' + turn % 26));
        }
        // Waits from 3 ms in the first round to 46.7 ms in the last, so that the kill falls at
        // different points of the writing.
        std::this_thread::sleep_for(std::chrono::microseconds(3000 + 2300 * round));
        kill(writer, SIGKILL);
        // Waits until the writer is really gone, and its file locks with it, before the files are
        // opened here.
        waitpid(writer, nullptr, 0);

        Relaunch();
        CloudStore store(folder / "cloud.sqlite");
        const auto items = store.Load({store.SignInAsGuest("device", 0).accessToken}, Visibility::Private);
        ASSERT_TRUE(isWhole(items.at(0).second) && items.at(0).second == items.at(1).second);
        ASSERT_TRUE(isWhole(Files().Read("file").value()));
        ASSERT_TRUE(isWhole(Prefs().GetString("key")));
    }
}

TEST_F(Storage, ALaunchClearsAwayOnlyTheDraftsThatKilledWritersLeft) {
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    // Once it has been waited for, the child's process id belongs to nobody, which makes it the
    // mark of a writer that was killed. The parent's id serves as the living one.
    waitpid(dead, nullptr, 0);
    const std::string ofDead = "." + std::to_string(dead) + ".tmp";
    const std::string ofLive = "." + std::to_string(getppid()) + ".tmp";
    // A draft is known by a process id and `.tmp` at the very end of its name. A name without an
    // id, or with something after the ending, is an ordinary file and stays.
    const struct {
        std::string name;
        bool stays;
    } files[] = {
        {"game_save.json" + ofDead, false},
        {"credentials/device_secret" + ofDead, false},
        {"preferences.json." + std::to_string(getpid()) + ".tmp", false}, // This process, before a relaunch.
        {"game_save.json" + ofLive, true},
        {"notes.tmp", true},
        {"game_save.json.tmp", true},
        {"game_save.json" + ofDead + ".bak", true},
    };
    for (const auto& file : files)
        Disk::Replace(folder / file.name, "draft");

    Relaunch();
    for (const auto& file : files)
        EXPECT_EQ(fs::exists(folder / file.name), file.stays) << file.name;
}

TEST_F(Storage, ALineLogStaysWithinTwiceItsSize) {
    const LineLog log(folder / "log", 1000);
    for (int line = 0; line < 200; ++line)
        log.Append(Engine::Json::Object{{"line", line}});
    // 200 lines overflow 1000 bytes many times, so the log must have been moved aside to `log.1`;
    // if it never was, `file_size` throws. The bound is twice the size and 100 bytes to spare for
    // lines that run over.
    EXPECT_LT(Disk::Read(folder / "log").value_or("").size() + fs::file_size(folder / "log.1"), 2100u);
}

TEST_F(Storage, EachLogLineCarriesTheTimeItWasWritten) {
    Engine::VirtualClock& clock = Engine::TestClock();
    const LineLog log(folder / "stamped");
    std::vector<std::string> expected;
    // Notes the clock's present time once for each line, so it has to be called before the clock
    // moves on.
    const auto expect = [&](int lines) { expected.insert(expected.end(), lines, Engine::Clock::UtcNow().ToIso()); };
    log.Append(Engine::Json::Object{{"line", 0}});
    // The text is an object left without its closing brace. The log adds the time and closes it,
    // as the line must parse below.
    log.AppendOpened(R"({"line":1)");
    expect(2);
    clock.Advance(0.25);
    log.AppendOpened(R"({"line":2)");
    log.Append(Engine::Json::Object{{"line", 3}});
    expect(2);
    clock.Advance(3600);
    log.Append(Engine::Json::Object{{"line", 4}});
    expect(1);

    std::vector<std::string> times;
    for (const std::string& line : Engine::Split(Disk::Read(folder / "stamped").value_or(""), '\n'))
        if (!line.empty())
            times.push_back(Engine::Json::Parse(line)["time"].AsString());
    EXPECT_EQ(times, expected);
    EXPECT_NE(expected[0], expected[2]);
    EXPECT_NE(expected[2], expected[4]);
}
