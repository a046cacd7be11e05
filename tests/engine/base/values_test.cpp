/*
 * Pins down exact results of the engine's base helpers: text formatting, maths, dates, random
 * numbers, the ordered map, encodings and the log. Tables of input and expected text do much of
 * the work; other tests reach one result by two routes, or go there and back, and compare. The
 * tests hand no values to each other. The local time offset and the log's state are global,
 * though, so a test that depends on one sets it first, and the offset stays set afterwards.
 */
#include "engine/base/allocations.h"
#include "engine/base/curves.h"
#include "engine/base/date_time.h"
#include "engine/base/digest.h"
#include "engine/base/log.h"
#include "engine/base/ordered.h"
#include "engine/base/random.h"
#include "engine/base/text_utility.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

using namespace Engine;

TEST(Format, NumberPatterns) {
    const std::tuple<double, const char*, const char*> cases[] = {
        {1234567.5, "N0", "1,234,568"},
        {-0.4, "N0", "0"},
        {2.5, "F0", "3"},
        {2.675, "F2", "2.68"},
        {999.96, "N1", "1,000.0"},
        {0.004, "F2", "0.00"},
        {0.005, "F2", "0.01"},
        {-7, "D2", "-07"},
        {0.256, "P1", "25.6%"},
        {1.5, "0.##", "1.5"},
        {2, "0.##", "2"},
        {0.5, "#.0", ".5"},
        {1234, "#,##0", "1,234"},
        {5, "00", "05"},
        {3, "+0;-0", "+3"},
        {-3, "+0;-0", "-3"},
        {-0.2, "+0;-0", "+0"},
        {0, "+0;-0;0", "0"},
        {1250, "0.#,K", "1.3K"},
        {0.5, "0%", "50%"},
        {0, "0%", "0%"},
        {0.1, "", "0.1"},
        {1e-7, "", "1E-07"},
        {1e6, "", "1000000"},
    };
    for (const auto& [value, pattern, expected] : cases)
        EXPECT_EQ(ToString(value, pattern), expected) << value << " as " << pattern;
    // A float must be written with its own shortest digits; widened to double first, it would show
    // 0.10000000149011612.
    EXPECT_EQ(ToString(0.1f), "0.1");
    // The magnitude of INT64_MIN doesn't fit in int64_t, so simply negating it before writing the
    // digits would overflow.
    EXPECT_EQ(ToString(INT64_MIN, "N0"), "-9,223,372,036,854,775,808");
    // Integers have their own table. "D" counts digits without the sign, so -7 with two digits is
    // "-07", and "n" with no count gives two decimals.
    const std::tuple<int64_t, const char*, const char*> wholeNumbers[] = {
        {-1234567, "N2", "-1,234,567.00"},
        {0, "N0", "0"},
        {999, "n", "999.00"},
        {1000, "N1", "1,000.0"},
        {123, "D5", "00123"},
        {-42, "D0", "-42"},
        {0, "D3", "000"},
        {-7, "d2", "-07"},
        {7, "D12", "000000000007"},
        {-1, "N10", "-1.0000000000"},
    };
    for (const auto& [value, pattern, expected] : wholeNumbers)
        EXPECT_EQ(ToString(value, pattern), expected) << value << " as " << pattern;
    // Read as signed, this value would come out as -1.
    EXPECT_EQ(ToString(UINT64_MAX, "N0"), "18,446,744,073,709,551,615");
    // The longest texts of the two patterns: the most digits that a count asks for.
    EXPECT_EQ(ToString(INT64_MIN, "N99"), "-9,223,372,036,854,775,808." + std::string(99, '0'));
    // The minus comes on top of the 99 digits, which makes 100 characters.
    EXPECT_EQ(ToString(int64_t{-1}, "D99"), "-" + std::string(98, '0') + "1");
    EXPECT_EQ(Format("{0:N0} coins of {1,3}", 1234567, 5), "1,234,567 coins of   5");
}

