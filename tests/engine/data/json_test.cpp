#include "engine/data/json.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Json, RoundTripKeepsOrderAndExactNumbers) {
    const std::string text = R"({"z":9223372036854775807,"a":[1.0,0.1,true,null,{}],"s":"\"é\n\u0001"})";
    EXPECT_EQ(Json::Parse("// comment\n" + text).Dump(), text);
    EXPECT_EQ(Json::Parse(Json::Parse(text).Dump(2)), Json::Parse(text));
    EXPECT_EQ(Json(0.1f).Dump(), "0.1");
    EXPECT_EQ(Json::Parse(R"({"a":1,"a":2})").Dump(), R"({"a":2})");
}

TEST(Json, BadInputIsAnErrorThatNamesThePlace) {
    for (const std::string& bad : {std::string(), std::string("{} x"), std::string("1e999"), std::string(100'000, '[')})
        EXPECT_THROW(Json::Parse(bad), JsonError);
    EXPECT_THROW(Json(1.5).AsInt(), JsonError);
    try {
        Json::Parse("{\n  \"a\": ?\n}");
        FAIL();
    } catch (const JsonError& error) {
        EXPECT_TRUE(std::string_view(error.what()).starts_with("line 2, column 8")) << error.what();
    }
}

TEST(Json, CanBeAssignedItsOwnMember) {
    Json json = Json::Parse(R"({"inner":{"list":[1,2]}})");
    json = json["inner"];
    json = std::move(json["list"]);
    EXPECT_EQ(json.Dump(), "[1,2]");
}

// The form every stored text takes: a file written before must read the same, and a changed byte would change the
// files.
TEST(Json, TextsAreWrittenInOneFormThatReadsBack) {
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {"", R"("")"},
        {"plain ~\x7f", "\"plain ~\x7f\""},
        {R"({"entries":[{"a":"b\\c"}]})", R"("{\"entries\":[{\"a\":\"b\\\\c\"}]}")"},
        {"\n\r\t\b\x01\x1f", R"("\n\r\t\u0008\u0001\u001f")"},
        {"é€😀", "\"é€😀\""},
        {"a\x80z", "\"a\xef\xbf\xbdz\""},     // a lone continuation byte
        {"\xc3", "\"\xef\xbf\xbd\""},         // a sequence cut short at the end
        {"\xc0\xaf!", "\"\xef\xbf\xbd!\""},   // an overlong slash
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\""}, // a surrogate
    };
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(Json(text).Dump(), written) << text;
        EXPECT_EQ(Json::Written(text), written) << text;
        EXPECT_EQ(Json::WrittenText(written), Json::Parse(written).AsString()) << text;
        std::string appended = "x";
        Json::AppendWritten(appended, text);
        EXPECT_EQ(appended, "x" + written);
    }
}

// Plain bytes are passed a word at a time: whatever byte needs an escape must be found at any place in a word, in a
// short text as in a long one.
TEST(Json, EveryByteThatNeedsAnEscapeIsFoundWhereverItStands) {
    // Around it the plain bytes nearest to those that need one.
    for (const std::string special : {"\"", "\\", "\n", "\x01", "\x1f", "\xc3\xa9", "\x80"}) {
        for (const size_t around : {0, 6, 20, 21, 22, 23, 24, 40}) {
            for (size_t at = 0; at <= around; ++at) {
                const std::string text = std::string(at, ' ') + special + std::string(around - at, '\x7f');
                const std::string read = Json::Parse(Json::Written(text)).AsString();
                EXPECT_EQ(read, special == "\x80" ? std::string(at, ' ') + "\xef\xbf\xbd" + text.substr(at + 1) : text)
                    << around << " " << at;
            }
        }
    }
    const std::string plainBytes = "abcdefghijklmnopqrstuvwxyz ~\x7f!0123";
    for (size_t length = 0; length <= plainBytes.size(); ++length) {
        const std::string plain = plainBytes.substr(0, length);
        EXPECT_EQ(Json::Written(plain), '"' + plain + '"') << length;
    }
    // A long text, escapes packed close, is written as its pieces are one after the other: with UTF-8 among them, and
    // of ASCII alone, as the texts of JSON mostly are, where up to every byte of a block needs its escape.
    for (const bool ascii : {false, true}) {
        std::string text;
        std::string pieces = "\"";
        for (int piece = 0; text.size() < 5000; ++piece) {
            const std::string_view special = piece % 3 == 0 ? "\"\x01" : ascii ? "\\\n" : "\\\xc3\xa9";
            // Now and then a run of them, longer than a block.
            std::string each(piece % 11, 'a');
            for (int times = piece % 7 == 0 ? 17 : 1; times > 0; --times)
                each += special;
            text += each;
            const std::string written = Json::Written(each);
            pieces += written.substr(1, written.size() - 2);
        }
        EXPECT_EQ(Json::Written(text), pieces + "\"") << ascii;
        EXPECT_EQ(Json::Parse(Json::Written(text)).AsString(), text) << ascii;
        if (ascii) {
            std::string escaped = "\"";
            for (const char byte : text)
                escaped += byte == '"'      ? "\\\""
                           : byte == '\\'   ? "\\\\"
                           : byte == '\n'   ? "\\n"
                           : byte == '\x01' ? "\\u0001"
                                            : std::string(1, byte);
            EXPECT_EQ(Json::Written(text), escaped + '"');
        }
    }
}
