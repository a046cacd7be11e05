/*
 * Checks that signatures, digests, secrets and signed tokens have the exact form and the
 * uniqueness that their users rely on. Known HMAC-SHA256 results pin down the signing first, and
 * the token test then recomputes a token's last part with that same signing. Secrets are compared
 * for repeats within one process and across a fork. The last test shows one token to two checkers
 * in turn, with a wrong key, issuer or time for the second.
 */
#include "engine/base/digest.h"
#include "services/backend/crypto.h"
#include "services/backend/token.h"
#include "services/errors.h"

#include <set>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

using namespace Services;

TEST(Crypto, SignaturesAreTheStandardHmacOfTheDigest) {
    // Short, long and over-long keys, the last hashed before padding.
    struct Case {
        std::string key;
        std::string message;
        const char* signature;
    };
    // The 131-byte key is longer than SHA-256's 64-byte block, which is why HMAC hashes it first;
    // the shorter keys are only filled up with zeros.
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(Engine::ToHex(Crypto::Signature(each.key, each.message)), each.signature) << each.message;
}

TEST(Crypto, DigestsInPartsAndSecrets) {
    const std::string text(1000, 'q');
    Engine::Sha256Hash hash;
    // Pieces of 7 do not divide a 64-byte block evenly, so some straddle two blocks and the hash
    // must carry the remainder over. The last piece starts at 994, where substr cuts it to 6
    // characters.
    for (size_t start = 0; start < text.size(); start += 7)
        hash.Add(std::string_view(text).substr(start, 7));
    EXPECT_EQ(hash.Finish(), Engine::Sha256(text));
    EXPECT_EQ(Crypto::Digest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    // Over several of the blocks that the generator is drawn in.
    std::set<std::string> secrets;
    for (int i = 0; i < 100; ++i) {
        const std::string secret = Crypto::NewSecret();
        EXPECT_TRUE(Crypto::IsSecret(secret)) << secret;
        secrets.insert(secret);
    }
    // The set drops duplicates, so a single repeated secret would leave fewer than 100.
    EXPECT_EQ(secrets.size(), 100u);
}

TEST(Crypto, AChildProcessDrawsNoSecretOfItsParents) {
    Crypto::NewSecret(); // A block drawn, which the child inherits.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string drawn;
        for (int i = 0; i < 4; ++i)
            drawn += Crypto::NewSecret();
        // _exit ends the child here without running the parent's remaining tests or exit handlers.
        // The exit code is the child's only way to report a short write.
        _exit(write(pipe[1], drawn.data(), drawn.size()) == static_cast<ssize_t>(drawn.size()) ? 0 : 1);
    }
    // The parent must give up its own write end before reading: read returns 0 only once no write
    // end is open, so the loop below would otherwise never finish.
    close(pipe[1]);
    std::string drawn;
    char chunk[256];
    for (ssize_t got; (got = read(pipe[0], chunk, sizeof chunk)) > 0;)
        drawn.append(chunk, static_cast<size_t>(got));
    close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(drawn.size(), 4u * 64);
    std::set<std::string> theirs;
    for (size_t at = 0; at < drawn.size(); at += 64)
        theirs.insert(drawn.substr(at, 64));
    // Had the child simply gone on from the inherited block, its first secret would equal the next
    // one drawn here.
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(theirs.contains(Crypto::NewSecret())) << "The child drew a secret of its parent's";
}

TEST(Crypto, ATokenIsTheHeaderTheClaimsInOrderAndTheirSignature) {
    const TokenClaims claims{
        .issuer = "back-end", .subject = "p1", .nonce = "n", .issuedAt = 5, .expiresAt = 100, .device = "d"};
    const std::string token = SignToken(claims, "key");
    const size_t first = token.find('.');
    const size_t second = token.rfind('.');
    // Equal positions would mean fewer than two dots, and the cuts below would make no sense.
    ASSERT_NE(first, second);
    EXPECT_EQ(Engine::FromBase64(token.substr(0, first)), R"({"alg":"HS256","typ":"JWT"})");
    EXPECT_EQ(Engine::FromBase64(token.substr(first + 1, second - first - 1)),
              R"({"iss":"back-end","sub":"p1","nonce":"n","iat":5,"exp":100,"dev":"d"})");
    // The signature covers the header, the claims and the dot between them, but not the second
    // dot.
    EXPECT_EQ(token.substr(second + 1), Engine::ToBase64Url(Crypto::Signature("key", token.substr(0, second))));
    EXPECT_EQ(token.find_first_of("=+/"), std::string::npos);
    // A token of no device says none.
    const std::string deviceless = SignToken({.issuer = "i", .subject = "s", .nonce = "n", .expiresAt = 1}, "key");
    // An unset issue time is still written, as 0, while an empty device leaves its whole field
    // out.
    EXPECT_EQ(Engine::FromBase64(
                  deviceless.substr(deviceless.find('.') + 1, deviceless.rfind('.') - deviceless.find('.') - 1)),
              R"({"iss":"i","sub":"s","nonce":"n","iat":0,"exp":1})");
}

// The claims of a token are read once for every checker of the process, but each checker still checks the signature,
// the issuer and the time of each token it is shown.
TEST(Crypto, ATokenReadByOneCheckerIsStillCheckedWholeByAnother) {
    const std::string key = Crypto::NewSecret();
    const TokenClaims claims{.issuer = "back-end", .subject = "p", .nonce = "n", .expiresAt = 100, .device = "d"};
    const std::string token = SignToken(claims, key);
    TokenChecker first, second;
    EXPECT_EQ(first.Verify(token, key, "back-end", 10).subject, "p");
    // Gives the refusal's message, or an empty string when the token is accepted. An empty string
    // contains none of the phrases looked for, so a wrong acceptance fails the expectation.
    const auto refused = [&](std::string_view withKey, std::string_view issuer, int64_t now) {
        try {
            second.Verify(token, withKey, issuer, now);
        } catch (const AuthenticationError& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    // Each of these three calls gets one thing wrong and the rest right, so the message shows
    // which check refused the token.
    EXPECT_NE(refused(Crypto::NewSecret(), "back-end", 10).find("bad signature"), std::string::npos);
    EXPECT_NE(refused(key, "provider", 10).find("wrong issuer"), std::string::npos);
    // The expiry second itself is already too late: with an expiry of 100, a time of 100 is
    // refused and 99 is accepted.
    EXPECT_NE(refused(key, "back-end", 100).find("expired"), std::string::npos);
    const TokenClaims read = second.Verify(token, key, "back-end", 99);
    EXPECT_EQ(std::tie(read.subject, read.nonce, read.device, read.expiresAt),
              std::tie(claims.subject, claims.nonce, claims.device, claims.expiresAt));
}