TEST(Format, RealNumbersWithoutAPatternAreTheGeneralPatternsText) {
    // "R" takes the general pattern's own way for every number; no pattern takes a shorter one for most.
    std::vector<double> doubles = {0.0,
                                   -0.0,
                                   1e-4,
                                   9.999999999999999e-5,
                                   1e15,
                                   999999999999999.9,
                                   1e15 - 1,
                                   0.3,
                                   2.0 / 3,
                                   -123.456,
                                   4503599627370497.0,
                                   98.283333333329,
                                   5e-324,
                                   1.7976931348623157e308};
    std::vector<float> floats = {0.1f, -16777215.0f, 16777216.0f, 16777217.0f, 123456792.0f, 1e-4f, 3.4e38f, 1e-45f};
    // The fixed seed gives the same samples in every run, so a failure can be repeated.
    std::mt19937_64 bits(7);
    for (int sample = 0; sample < 20000; ++sample) {
        // Over the whole range of exponents, and densely where no pattern is quickest.
        const uint64_t any = bits();
        doubles.push_back(std::bit_cast<double>(any));
        // The shift leaves 53 bits, which a double holds exactly; divided by 2^53 they give a
        // value from 0 up to but not including 1, scaled by 2^-20 to 2^49.
        doubles.push_back(std::ldexp(static_cast<double>(any >> 11) / 9007199254740992.0, sample % 70 - 20));
        floats.push_back(std::bit_cast<float>(static_cast<uint32_t>(any)));
        // The same with the 24 bits that a float holds, scaled by 2^-15 to 2^24.
        floats.push_back(std::ldexp(static_cast<float>(any >> 40) / 16777216.0f, sample % 40 - 15));
    }
    for (const double value : doubles) {
        // Raw random bits can form a NaN, which is left out; infinities are still compared.
        if (!std::isnan(value))
            ASSERT_EQ(ToString(value), ToString(value, "R")) << std::hexfloat << value;
    }
    for (const float value : floats) {
        if (!std::isnan(value))
            ASSERT_EQ(ToString(value), ToString(value, "R")) << std::hexfloat << value;
    }
}

TEST(Format, Items) {
    // Width counts characters, not bytes: "é" takes two bytes yet gets three spaces to fill four
    // places. An empty optional gives no text, and the doubled braces at both ends give one each.
    EXPECT_EQ(Format("{{{1,-4}|{0,5:F1}|{2}{3}}}", 2.f, "é", true, std::optional<int>()), "{é   |  2.0|True}");
    // Without arguments the text is returned as it stands; with one, a name in braces is an error,
    // as below.
    EXPECT_EQ(Format("{untouched}"), "{untouched}");
    // In turn: an index with no argument, an item left open, a lone closing brace, a name, a width
    // that is no number, and two closing braces that pair with nothing.
    for (const char* bad : {"{1}", "{0", "}", "{name}", "{0,x}", "{0}}", "{{0}"})
        EXPECT_THROW(Format(bad, 1), FormatError) << bad;
}

TEST(Format, OneItemAlone) {
    // A format that is a single item gives its argument's text with nothing built around it, and a short one fills a
    // short text in place.
    const struct {
        const char* format;
        const char* text;
    } cases[] = {{"{}", "12345"}, {"{0:N0}", "12,345"}, {"{0,7:N0}", " 12,345"}, {"{0,-7}", "12345  "}, {"{{}}", "{}"},
                 {"{{", "{"},     {"}}", "}"},          {"{0}{0}", "1234512345"}};
    for (const auto& each : cases)
        EXPECT_EQ(Format(each.format, 12345), each.text) << each.format;
    EXPECT_THROW(Format("{1}", 1), FormatError);
    EXPECT_THROW(Format("{x}", 1), FormatError);

    // The count is taken right before the two calls, so that nothing else falls between. Both
    // results are short enough to fit inside the string object itself.
    const int64_t allocations = AllocationCount();
    const std::string text = Format("{0:N0}", 1234567), plus = Format("+{0:N0}", 1234);
    // Where nothing is counted the difference is zero anyway and would prove nothing.
    if (AllocationsAreCounted())
        EXPECT_EQ(AllocationCount() - allocations, 0) << text << plus;
    EXPECT_EQ(plus, "+1,234");
}

