#include "services/backend/crypto.h"

#include "engine/base/digest.h"

#include <openssl/crypto.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace Services::Crypto {
namespace {

constexpr size_t DigestBytes = 32;
constexpr size_t HashBlockBytes = 64;

} // namespace

std::string NewSecret() {
    return RandomHex(2 * DigestBytes);
}

std::string RandomHex(size_t digits) {
    std::string bytes(digits / 2, '\0');
    if (getentropy(bytes.data(), bytes.size()) != 0)
        throw std::runtime_error("The system's random generator failed");
    return Engine::ToHex(bytes);
}

bool IsSecret(std::string_view text) {
    return text.size() == 2 * DigestBytes && std::ranges::all_of(text, [](char digit) {
               return (digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f') ||
                      (digit >= 'A' && digit <= 'F');
           });
}

std::string Digest(std::string_view text) {
    return Engine::ToHex(Engine::Sha256(text));
}

std::string Signature(std::string_view key, std::string_view message) {
    // On the digest's own functions, as `Engine::Sha256` is. The digest of the key padded one way and the message,
    // within the digest of the key padded the other way.
    std::string padded = key.size() > HashBlockBytes ? Engine::Sha256(key) : std::string(key);
    padded.resize(HashBlockBytes, '\0');
    const auto xored = [&padded](unsigned char with) {
        std::string result = padded;
        for (char& byte : result)
            byte = char(static_cast<unsigned char>(byte) ^ with);
        return result;
    };
    Engine::Sha256Hash inner;
    inner.Add(xored(0x36));
    inner.Add(message);
    Engine::Sha256Hash outer;
    outer.Add(xored(0x5c));
    outer.Add(inner.Finish());
    return outer.Finish();
}

bool SecretsEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace Services::Crypto
