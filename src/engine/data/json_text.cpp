#include "engine/data/json.h"

#include "engine/base/text_utility.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {

namespace {

/// Builds a Json from the parser's events.
class Builder final : public nlohmann::json::json_sax_t {
public:
    explicit Builder(std::string_view text) : text(text) {}

    bool null() override { return Add(nullptr); }
    bool boolean(bool flag) override { return Add(flag); }
    bool number_integer(int64_t number) override { return Add(number); }
    bool number_unsigned(uint64_t number) override {
        return std::in_range<int64_t>(number) ? Add(number) : Add(static_cast<double>(number));
    }
    bool number_float(double number, const std::string&) override { return Add(number); }
    bool string(std::string& value) override { return Add(std::move(value)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(size_t) override { return Open(Json::Object()); }
    bool start_array(size_t) override { return Open(Json::Array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(std::string& name) override {
        pendingKey = std::move(name);
        return true;
    }

    bool parse_error(size_t position, const std::string&, const nlohmann::json::exception& error) override {
        const std::string_view read = text.substr(0, position > 0 ? position - 1 : 0);
        const std::string_view message = error.what();
        const size_t reasonStart = message.find(" - ");
        throw JsonError(Format("line {0}, column {1}: {2}", std::ranges::count(read, '\n') + 1,
                               read.size() - read.rfind('\n'),
                               reasonStart == std::string_view::npos ? message : message.substr(reasonStart + 3)));
    }

    Json root;

private:
    Json& NextPlace() {
        if (open.empty())
            return root;
        Json& parent = *open.back();
        return parent.IsArray() ? parent.AsArray().emplace_back() : parent[pendingKey];
    }
    bool Add(Json value) {
        NextPlace() = std::move(value);
        return true;
    }
    bool Open(Json container) {
        if (open.size() >= Json::MaxDepth)
            throw JsonError(Format("nested deeper than {0} levels", Json::MaxDepth));
        open.push_back(&(NextPlace() = std::move(container)));
        return true;
    }
    bool Close() {
        open.pop_back();
        return true;
    }

    std::string_view text;
    std::vector<Json*> open;
    std::string pendingKey;
};

/// What a byte asks of `AppendWritten`: 0 to go as it is, 1 to start a sequence of UTF-8, or the letter of its escape
/// ('u' for `\u00XX`).
constexpr std::array<char, 256> EscapeOfByte = [] {
    std::array<char, 256> table{};
    for (int byte = 0; byte < ' '; ++byte)
        table[byte] = 'u';
    for (int byte = 0x80; byte < 0x100; ++byte)
        table[byte] = 1;
    table['"'] = '"';
    table['\\'] = '\\';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    return table;
}();

} // namespace

Json Json::Parse(std::string_view text) {
    Builder builder(text);
    nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, /*strict=*/true,
                              /*ignore_comments=*/true);
    return std::move(builder.root);
}

/// `WriteString` escapes only `"`, `\\`, `\n`, `\r`, `\t`, and the other control characters as `\u00XX`.
std::string Json::WrittenText(std::string_view written) {
    written = written.substr(1, written.size() - 2);
    std::string text;
    text.reserve(written.size());
    for (size_t escape; (escape = written.find('\\')) != std::string_view::npos;) {
        text.append(written.substr(0, escape));
        const char kind = written.at(escape + 1);
        size_t length = 2;
        if (kind == 'u') {
            unsigned code = 0;
            std::from_chars(written.data() + escape + 2, written.data() + escape + 6, code, 16);
            text += static_cast<char>(code);
            length = 6;
        } else {
            text += kind == 'n' ? '\n' : kind == 'r' ? '\r' : kind == 't' ? '\t' : kind;
        }
        written.remove_prefix(escape + length);
    }
    text.append(written);
    return text;
}

namespace {

/// The bytes of a word that need an escape, each marked by its highest bit. The lowest mark is exact; borrows can mark
/// only bytes after it, which on a machine of the other byte order would be the bytes before.
uint64_t SpecialBytes(uint64_t word) {
    constexpr uint64_t Ones = 0x0101010101010101;
    constexpr uint64_t Highs = Ones * 0x80;
    const uint64_t quotes = word ^ (Ones * '"');
    const uint64_t slashes = word ^ (Ones * '\\');
    return (word | ((word - Ones * ' ') & ~word) | ((quotes - Ones) & ~quotes) | ((slashes - Ones) & ~slashes)) & Highs;
}

/// Copies up to 24 bytes in moves of a fixed size, which may overlap.
void CopyShort(char* to, const char* from, size_t size) {
    if (size >= 8) {
        const size_t middle = (size - 8) / 2;
        uint64_t first, second, last;
        std::memcpy(&first, from, 8);
        std::memcpy(&second, from + middle, 8);
        std::memcpy(&last, from + size - 8, 8);
        std::memcpy(to, &first, 8);
        std::memcpy(to + middle, &second, 8);
        std::memcpy(to + size - 8, &last, 8);
    } else if (size >= 4) {
        uint32_t first, last;
        std::memcpy(&first, from, 4);
        std::memcpy(&last, from + size - 4, 4);
        std::memcpy(to, &first, 4);
        std::memcpy(to + size - 4, &last, 4);
    } else if (size > 0) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}

constexpr std::string_view HexDigits = "0123456789abcdef";

/// The most that `WriteBlock` may write: each of sixteen bytes as `\u00XX`, and a store of sixteen past the end.
constexpr size_t BlockRoom = 16 * 6 + 16;

#if defined(__SSE2__)
constexpr bool HasBlocks = true;

/// The bytes of a block that need an escape, one bit each. Compared as signed bytes, the controls and every byte of a
/// UTF-8 sequence lie below a space.
unsigned SpecialBytesOfBlock(__m128i block) {
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))),
        _mm_cmplt_epi8(block, _mm_set1_epi8(' ')));
    return static_cast<unsigned>(_mm_movemask_epi8(special));
}