TEST(Maths, RoundingAndLimits) {
    // Halves go to the even neighbour here, unlike in the number patterns, where 2.5 with "F0"
    // gives 3.
    EXPECT_EQ(RoundToInt(2.5f), 2);
    EXPECT_EQ(RoundToInt(3.5f), 4);
    EXPECT_EQ(FloorToInt(1e20), INT32_MAX);
    EXPECT_EQ(SaturatingAdd(INT64_MAX - 1, 5), INT64_MAX);
    // The distance between these ends exceeds int64_t, and a double can't hold the upper one
    // exactly, yet a fraction of 1 must give precisely that end.
    EXPECT_EQ(Lerp(INT64_MIN, INT64_MAX - 1, 1), INT64_MAX - 1);
    EXPECT_EQ(Lerp(0, 1, 0.25f), 0.25f);
}

TEST(Maths, EulerAnglesReadBack) {
    // Angles read back from 0 up to 360, so -30 returns as 330. At an x of 90 the other two angles
    // turn about the same axis, and the whole turn is read as y.
    const std::pair<Vector3, Vector3> cases[] = {
        {{0, 0, -30}, {0, 0, 330}}, {{20, 200, 45}, {20, 200, 45}}, {{90, 40, 0}, {90, 40, 0}}, {{}, {}}};
    for (const auto& [given, read] : cases)
        EXPECT_LT(Distance(ToEuler(FromEuler(given)), read), 0.01f) << ToString(given);
}

TEST(Maths, ColorsAndCurves) {
    // Three digits are doubled one by one, F80 to ff8800. A fourth pair is kept when written back,
    // and five digits fit no form.
    EXPECT_EQ(Color::Parse("#F80")->ToHex(), "#ff8800");
    EXPECT_EQ(Color::Parse("#10203040")->ToHex(), "#10203040");
    EXPECT_FALSE(Color::Parse("#12345"));
    const Vector3 hsv = Color::Parse("#3366cc")->ToHsv();
    EXPECT_EQ(Color::FromHsv(hsv.x, hsv.y, hsv.z).ToHex(), "#3366cc");

    const KeyCurve line = KeyCurve::Linear(1, 10, 3, 20);
    // 1.5 is a quarter of the way from 1 to 3, so the value is 10 + 0.25 * 10 = 12.5. Outside the
    // keys the nearest end value holds.
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 12.5f);
    EXPECT_EQ(line.Evaluate(0), 10);
    EXPECT_EQ(line.Evaluate(9), 20);
}

TEST(DateTime, TheIsoFormIsTheSortablePatternWithTheFractionTrimmedAndTheKind) {
    DateTime::SetLocalOffset(TimeSpan::FromMinutes(330));
    const DateTime moment = DateTime(2026, 12, 31, 23, 59, 58);
    for (const DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
        // One tick is the last of the seven decimals, and 1'234'567 ticks fill all seven. 120
        // milliseconds leave zeros to trim, and a whole second must lose the dot too.
        for (const DateTime time : {DateTime::MinValue, DateTime::MaxValue, moment, moment + TimeSpan::FromTicks(1),
                                    moment.AddMilliseconds(120), moment + TimeSpan::FromTicks(1'234'567)}) {
            // Only the kind changes; the clock reading stays, even at the smallest and largest
            // times.
            const DateTime kept = time.WithKind(kind);
            EXPECT_EQ(kept.ToIso(),
                      kept.ToString("s") + TrimEnd(TrimEnd(kept.ToString(".fffffff"), "0"), ".") + kept.ToString("K"));
        }
    }
    EXPECT_EQ(moment.WithKind(DateTimeKind::Local).AddMilliseconds(120).ToIso(), "2026-12-31T23:59:58.12+05:30");
}

