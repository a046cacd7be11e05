/*
 * Works on text as bytes: splitting, trimming, comparing, parsing numbers and coding UTF-8 and
 * percent escapes. The trimming helpers return views into the caller's text, and the public
 * functions copy what is left into new strings. Decoding, counting and cutting UTF-8 all go
 * through NextCodePoint, which moves the position on by at least one byte per call, so their loops
 * end on malformed input too. Changes of case touch ASCII letters alone and so leave the bytes of
 * longer code points as they are.
 */
#include "engine/base/text_utility.h"

#include "engine/base/digest.h"

#include <algorithm>
#include <bit>
#include <charconv>

namespace Engine {

namespace {

constexpr char32_t ReplacementCharacter = 0xfffd;
constexpr size_t NotFound = std::string_view::npos;

char LowerLetter(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

char UpperLetter(char letter) {
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

std::string_view WithoutStart(std::string_view text, std::string_view characters) {
    // When nothing is left, the search gives npos, which substr would throw on; the cap at the
    // size gives an empty view.
    return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

std::string_view WithoutEnd(std::string_view text, std::string_view characters) {
    // When nothing is left, npos + 1 wraps to 0 and the view is empty.
    return text.substr(0, text.find_last_not_of(characters) + 1);
}

// Surrogates, 0xd800 to 0xdfff, and values above 0x10ffff have no valid UTF-8 form.
bool IsScalarValue(char32_t codePoint) {
    return codePoint < 0xd800 || (codePoint > 0xdfff && codePoint <= 0x10ffff);
}

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    text = WithoutEnd(WithoutStart(text, WhiteSpace), WhiteSpace);
    // from_chars takes no plus sign, so one is removed first. "+-5" keeps its plus and fails,
    // where it would otherwise be read as -5.
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    T number{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // The check of `stop` turns down "12px", and isfinite turns down "inf" and "nan", which
    // from_chars reads as floating-point numbers.
    if (error != std::errc() || stop != end || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

std::vector<std::string> Split(std::string_view text, char separator, EmptyParts empty) {
    return Split(text, std::string_view(&separator, 1), empty);
}

std::vector<std::string> Split(std::string_view text, std::string_view separator, EmptyParts empty) {
    std::vector<std::string> parts;
    while (true) {
        // An empty separator would be found at 0 again and again without shortening the text, so
        // it counts as not found and the text stays one part.
        const size_t end = separator.empty() ? NotFound : text.find(separator);
        // With Keep, "a,,b" gives "a", "" and "b", a separator at the end gives a last empty part,
        // and an empty text gives one empty part.
        if (const std::string_view part = text.substr(0, end); !part.empty() || empty == EmptyParts::Keep)
            parts.emplace_back(part);
        if (end == NotFound)
            return parts;
        text.remove_prefix(end + separator.size());
    }
}

std::string Trim(std::string_view text, std::string_view characters) {
    return TrimEnd(WithoutStart(text, characters), characters);
}

std::string TrimStart(std::string_view text, std::string_view characters) {
    return std::string(WithoutStart(text, characters));
}

std::string TrimEnd(std::string_view text, std::string_view characters) {
    return std::string(WithoutEnd(text, characters));
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(WhiteSpace) == NotFound;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    size_t start = 0;
    // The search goes on behind each match and never sees inserted text: "aaa" with "aa" replaced
    // by "b" gives "ba". An empty `from` would match without moving on, so it leaves the text
    // unchanged.
    for (size_t found = 0; !from.empty() && (found = text.find(from, start)) != NotFound; start = found + from.size())
        result.append(text.substr(start, found - start)).append(to);
    return result.append(text.substr(start));
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != NotFound;
}

bool Contains(std::string_view text, char character) {
    return text.find(character) != NotFound;
}

std::string PadLeft(std::string_view text, int width, char padding) {
    // The difference is negative for text wider than `width`; without the 0 it would become a huge
    // unsigned count.
    return std::string(std::max(0, width - Utf8Length(text)), padding).append(text);
}

std::string PadRight(std::string_view text, int width, char padding) {
    return std::string(text).append(std::max(0, width - Utf8Length(text)), padding);
}

std::string ToLower(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), LowerLetter);
    return result;
}

std::string ToUpper(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), UpperLetter);
    return result;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, LowerLetter, LowerLetter);
}

int CompareIgnoreCase(std::string_view a, std::string_view b) {
    // Upper case decides where the signs between 'Z' and 'a' sort: "_" comes after "b" here, but
    // in lower case it would come before.
    return ToUpper(a).compare(ToUpper(b));
}

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
    return Contains(ToLower(text), ToLower(part));
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view start) {
    return EqualsIgnoreCase(text.substr(0, start.size()), start);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view end) {
    // The size is compared first because the subtraction would wrap for a shorter text.
    return text.size() >= end.size() && EqualsIgnoreCase(text.substr(text.size() - end.size()), end);
}

std::optional<int> ParseInt(std::string_view text) {
    return ParseNumber<int>(text);
}

std::optional<int64_t> ParseLong(std::string_view text) {
    return ParseNumber<int64_t>(text);
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseNumber<float>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseNumber<double>(text);
}

std::optional<bool> ParseBool(std::string_view text) {
    const std::string word = ToLower(Trim(text));
    if (word != "true" && word != "false")
        return std::nullopt;
    return word == "true";
}

char32_t NextCodePoint(std::string_view text, size_t& position) {
    // at() throws when the position is already at the end, so callers check it against the size
    // first.
    const auto lead = static_cast<unsigned char>(text.at(position++));
    // The leading one bits of the first byte give the length of the sequence: 0xe2 is 11100010, so
    // three bytes.
    const int length = std::countl_one(lead);
    if (length == 0)
        return lead;
    // A single leading one bit marks a follower without its lead. Only this byte is consumed, and
    // reading resumes at the next.
    if (length == 1 || length > 4)
        return ReplacementCharacter;

    // The shift binds tighter than the mask: for three bytes 0x7f >> 3 is 0x0f, which keeps 2 of
    // 0xe2.
    char32_t codePoint = lead & 0x7f >> length;
    for (int read = 1; read < length; ++read) {
        // The byte that breaks the sequence is not consumed, so it is read next as a lead: 0xe2
        // 0x41 gives U+FFFD and then "A".
        if (position == text.size() || (text[position] & 0xc0) != 0x80)
            return ReplacementCharacter;
        codePoint = codePoint << 6 | (text[position++] & 0x3f);
    }
    // Refuses forms longer than needed: 0xc0 0xaf would decode to 0x2f, which is below 0x80 and
    // belongs in one byte.
    constexpr char32_t SmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    return codePoint >= SmallestOfLength[length] && IsScalarValue(codePoint) ? codePoint : ReplacementCharacter;
}

void AppendUtf8(std::string& text, char32_t codePoint) {
    if (!IsScalarValue(codePoint))
        codePoint = ReplacementCharacter;
    constexpr unsigned char LeadMarks[] = {0, 0xc0, 0xe0, 0xf0};
    // Each threshold passed adds a byte after the lead. 0x20ac passes two, so it becomes 0xe0 | 2,
    // then 0x82 and 0xac.
    int followers = (codePoint >= 0x80) + (codePoint >= 0x800) + (codePoint >= 0x10000);
    text += static_cast<char>(LeadMarks[followers] | codePoint >> 6 * followers);
    while (followers-- > 0)
        text += static_cast<char>(0x80 | (codePoint >> 6 * followers & 0x3f));
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string codePoints;
    for (size_t position = 0; position < text.size();)
        codePoints += NextCodePoint(text, position);
    return codePoints;
}

std::string EncodeUtf8(std::u32string_view codePoints) {
    std::string text;
    for (const char32_t codePoint : codePoints)
        AppendUtf8(text, codePoint);
    return text;
}

int Utf8Length(std::string_view text) {
    int length = 0;
    for (size_t position = 0; position < text.size(); ++length)
        NextCodePoint(text, position);
    return length;
}

std::string Utf8Prefix(std::string_view text, int count) {
    size_t position = 0;
    // The cut falls between sequences, never inside one. Malformed bytes count as code points but
    // are copied unchanged, and a count of 0 or less gives an empty text.
    for (; count > 0 && position < text.size(); --count)
        NextCodePoint(text, position);
    return std::string(text.substr(0, position));
}

std::string PercentEncode(std::string_view text) {
    constexpr std::string_view Unreserved = "abcdefghijklmnopqrstuvwxyz0123456789-._~";
    std::string encoded;
    for (const char byte : text) {
        // The list holds lower-case letters only, so the byte is lowered for the lookup but
        // appended in its own case.
        if (Contains(Unreserved, LowerLetter(byte)))
            encoded += byte;
        else
            encoded += "%" + ToUpper(ToHex({&byte, 1}));
    }
    return encoded;
}

std::string PercentDecode(std::string_view text) {
    std::string decoded;
    while (!text.empty()) {
        // A "%" without two hex digits behind it is copied as it stands, so "100%" comes back
        // unchanged.
        const bool escaped = text[0] == '%' && text.size() >= 3;
        const std::optional<std::string> byte = escaped ? FromHex(text.substr(1, 2)) : std::nullopt;
        decoded += byte ? byte->front() : text[0];
        text.remove_prefix(byte ? 3 : 1);
    }
    return decoded;
}

} // namespace Engine