/// Copies sixteen bytes and gives the number of them before the first that needs an escape (16 if none does).
size_t PlainBytesOfBlock(const char* from, char* to) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block);
    const unsigned marks = SpecialBytesOfBlock(block);
    return marks == 0 ? 16 : static_cast<size_t>(std::countr_zero(marks));
}

/// Whether none of 32 bytes needs an escape.
bool IsPlain(const char* from) {
    return (SpecialBytesOfBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))) |
            SpecialBytesOfBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16)))) == 0;
}

/// Writes sixteen bytes of ASCII with their escapes at `to` and gives the end of what it wrote, or null, having
/// written nothing of use, if one of them is part of a UTF-8 sequence. The runs between escapes go in as whole blocks,
/// so it reads up to 31 bytes from `from` and writes up to `BlockRoom` at `to`.
char* WriteBlock(const char* from, char* to) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    if (_mm_movemask_epi8(block) != 0)
        return nullptr;
    size_t start = 0;
    for (unsigned marks = SpecialBytesOfBlock(block); marks != 0; marks &= marks - 1) {
        const auto at = static_cast<size_t>(std::countr_zero(marks));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + start)));
        to += at - start;
        const auto code = static_cast<unsigned char>(from[at]);
        const char escape = EscapeOfByte[code];
        to[0] = '\\';
        if (escape == 'u') {
            std::memcpy(to + 1, "u00", 3);
            to[4] = HexDigits[code >> 4];
            to[5] = HexDigits[code & 15];
            to += 6;
        } else {
            to[1] = escape;
            to += 2;
        }
        start = at + 1;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + start)));
    return to + (16 - start);
}
#else
constexpr bool HasBlocks = false;

/// Whether none of the first 24 of 32 bytes needs an escape: enough for the short texts that ask.
bool IsPlain(const char* from) {
    uint64_t special = 0;
    for (size_t word = 0; word < 3; ++word) {
        uint64_t bytes;
        std::memcpy(&bytes, from + word * 8, sizeof bytes);
        special |= SpecialBytes(bytes);
    }
    return special == 0;
}

size_t PlainBytesOfBlock(const char*, char*) {
    return 0;
}

char* WriteBlock(const char*, char*) {
    return nullptr;
}
#endif

} // namespace