TEST(DateTime, TextAndBinaryForms) {
    const DateTime time = DateTime(2024, 2, 29, 17, 5, 0, DateTimeKind::Utc).AddMilliseconds(250);
    EXPECT_EQ(time.ToIso(), "2024-02-29T17:05:00.25Z");
    // A year after 29 February there is no such day, so the date falls back to the 28th.
    EXPECT_EQ(Format("{0:yyyy-MM-dd h:mm tt}", time.AddYears(1)), "2025-02-28 5:05 PM");
    EXPECT_EQ(time.ToUnixMilliseconds(), 1'709'226'300'250);
    // The kind sits in the bits above the ticks: 2^62 for UTC plus the epoch's
    // 621'355'968'000'000'000 ticks.
    EXPECT_EQ(DateTime::UnixEpoch.ToBinary(), 5'233'041'986'427'387'904);
    // The offset is taken off: 19:05 at +02:00 is 17:05 UTC.
    EXPECT_EQ(DateTime::Parse("2024-02-29T19:05:00.25+02:00"), time);
    EXPECT_EQ(DateTime::Parse("Thu, 29 Feb 2024 17:05:00 GMT")->ToString("r"), "Thu, 29 Feb 2024 17:05:00 GMT");
    for (const char* bad : {"", "2023-02-29", "2024-01-01T24:00", "13/01/2024", "2024-01-01x"})
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;

    // This must come before the conversion to local time, which reads it: 17:05 UTC becomes 12:05.
    DateTime::SetLocalOffset(TimeSpan::FromHours(-5));
    EXPECT_EQ(DateTime::FromBinary(time.ToLocalTime().ToBinary()).ToIso(), "2024-02-29T12:05:00.25-05:00");
    // The sum stops at the largest date instead of overflowing.
    EXPECT_EQ(time + TimeSpan::MaxValue, DateTime::MaxValue);

    // The general form carries the minus, while a custom pattern writes the parts without a sign.
    EXPECT_EQ(Format("{0} {0:hh\\:mm}", -TimeSpan(1, 2, 3, 4)), "-1.02:03:04 02:03");
    EXPECT_EQ(TimeSpan::Parse("1.02:03:04.5"), TimeSpan(1, 2, 3, 4, 500));
}

TEST(Random, SeededSequenceNeverChanges) {
    SeededRandom random(42);
    // These values are fixed: a change in the generator's arithmetic would alter the sequence that
    // a stored seed stands for.
    for (const int expected : {66, 14, 12, 52, 16})
        EXPECT_EQ(random.Next(100), expected);
    EXPECT_THROW(random.Next(-1), std::out_of_range);
}

TEST(Random, ABlockIsTheNumbersThatNextGives) {
    // From the start, after whole blocks, and from a place within a block.
    for (const int offset : {0, 55, 7}) {
        SeededRandom blocks(-9), oneByOne(-9);
        for (int skip = 0; skip < offset; ++skip)
            EXPECT_EQ(blocks.Next(), oneByOne.Next());
        for (int round = 0; round < 3; ++round) {
            std::array<int, SeededRandom::BlockSize> numbers;
            blocks.NextBlock(numbers);
            for (const int number : numbers)
                EXPECT_EQ(number, oneByOne.Next()) << offset << " " << round;
        }
        // After the blocks, single draws must go on exactly where the last block ended.
        EXPECT_EQ(blocks.Next(), oneByOne.Next());
    }
}

TEST(Random, IntegerRangesExcludeTheTop) {
    std::set<int> seen;
    // With three possible values, 200 draws miss a given one about once in 10^35 runs, so the test
    // is random yet steady.
    for (int draw = 0; draw < 200; ++draw)
        seen.insert(Random::Range(-1, 2));
    EXPECT_EQ(seen, (std::set{-1, 0, 1}));
    EXPECT_EQ(Random::Range(4, 4), 4);
}

TEST(OrderedMap, KeepsInsertionOrderThroughErasingAndCopying) {
    OrderedMap<std::string, int> map{{"c", 1}, {"a", 2}, {"b", 3}};
    // An erased key that is added again goes to the end, whereas writing to an existing key, as
    // the copy does with "a", keeps its place.
    map.erase("c");
    map["c"] = 4;
    OrderedMap<std::string, int> copy = map;
    copy["a"] = 5;
    EXPECT_EQ(Join(",", copy.Keys()), "a,b,c");
    EXPECT_EQ(map.at("a"), 2);
    EXPECT_THROW(map.at("z"), std::out_of_range);
}

