#include "services/backend/crypto.h"

#include "engine/base/digest.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <stdexcept>

namespace Services::Crypto {
namespace {

constexpr size_t DigestBytes = 32;
constexpr size_t HashBlockBytes = 64;

/// The forks of the process that made this one, and of this one, as a child counts them.
std::atomic<uint64_t> forks = 0;

/// Bytes of the TLS library's generator, which the system seeds and seeds again, drawn a block at a time: each draw
/// costs some microseconds of its own, more than a call into the kernel, which every token's nonce would pay. Each
/// byte is handed out once and wiped as it goes, and a child process draws anew: none of its bytes are its parent's.
class RandomBlock {
public:
    ~RandomBlock() { OPENSSL_cleanse(bytes.data(), bytes.size()); }

    void Take(char* into, size_t count) {
        while (count > 0) {
            if (left == 0 || drawnAt != forks.load(std::memory_order_relaxed))
                Draw();
            const size_t taken = std::min(count, left);
            unsigned char* from = bytes.data() + bytes.size() - left;
            std::memcpy(into, from, taken);
            OPENSSL_cleanse(from, taken);
            into += taken;
            count -= taken;
            left -= taken;
        }
    }

private:
    void Draw() {
        static const bool countsForks =
            pthread_atfork(nullptr, nullptr, [] { forks.fetch_add(1, std::memory_order_relaxed); }) == 0;
        left = 0;
        drawnAt = forks.load(std::memory_order_relaxed);
        if (!countsForks || RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
            throw std::runtime_error("The random generator failed");
        left = bytes.size();
    }

    std::array<unsigned char, 1024> bytes{};
    size_t left = 0; ///< Not handed out yet, at the block's end.
    uint64_t drawnAt = 0;
};

thread_local RandomBlock randomBlock;

} // namespace

std::string NewSecret() {
    return RandomHex(2 * DigestBytes);
}

std::string RandomHex(size_t digits) {
    std::string bytes(digits / 2, '\0');
    randomBlock.Take(bytes.data(), bytes.size());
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
