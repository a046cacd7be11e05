/*
 * Hashes bytes with SHA-256 and converts bytes to and from hexadecimal and Base64 text. A hash is
 * fed through `Add` in as many pieces as the caller likes and closed by `Finish`; `Sha256` does
 * all of it for one piece. Both Base64 writers share `Base64Of` and differ in alphabet and
 * padding, while one reader accepts either form. The readers return nothing for malformed text.
 */
#include "engine/base/digest.h"

// The digest's own functions: the one-step form first sets up every algorithm that the library offers, about 2 MB that
// would stay resident for a few hashes.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <array>
#include <charconv>
#include <cstdint>

namespace Engine {

namespace {

constexpr std::string_view Base64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t NoDigit = 0xff;

/// Each character's value as a digit of either alphabet, the URL's ('-', '_') too; NoDigit for any other.
constexpr std::array<uint8_t, 256> Base64Values = [] {
    std::array<uint8_t, 256> values{};
    values.fill(NoDigit);
    for (size_t digit = 0; digit < Base64Digits.size(); ++digit)
        values[static_cast<unsigned char>(Base64Digits[digit])] = static_cast<uint8_t>(digit);
    values['-'] = values['+'];
    values['_'] = values['/'];
    return values;
}();

constexpr std::string_view Base64UrlDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
enum class Padding { Padded, Unpadded };

/// Three bytes at a time, four digits each, written in place.
std::string Base64Of(std::string_view bytes, std::string_view digits, Padding padding) {
    const size_t whole = bytes.size() / 3;
    const size_t rest = bytes.size() % 3;
    // Must match what is written below exactly, because `out` is not checked against the end. Four
    // bytes make one whole group and one left over: 8 characters padded, 6 unpadded.
    std::string text(4 * whole + (rest == 0 ? 0 : padding == Padding::Padded ? 4 : rest + 1), '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char* out = text.data();
    for (size_t group = 0; group < whole; ++group, in += 3) {
        // 24 bits, so the topmost digit needs no mask.
        const uint32_t bits = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
        *out++ = digits[bits >> 18];
        *out++ = digits[bits >> 12 & 63];
        *out++ = digits[bits >> 6 & 63];
        *out++ = digits[bits & 63];
    }
    if (rest > 0) {
        // Missing bytes count as zero bits. One byte left over needs two digits, two bytes need
        // three.
        const uint32_t bits = uint32_t{in[0]} << 16 | (rest == 2 ? uint32_t{in[1]} << 8 : 0);
        *out++ = digits[bits >> 18];
        *out++ = digits[bits >> 12 & 63];
        if (rest == 2)
            *out++ = digits[bits >> 6 & 63];
        if (padding == Padding::Padded) {
            *out++ = '=';
            if (rest == 1)
                *out++ = '=';
        }
    }
    return text;
}

} // namespace

std::string Sha256(std::string_view bytes) {
    Sha256Hash hash;
    hash.Add(bytes);
    return hash.Finish();
}

Sha256Hash::Sha256Hash() {
    // The context is kept in the object's own `state` storage, so it must fit there in size and
    // alignment.
    static_assert(sizeof(SHA256_CTX) <= sizeof(state) && alignof(SHA256_CTX) <= alignof(decltype(state)));
    SHA256_Init(reinterpret_cast<SHA256_CTX*>(state.data()));
}

void Sha256Hash::Add(std::string_view bytes) {
    SHA256_Update(reinterpret_cast<SHA256_CTX*>(state.data()), bytes.data(), bytes.size());
}

// Returns the 32 raw bytes, not readable text; `ToHex` gives that. The context is finished
// afterwards, so neither `Add` nor `Finish` may follow.
std::string Sha256Hash::Finish() {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256_Final(digest, reinterpret_cast<SHA256_CTX*>(state.data()));
    return {std::begin(digest), std::end(digest)};
}

std::string ToHex(std::string_view bytes) {
    constexpr std::string_view Digits = "0123456789abcdef";
    std::string text(2 * bytes.size(), '\0');
    char* digit = text.data();
    // Unsigned, so that the shift cannot bring in sign bits and index outside the digits.
    for (const unsigned char byte : bytes) {
        *digit++ = Digits[byte >> 4];
        *digit++ = Digits[byte & 15];
    }
    return text;
}

std::optional<std::string> FromHex(std::string_view text) {
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (; !text.empty(); text.remove_prefix(2)) {
        unsigned char byte = 0;
        // Both characters must have been used up: "1g" stops after the first and is refused. Upper
        // and lower case are both read.
        if (std::from_chars(text.data(), text.data() + 2, byte, 16).ptr != text.data() + 2)
            return std::nullopt;
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

std::string ToBase64(std::string_view bytes) {
    return Base64Of(bytes, Base64Digits, Padding::Padded);
}

std::string ToBase64Url(std::string_view bytes) {
    return Base64Of(bytes, Base64UrlDigits, Padding::Unpadded);
}

std::optional<std::string> FromBase64(std::string_view text) {
    // For text that is empty or all padding, the search gives `npos`, and adding 1 wraps to 0,
    // which leaves an empty text.
    text = text.substr(0, text.find_last_not_of('=') + 1);
    // A single digit left over holds 6 bits, too few for a byte.
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() * 3 / 4);
    uint32_t pending = 0;
    int pendingBits = 0;
    for (const char digit : text) {
        const uint8_t value = Base64Values[static_cast<unsigned char>(digit)];
        if (value == NoDigit)
            return std::nullopt;
        pending = pending << 6 | static_cast<uint32_t>(value);
        // For "TWE", T and W (19 and 22) make 12 bits, whose upper 8 are 77, an M; the 4 left and
        // E (4) make 10 bits, which give 97, an a. The last 2 bits are dropped unchecked. Older
        // bits still in `pending` do no harm, as the cast keeps the low 8.
        for (pendingBits += 6; pendingBits >= 8; pendingBits -= 8)
            bytes += static_cast<char>(pending >> (pendingBits - 8));
    }
    return bytes;
}

} // namespace Engine