TEST(Text, ParsingAndEncodings) {
    EXPECT_EQ(ParseInt(" +12 "), 12);
    for (const char* bad : {"", "1.5", "2147483648", "+-1", "1x"})
        EXPECT_FALSE(ParseInt(bad)) << bad;
    EXPECT_FALSE(ParseFloat("nan"));
    // The overlong pair \xc0\x80 becomes one replacement character, and the sequence cut short at
    // the end becomes another.
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("a€🎰\xc0\x80\xe2")), "a€🎰\ufffd\ufffd");
    EXPECT_EQ(PercentEncode("a b&é"), "a%20b%26%C3%A9");
    // Escapes that are malformed or cut short pass through unchanged.
    EXPECT_EQ(PercentDecode("a%20b%zz%"), "a b%zz%");
    // The literal is split because "a" and "b" are hex digits and would otherwise be read as part
    // of the \xfe escape.
    EXPECT_EQ(ToBase64("\xff\xfe"
                       "ab"),
              "//5hYg==");
    EXPECT_EQ(FromBase64("__5hYg"), "\xff\xfe"
                                    "ab");
    // A foreign character, a byte beyond ASCII, padding in the middle, and a length that leaves
    // one character over, whose six bits can't make a byte.
    for (const char* bad : {"ab$d", "ab\x80=", "a=bc", "abcde"})
        EXPECT_FALSE(FromBase64(bad)) << bad;
    EXPECT_EQ(ToBase64Url("\xff\xfe"
                          "ab"),
              "__5hYg");
    const struct {
        const char *bytes, *padded, *url;
    } lengths[] = {{"", "", ""},
                   {"f", "Zg==", "Zg"},
                   {"fo", "Zm8=", "Zm8"},
                   {"foo", "Zm9v", "Zm9v"},
                   {"foob", "Zm9vYg==", "Zm9vYg"},
                   {"fooba", "Zm9vYmE=", "Zm9vYmE"},
                   {"foobar", "Zm9vYmFy", "Zm9vYmFy"}};
    for (const auto& [bytes, padded, url] : lengths) {
        EXPECT_EQ(ToBase64(bytes), padded) << bytes;
        EXPECT_EQ(ToBase64Url(bytes), url) << bytes;
    }
    std::string everyByte;
    for (int byte = 0; byte < 258; ++byte) {
        everyByte += static_cast<char>(byte);
        // From here the text is 256, 257 and 258 bytes long, which covers each remainder by three
        // and so each form of padding.
        if (byte >= 255) {
            EXPECT_EQ(FromBase64(ToBase64(everyByte)), everyByte);
            EXPECT_EQ(FromBase64(ToBase64Url(everyByte)), everyByte);
        }
    }
    EXPECT_TRUE(ToHex(Sha256("abc")).starts_with("ba7816bf8f01cfea"));
}

TEST(Text, ReplaceTakesEachOccurrenceFromTheLeft) {
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* replaced;
    } cases[] = {{"a-b-c", "-", "+", "a+b+c"}, {"--a--", "-", "", "a"},
                 {"aaa", "aa", "b", "ba"},     {"abc", "", "x", "abc"},
                 {"", "a", "b", ""},           {"1.5e3", ".", "", "15e3"},
                 {"xyx", "x", "xx", "xxyxx"},  {"no match", "z", "y", "no match"}};
    for (const auto& each : cases)
        EXPECT_EQ(Replace(each.text, each.from, each.to), each.replaced) << each.text << " " << each.from;
}

TEST(Log, ListenersAreNotReentered) {
    Log::Silence();
    std::vector<std::string> heard;
    // The listener logs a line itself, which must not come back to it, or it would call itself
    // without end.
    const int id = Log::Listen([&](LogLevel, std::string_view line) {
        heard.emplace_back(line);
        Log::Info("echo");
    });
    Log::Warning("{0} left", 3);
    // The listener holds a reference to a local vector, so it has to be removed before the test
    // returns.
    Log::StopListening(id);
    // Item 5 has no argument, so formatting this line would throw.
    Log::Warning("a line that is off is not even formatted: {5}", 3);
    EXPECT_EQ(heard, std::vector<std::string>{"3 left"});
}