// The escapes of ASCII need no look at the code point. Malformed UTF-8 is replaced, so that whatever is written can be
// parsed again. The text is gathered on the stack and handed to the string a few hundred bytes at a time: the texts
// escaped most are JSON themselves, with an escape in every few bytes, and appending each piece on its own cost more
// than the escaping.
void Json::AppendWritten(std::string& text, std::string_view value) {
    // Most texts written are short and plain, a field's name or an enum's: they go in whole, quotes and all, looked
    // over a block or a word at a time. The room after the text holds plain bytes.
    if (constexpr size_t Words = 3; value.size() <= Words * 8) {
        char quoted[1 + 32];
        std::memset(quoted, 'a', sizeof quoted);
        quoted[0] = '"';
        CopyShort(quoted + 1, value.data(), value.size());
        if (IsPlain(quoted + 1)) {
            quoted[value.size() + 1] = '"';
            text.append(quoted, value.size() + 2);
            return;
        }
    }
    if (value.size() > 64)
        text.reserve(text.size() + value.size() + 2);
    char buffer[512];
    // Each step leaves room for a block of bytes and an escape, and the closing quote.
    constexpr size_t Full = sizeof buffer - 24;
    size_t used = 0;
    buffer[used++] = '"';
    const char* const end = value.data() + value.size();
    for (const char* byte = value.data(); byte != end;) {
        if (used > Full) {
            text.append(buffer, used);
            used = 0;
        }
        const auto left = static_cast<size_t>(end - byte);
        if (HasBlocks && left >= 32) {
            // Texts of JSON have an escape in every few bytes: a block of them is written at once where it can be.
            if (used + BlockRoom + 1 > sizeof buffer) {
                text.append(buffer, used);
                used = 0;
            }
            if (const char* const written = WriteBlock(byte, buffer + used)) {
                used = static_cast<size_t>(written - buffer);
                byte += 16;
                continue;
            }
        }
        if (HasBlocks && left >= 16) {
            // Sixteen bytes go in; only those before the first that needs an escape count.
            const size_t plain = PlainBytesOfBlock(byte, buffer + used);
            byte += plain;
            used += plain;
            if (plain == 16)
                continue;
        } else if (std::endian::native == std::endian::little && left >= 8) {
            // The whole word goes in; only its plain bytes count.
            uint64_t word;
            std::memcpy(&word, byte, sizeof word);
            std::memcpy(buffer + used, &word, sizeof word);
            const uint64_t special = SpecialBytes(word);
            const size_t plain = special == 0 ? 8 : static_cast<size_t>(std::countr_zero(special) / 8);
            byte += plain;
            used += plain;
            if (plain == 8)
                continue;
        } else {
            // The last few bytes, or a machine of the other byte order.
            const char* const stop = byte + std::min(left, Full + 8 - used);
            while (byte != stop && EscapeOfByte[static_cast<unsigned char>(*byte)] == 0)
                buffer[used++] = *byte++;
            if (byte == end)
                break;
        }
        const char escape = EscapeOfByte[static_cast<unsigned char>(*byte)];
        if (escape == 0) {
            buffer[used++] = *byte++;
        } else if (escape == 1) {
            text.append(buffer, used);
            used = 0;
            size_t position = static_cast<size_t>(byte - value.data());
            AppendUtf8(text, NextCodePoint(value, position));
            byte = value.data() + position;
        } else if (escape == 'u') {
            const auto code = static_cast<unsigned char>(*byte++);
            std::memcpy(buffer + used, "\\u00", 4);
            buffer[used + 4] = HexDigits[code >> 4];
            buffer[used + 5] = HexDigits[code & 15];
            used += 6;
        } else {
            buffer[used] = '\\';
            buffer[used + 1] = escape;
            used += 2;
            ++byte;
        }
    }
    buffer[used++] = '"';
    text.append(buffer, used);
}

std::string Json::Written(std::string_view value) {
    std::string text;
    AppendWritten(text, value);
    return text;
}

std::string Json::Dump(int indent) const {
    std::string text;
    AppendTo(text, indent, 0);
    return text;
}

namespace {

void BreakLine(std::string& text, int indent, int depth) {
    if (indent > 0)
        text.append(1, '\n').append(static_cast<size_t>(depth) * indent, ' ');
}

/// A whole value keeps a ".0", so that it is read back as a real number.
void AppendReal(std::string& text, double number) {
    const std::string digits = ToString(number);
    text += digits;
    if (digits.find_first_of(".E") == std::string::npos)
        text += ".0";
}

} // namespace

// Each value looks at its own alternative once: the files written at every save hold tens of thousands of them.
void Json::AppendTo(std::string& text, int indent, int depth) const {
    using Value = decltype(value);
    static_assert(std::is_same_v<std::variant_alternative_t<1, Value>, bool> &&
                  std::is_same_v<std::variant_alternative_t<2, Value>, int64_t> &&
                  std::is_same_v<std::variant_alternative_t<3, Value>, double> &&
                  std::is_same_v<std::variant_alternative_t<4, Value>, std::string> &&
                  std::is_same_v<std::variant_alternative_t<5, Value>, Array> &&
                  std::is_same_v<std::variant_alternative_t<6, Value>, Object>);
    switch (value.index()) {
    case 1: text += *std::get_if<bool>(&value) ? "true" : "false"; return;
    case 2: {
        char digits[24];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), *std::get_if<int64_t>(&value));
        text.append(digits, written.ptr);
        return;
    }
    case 3:
        if (const double number = *std::get_if<double>(&value); std::isfinite(number))
            AppendReal(text, number);
        else
            text += "null";
        return;
    case 4: AppendWritten(text, *std::get_if<std::string>(&value)); return;
    case 5: {
        const Array& items = *std::get_if<Array>(&value);
        text += '[';
        for (const Json& item : items) {
            if (&item != &items.front())
                text += ',';
            BreakLine(text, indent, depth + 1);
            item.AppendTo(text, indent, depth + 1);
        }
        if (!items.empty())
            BreakLine(text, indent, depth);
        text += ']';
        return;
    }
    case 6: {
        const Object& members = *std::get_if<Object>(&value);
        text += '{';
        for (const auto& [key, member] : members) {
            if (&key != &members.front().first)
                text += ',';
            BreakLine(text, indent, depth + 1);
            AppendWritten(text, key);
            text += indent > 0 ? ": " : ":";
            member.AppendTo(text, indent, depth + 1);
        }
        if (!members.empty())
            BreakLine(text, indent, depth);
        text += '}';
        return;
    }
    default: text += "null";
    }
}

} // namespace Engine
