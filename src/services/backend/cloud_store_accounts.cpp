#include "engine/base/text_utility.h"
#include "services/backend/cloud_store.h"
#include "services/backend/crypto.h"
#include "services/backend/limits.h"
#include "services/backend/session_cache.h"

#include <algorithm>
#include <atomic>
#include <clocale>
#include <locale.h>
#include <random>
#include <wchar.h>

namespace Services {
namespace {

using Access = Database::Access;

constexpr std::string_view BackEndIssuer = "back-end";
constexpr int64_t SessionSeconds = 3600;
constexpr size_t PlayerIdLength = 28;
std::atomic<bool> countedIds = false;
constexpr int FirstNameSuffix = 1000;

std::string_view IssuerOf(Provider provider) {
    switch (provider) {
    case Provider::Facebook: return "facebook";
    case Provider::Apple: return "apple";
    case Provider::Google: return "google";
    }
    throw ValidationError("provider", "is unknown");
}

/// Whether a character may stand in a name. Not: control characters, white space, the characters that show nothing or
/// turn the text around (zero-width ones, joiners, bidirectional controls, fillers, blanks, the byte order mark,
/// tags), private use and noncharacters, what stands for bytes that are no UTF-8, and '#', which begins the tag.
bool ShowsInName(char32_t character) {
    constexpr std::pair<char32_t, char32_t> Hidden[] = {
        {0x00, 0x20},     {0x7f, 0xa0},     {0xad, 0xad},     {0x115f, 0x1160},   {0x1680, 0x1680},
        {0x17b4, 0x17b5}, {0x180e, 0x180e}, {0x2000, 0x200f}, {0x2028, 0x202f},   {0x205f, 0x206f},
        {0x2800, 0x2800}, {0x3000, 0x3000}, {0x3164, 0x3164}, {0xe000, 0xf8ff},   {0xfdd0, 0xfdef},
        {0xfeff, 0xfeff}, {0xffa0, 0xffa0}, {0xfff9, 0xfffd}, {0xe0000, 0xe007f}, {0xf0000, 0x10ffff},
    };
    const bool noncharacter = (character & 0xfffe) == 0xfffe;
    return character != '#' && !noncharacter && std::ranges::none_of(Hidden, [character](const auto& range) {
               return character >= range.first && character <= range.second;
           });
}

/// Whether a character draws on its own, where a combining mark only changes the one before it.
bool DrawsAlone(char32_t character) {
    // The C library's width of a character, in its own UTF-8 locale: 0 for a mark, and -1 for one newer than its
    // tables, such as the latest emoji, which the fonts draw.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (!utf8)
        return true;
    const locale_t previous = uselocale(utf8);
    const int width = wcwidth(static_cast<wchar_t>(character));
    uselocale(previous);
    return width != 0;
}

/// A name shows something: every character may stand in it, and one at least draws on its own.
bool IsValidName(const std::string& name) {
    if (name.empty() || std::ssize(name) > Limits::Held()->nameBytes)
        return false;
    bool draws = false;
    for (size_t position = 0; position < name.size();) {
        const char32_t character = Engine::NextCodePoint(name, position);
        if (!ShowsInName(character))
            return false;
        draws = draws || DrawsAlone(character);
    }
    return draws;
}

} // namespace

// A sign-in looks for its device (and identity) in a read apart: one that finds its device bound begins no transaction
// and writes nothing. Only when it must make an account or bind a device does it begin a transaction, which writes by
// the unique keys alone, reading no index page that another sign-up writes: sign-ups of different devices do not
// conflict, and two of one device meet on its key, where the one that comes second finds the account made by the first
// in its next round. Each is tried a few times, as another sign-up of the device may come between the look and the
// write. As its rules stand on those keys alone, the transaction is a locking write: then the checks of the foreign
// keys to the new account, which read the players' index, do not make sign-ups of other devices conflict with it
// either.
constexpr int SignInRounds = 3;
constexpr int64_t SignUpWindowSeconds = 3600;

CloudStore::Session CloudStore::SignInAsGuest(const std::string& deviceSecret, int64_t now,
                                              const std::optional<GuestOrigin>& origin) {
    const std::string device = Crypto::Digest(deviceSecret);
    for (int round = 1;; ++round) {
        // The signing secret, and the device's player and its name, in one statement: a login is this one round trip.
        // From an origin it also reads the address's count of the hour as it stands, which says how to count one more.
        std::string key;
        std::optional<std::pair<std::string, std::string>> known;
        int64_t counted = 0;
        {
            const auto look = Begin(Access::ReadApart);
            const SteadyClock::time_point read = SteadyNow();
            auto rows = origin ? database->Query("SELECT s.value, d.player, coalesce(p.name, ''), "
                                                 "(SELECT coalesce(sum(made), 0) FROM guest_sign_ups "
                                                 "WHERE address = ? AND second > ?) FROM secrets s "
                                                 "LEFT JOIN devices d ON d.secret_digest = ? "
                                                 "LEFT JOIN players p ON p.id = d.player WHERE s.name = 'signing'",
                                                 {origin->address, now - SignUpWindowSeconds, device})
                               : database->Query("SELECT s.value, d.player, coalesce(p.name, ''), 0 FROM secrets s "
                                                 "LEFT JOIN devices d ON d.secret_digest = ? "
                                                 "LEFT JOIN players p ON p.id = d.player WHERE s.name = 'signing'",
                                                 {device});
            if (!rows.Next())
                throw ServiceError(ErrorKind::Database, "The database has no signing key");
            KeepSecret(rows.Text(0), read);
            key = KeyFrom(keptSecret, BackEndIssuer);
            if (!rows.IsNull(1))
                known.emplace(rows.Text(1), rows.Text(2));
            counted = rows.Integer(3);
        }
        if (known)
            return SessionOf(known->first, known->second, deviceSecret, now, key);
        // A sign-up: its count, the account and the device's binding go with the BEGIN in one round trip, answered in
        // order, and the COMMIT in another.
        auto transaction = Begin(Access::LockingWrite);
        if (origin)
            CountGuestSignUp(*origin, now, counted);
        const std::string player = CreatePlayer(now);
        if (BindNewDevice(deviceSecret, player)) {
            Session session = SessionOf(player, "", deviceSecret, now, key);
            transaction.Commit();
            return session;
        }
        if (round == SignInRounds)
            throw RetryableConflict("Other sign-ins of the device came between each look and write");
    }
}

int64_t CloudStore::NextSignUpShard() {
    // One after another from a place of this process's own, which other processes are unlikely to share.
    static const uint64_t first = std::random_device{}();
    static std::atomic<uint64_t> made = 0;
    return static_cast<int64_t>((first + made++) % SignUpShards);
}

void CloudStore::CountGuestSignUp(const GuestOrigin& origin, int64_t now, int64_t counted) {
    const std::string refusal =
        "Too many new guest accounts from this address: at most " + std::to_string(origin.mostPerHour) + " an hour";
    if (origin.mostPerHour <= 0)
        throw RateLimitedError(static_cast<int>(SignUpWindowSeconds), refusal);
    // An address's count is kept in shards, each a row of the address that a sign-up holds until it ends: the sign-ups
    // that hold the same shard, on whichever server of the store, count one after another, each seeing those before it
    // once they committed or rolled back. While the address is far from its most, a sign-up holds its connection's
    // shard alone, so that many of one address (a proxy's, the tests' loopback) count at once: of the others that
    // count at the same time, unseen, each holds another shard, so at most one for each other shard comes beside the
    // count it sees, and it takes one more only while that leaves room for them. Near its most, a sign-up holds every
    // shard, in their order, and sees every other sign-up of the address: the count is then exact. The look's count,
    // read before the transaction began and before any shard was held, only chooses between the two: each counts again
    // once it holds its shards, and that count alone decides.
    const int64_t most = origin.mostPerHour;
    if (counted + 2 * SignUpShards <= most) {
        database->ExecuteLater("INSERT INTO guest_sign_up_addresses (address, shard, newest) VALUES (?, ?, ?) "
                               "ON CONFLICT (address, shard) DO UPDATE SET newest = excluded.newest",
                               {origin.address, signUpShard, now});
        database->CheckLater("SELECT coalesce(sum(made), 0) FROM guest_sign_ups WHERE address = ? AND second > ?",
                             {origin.address, now - SignUpWindowSeconds}, [most](Database::Rows& rows) {
                                 // Others came in since the look: it counts again, holding every shard.
                                 if (rows.Next() && rows.Integer(0) + SignUpShards > most)
                                     throw RetryableConflict("The address's other sign-ups brought it near its most");
                             });
    } else {
        database->ExecuteLater(
            "WITH RECURSIVE shards (shard) AS (SELECT 0 UNION ALL SELECT shard + 1 FROM shards WHERE shard < ?) "
            "INSERT INTO guest_sign_up_addresses (address, shard, newest) SELECT ?, shard, ? FROM shards WHERE true "
            "ORDER BY shard ON CONFLICT (address, shard) DO UPDATE SET newest = excluded.newest",
            {SignUpShards - 1, origin.address, now});
        // The second of the hour's newest sign-up that makes the address's most, if it made that many: one more may
        // come an hour after it.
        database->CheckLater(
            "SELECT second FROM (SELECT second, sum(made) OVER (ORDER BY second DESC) AS newer "
            "FROM (SELECT second, sum(made) AS made FROM guest_sign_ups WHERE address = ? AND second > ? "
            "GROUP BY second) AS seconds) AS counted WHERE newer >= ? ORDER BY second DESC LIMIT 1",
            {origin.address, now - SignUpWindowSeconds, most}, [now, refusal](Database::Rows& rows) {
                if (rows.Next())
                    throw RateLimitedError(
                        static_cast<int>(std::max<int64_t>(1, rows.Integer(0) + SignUpWindowSeconds - now)), refusal);
            });
    }
    database->ExecuteLater("INSERT INTO guest_sign_ups (address, second, shard, made) VALUES (?, ?, ?, 1) "
                           "ON CONFLICT (address, second, shard) DO UPDATE SET made = guest_sign_ups.made + 1",
                           {origin.address, now, signUpShard});
}

void CloudStore::ForgetOldGuestSignUps(int64_t now) {
    // A sign-up that holds an address's row has just made it newer than this.
    auto transaction = Begin(Access::LockingWrite);
    database->Execute("DELETE FROM guest_sign_ups WHERE second <= ?", {now - SignUpWindowSeconds});
    database->Execute("DELETE FROM guest_sign_up_addresses WHERE newest <= ?", {now - SignUpWindowSeconds});
    transaction.Commit();
}

CloudStore::Session CloudStore::SignInWith(Provider provider, const std::string& token, const std::string& deviceSecret,
                                           int64_t now) {
    for (int round = 1;; ++round) {
        // The token's subject, which reads the signing secret, then the identity's player, its name and whether the
        // device is bound to it, in one statement: a sign-in of a device that is bound is these two round trips.
        std::string subject;
        std::string key;
        std::optional<std::string> player;
        std::string name;
        bool bound = false;
        {
            const auto look = Begin(Access::ReadApart);
            subject = SubjectOf(provider, token, now);
            // The secret that verified the token is the one the session is signed with.
            key = KeyFrom(keptSecret, BackEndIssuer);
            auto rows = database->Query("SELECT i.player, coalesce(p.name, ''), d.player FROM identities i "
                                        "LEFT JOIN players p ON p.id = i.player "
                                        "LEFT JOIN devices d ON d.secret_digest = ? AND d.player = i.player "
                                        "WHERE i.provider = ? AND i.subject = ?",
                                        {Crypto::Digest(deviceSecret), IssuerOf(provider), subject});
            if (rows.Next()) {
                player = rows.Text(0);
                name = rows.Text(1);
                bound = !rows.IsNull(2);
            }
        }
        if (bound)
            return SessionOf(*player, name, deviceSecret, now, key);
        // A new account for the identity, or the device bound to the identity's: the writes go with the BEGIN and the
        // COMMIT.
        auto transaction = Begin(Access::LockingWrite);
        if (!player) {
            player = CreatePlayer(now);
            const auto holder = database->QueryText(
                "INSERT INTO identities VALUES (?, ?, ?) ON CONFLICT (provider, subject) DO NOTHING RETURNING player",
                {IssuerOf(provider), subject, *player});
            if (!holder) {
                if (round == SignInRounds)
                    throw RetryableConflict("Other sign-ins of the identity came between each look and write");
                continue;
            }
        }
        BindDevice(deviceSecret, *player);
        Session session = SessionOf(*player, name, deviceSecret, now, key);
        CommitUnbinding(transaction,
                        [device = Crypto::Digest(deviceSecret)](SessionCache& kept) { kept.DropDevice(device); });
        return session;
    }
}

std::optional<CloudStore::Session> CloudStore::Renew(const std::string& deviceSecret, const std::string& playerId,
                                                     int64_t now) {
    auto transaction = Begin(Access::Read);
    if (PlayerOfDevice(deviceSecret) != playerId)
        return std::nullopt;
    const Session session = SessionOf(playerId, NameOfPlayer(playerId), deviceSecret, now);
    transaction.Commit();
    return session;
}

void CloudStore::Link(const Caller& caller, Provider provider, const std::string& token, LinkMode mode) {
    auto transaction = Begin(Access::Write);
    const std::string player = Authenticate(caller);
    const std::string subject = SubjectOf(provider, token, caller.now);

    const auto holder = PlayerOfIdentity(provider, subject);
    if (holder && *holder != player) {
        // The identity may be the only way back to the holder's progress.
        const bool hasProgress =
            database->QueryInteger("SELECT 1 FROM records WHERE player = ?", {*holder}).has_value();
        if (mode != LinkMode::Force || hasProgress)
            throw AuthenticationError(ErrorCode::AlreadyLinked, "The identity is already linked to another account");
    }
    database->Execute("DELETE FROM identities WHERE provider = ? AND player = ?", {IssuerOf(provider), player});
    database->Execute("INSERT INTO identities VALUES (?, ?, ?) "
                      "ON CONFLICT (provider, subject) DO UPDATE SET player = excluded.player",
                      {IssuerOf(provider), subject, player});
    transaction.Commit();
}

void CloudStore::Unlink(const Caller& caller, Provider provider) {
    auto transaction = Begin(Access::Write);
    const std::string player = Authenticate(caller);
    if (!database->Execute("DELETE FROM identities WHERE provider = ? AND player = ?", {IssuerOf(provider), player}))
        throw AuthenticationError(ErrorCode::NotFound, "The account is not linked to that provider");
    transaction.Commit();
}

void CloudStore::DeleteAccount(const Caller& caller) {
    auto transaction = Begin(Access::Write);
    const std::string player = Authenticate(caller);
    RemovePlayer(player);
    CommitUnbinding(transaction, [&](SessionCache& kept) { kept.DropPlayer(player); });
}

std::string CloudStore::PlayerName(const Caller& caller, IfUnnamed ifUnnamed) {
    auto transaction = Begin(ifUnnamed == IfUnnamed::Generate ? Access::Write : Access::Read);
    const std::string player = Authenticate(caller);
    std::string name = NameOfPlayer(player);
    if (name.empty() && ifUnnamed == IfUnnamed::Generate)
        name = AssignName(player, "Player");
    transaction.Commit();
    return name;
}

std::string CloudStore::Rename(const Caller& caller, const std::string& name) {
    auto transaction = Begin(Access::Write);
    const std::string player = Authenticate(caller);
    const std::string fullName = AfterChecks([&] {
        if (!IsValidName(name))
            throw ValidationError("name", "must be at most " + std::to_string(Limits::Current().nameBytes) +
                                              " bytes of text, and free of white space, control characters and '#'");
        return AssignName(player, name);
    });
    transaction.Commit();
    return fullName;
}

std::string CloudStore::IssueProviderToken(Provider provider, TokenClaims claims) {
    const auto transaction = Begin(Access::Read);
    claims.issuer = IssuerOf(provider);
    if (claims.nonce.empty())
        claims.nonce = Crypto::NewSecret();
    return SignToken(claims, SigningKey(claims.issuer));
}

TokenClaims CloudStore::VerifyProviderToken(Provider provider, const std::string& token, int64_t now) {
    const auto transaction = Begin(Access::Read);
    return VerifyToken(token, SigningKey(IssuerOf(provider)), IssuerOf(provider), now);
}

const std::string& CloudStore::SigningKey(std::string_view issuer) {
    const SteadyClock::time_point read = SteadyNow();
    const auto secret = database->QueryText("SELECT value FROM secrets WHERE name = 'signing'");
    if (!secret)
        throw ServiceError(ErrorKind::Database, "The database has no signing key");
    KeepSecret(*secret, read);
    return KeyFrom(keptSecret, issuer);
}

const std::string& CloudStore::KeyFrom(const std::string& secret, std::string_view issuer) {
    if (secret != keptSecret) {
        keptKeys.clear();
        keptSecret = secret;
    }
    auto kept = keptKeys.find(issuer);
    if (kept == keptKeys.end())
        kept = keptKeys.emplace(std::string(issuer), Crypto::Signature(secret, issuer)).first;
    return kept->second;
}

namespace {

std::atomic<CloudStore::SteadyClock::time_point (*)()> steadyClock = nullptr;

[[noreturn]] void RefuseUnbound() {
    throw AuthenticationError(ErrorCode::Unauthorized, "The device is no longer signed in to the account");
}

/// The statement of a session's check whose token the kept key verified. Beside the signing secret, one row: the
/// secret, whether the device is still bound to the player (for a token that names no device, whether the player is
/// there) and, where asked, the player's last_seen. Without it, a row only if the device is bound (or the player
/// there), and in it the last_seen where asked; of a binding kept, only the last_seen, a row only if the player is
/// there.
Database::Sql SessionCheck(bool readsSecret, bool namesDevice, bool readsSeen, bool bindingKept) {
    if (bindingKept)
        return "SELECT last_seen FROM players WHERE id = ?";
    if (!namesDevice && readsSecret)
        return "SELECT (SELECT value FROM secrets WHERE name = 'signing'), (SELECT 1 FROM players WHERE id = ?)";
    if (!namesDevice)
        return "SELECT 1 FROM players WHERE id = ?";
    if (readsSeen && readsSecret)
        return "SELECT (SELECT value FROM secrets WHERE name = 'signing'), "
               "(SELECT 1 FROM devices WHERE secret_digest = ? AND player = ?), "
               "(SELECT last_seen FROM players WHERE id = ?)";
    if (readsSeen)
        return "SELECT p.last_seen FROM devices d JOIN players p ON p.id = d.player "
               "WHERE d.secret_digest = ? AND d.player = ?";
    if (readsSecret)
        return "SELECT (SELECT value FROM secrets WHERE name = 'signing'), "
               "(SELECT 1 FROM devices WHERE secret_digest = ? AND player = ?)";
    return "SELECT 1 FROM devices WHERE secret_digest = ? AND player = ?";
}

} // namespace

void CloudStore::SetSteadyClock(SteadyClock::time_point (*now)()) {
    steadyClock = now;
}

CloudStore::SteadyClock::time_point CloudStore::SteadyNow() {
    const auto now = steadyClock.load(std::memory_order_relaxed);
    return now ? now() : SteadyClock::now();
}

void CloudStore::KeepSecret(const std::string& secret, SteadyClock::time_point read) {
    if (secret != keptSecret) {
        keptKeys.clear();
        keptSecret = secret;
    }
    secretTrustedUntil = read + SecretTrustedFor;
}

std::string CloudStore::Authenticate(const Caller& caller, bool readsLastSeen) {
    // The token holds while the device it was issued to is still bound to its player (and so the account is there).
    // One issued before tokens named their device, at most a session's length before this back end started, holds as
    // it did while its player is there, so that a game that runs on across an upgrade is not refused until it renews.
    // A token that the key kept from an earlier call verifies names its player before the secret is read: then one
    // statement reads whether the device is bound and, once the secret kept is no longer trusted, the secret, which
    // must still be the one the key came from. It goes with the call's first statement, in one round trip, and is
    // answered before anything that statement read is. Where the secret is trusted and the process keeps the binding
    // (see SessionCache), no statement goes, or for a call-in only the player's last_seen, which also tells that the
    // account is there.
    checkedLastSeen.reset();
    if (const auto kept = keptKeys.find(BackEndIssuer); kept != keptKeys.end()) {
        std::optional<TokenClaims> claimed;
        try {
            claimed = accessTokens.Verify(caller.accessToken, kept->second, BackEndIssuer, caller.now);
        } catch (const AuthenticationError&) {
            // Checked again below, with the secret the database holds now.
        }
        if (claimed) {
            // A secret that is not the key's is another world's: the token, which the key verified, cannot hold there.
            // The keys are made anew from it, and the token is checked with them, to refuse it as a new call would.
            // A device found unbound may be because the database is another world's: the next check reads the secret.
            // A token of a device has its player's last_seen read beside the device. A check that finds the binding
            // keeps it; one that finds it gone lets go of what was kept of it.
            const bool namesDevice = !claimed->device.empty();
            const bool readsSeen = readsLastSeen && namesDevice;
            const SteadyClock::time_point sent = SteadyNow();
            const bool readsSecret = sent >= secretTrustedUntil;
            const bool bindingKept =
                !readsSecret && sessions && sessions->Holds(claimed->device, claimed->subject, sent);
            if (bindingKept && !readsSeen)
                return claimed->subject;
            auto check = [this, token = caller.accessToken, now = caller.now, device = claimed->device,
                          player = claimed->subject, readsSeen, readsSecret, bindingKept, sent](Database::Rows& rows) {
                const bool row = rows.Next();
                if (readsSecret) {
                    if (!row || rows.IsNull(0))
                        throw ServiceError(ErrorKind::Database, "The database has no signing key");
                    const bool another = rows.Text(0) != keptSecret;
                    KeepSecret(rows.Text(0), sent);
                    if (another) {
                        VerifyToken(token, KeyFrom(keptSecret, BackEndIssuer), BackEndIssuer, now);
                        throw AuthenticationError(ErrorCode::Unauthorized, "The session belongs to another world");
                    }
                }
                if (!row || (readsSecret && rows.IsNull(1))) {
                    secretTrustedUntil = SteadyClock::time_point::min();
                    if (sessions && (bindingKept || device.empty()))
                        sessions->DropPlayer(player);
                    else if (sessions)
                        sessions->DropDevice(device);
                    RefuseUnbound();
                }
                const int seen = readsSecret ? 2 : 0;
                if (readsSeen && !rows.IsNull(seen))
                    checkedLastSeen = rows.Integer(seen);
                if (sessions && !bindingKept)
                    sessions->Keep(device, player, sent);
            };
            const Database::Sql sql = SessionCheck(readsSecret, namesDevice, readsSeen, bindingKept);
            if (!namesDevice || bindingKept)
                database->CheckLater(sql, {claimed->subject}, std::move(check));
            else if (readsSeen && readsSecret)
                database->CheckLater(sql, {claimed->device, claimed->subject, claimed->subject}, std::move(check));
            else
                database->CheckLater(sql, {claimed->device, claimed->subject}, std::move(check));
            return claimed->subject;
        }
    }
    const SteadyClock::time_point sent = SteadyNow();
    const TokenClaims claims =
        accessTokens.Verify(caller.accessToken, SigningKey(BackEndIssuer), BackEndIssuer, caller.now);
    const bool holds = claims.device.empty()
                           ? database->QueryInteger("SELECT 1 FROM players WHERE id = ?", {claims.subject}).has_value()
                           : database
                                 ->QueryInteger("SELECT 1 FROM devices WHERE secret_digest = ? AND player = ?",
                                                {claims.device, claims.subject})
                                 .has_value();
    if (!holds) {
        if (sessions && claims.device.empty())
            sessions->DropPlayer(claims.subject);
        else if (sessions)
            sessions->DropDevice(claims.device);
        RefuseUnbound();
    }
    if (sessions)
        sessions->Keep(claims.device, claims.subject, sent);
    return claims.subject;
}

std::string CloudStore::SubjectOf(Provider provider, const std::string& token, int64_t now) {
    return VerifyToken(token, SigningKey(IssuerOf(provider)), IssuerOf(provider), now).subject;
}

void CloudStore::SetCountedIds(bool counted) {
    countedIds = counted;
}

std::string CloudStore::CreatePlayer(std::optional<int64_t> bornAt) {
    // Ids are public and decide experiment buckets. A player's is drawn from the system's generator, so that nobody
    // can list the players of a world, or of every world, without meeting them: nobody reads the count of its row,
    // which goes with the next statement. The back end's own (the stand-ins, the driver's rivals) derive theirs from
    // a number that is never reused, the same in every replay of a run. That id is set through the number's key: an
    // UPDATE would first read the index page that every other new account is written to, and so conflict with each
    // sign-up at the time.
    std::string id;
    if (bornAt && !countedIds) {
        id = Crypto::RandomHex(PlayerIdLength);
        database->ExecuteLater("INSERT INTO players (id) VALUES (?)", {id});
    } else {
        const int64_t number = database->QueryInteger("INSERT INTO players DEFAULT VALUES RETURNING number").value();
        id = Crypto::Digest("player " + std::to_string(number)).substr(0, PlayerIdLength);
        database->ExecuteLater(
            "INSERT INTO players (number, id) VALUES (?, ?) ON CONFLICT (number) DO UPDATE SET id = excluded.id",
            {number, id});
    }
    Limits::RecordBirth(*database, id, bornAt);
    return id;
}

std::string CloudStore::AddNamedPlayer(const std::string& name) {
    const std::string player = CreatePlayer(std::nullopt);
    AssignName(player, name);
    return player;
}

bool CloudStore::BindNewDevice(const std::string& deviceSecret, const std::string& playerId) {
    return database
        ->QueryText("INSERT INTO devices VALUES (?, ?) ON CONFLICT (secret_digest) DO NOTHING RETURNING player",
                    {Crypto::Digest(deviceSecret), playerId})
        .has_value();
}

void CloudStore::BindDevice(const std::string& deviceSecret, const std::string& playerId) {
    const std::string device = Crypto::Digest(deviceSecret);
    database->ExecuteLater("INSERT INTO devices VALUES (?, ?) "
                           "ON CONFLICT (secret_digest) DO UPDATE SET player = excluded.player",
                           {device, playerId});
    // The player it was bound to, if any, is refused on every server once they heard.
    database->NotifyServersAtCommit(SessionCache::NoticeOfDevice(device));
}

CloudStore::Session CloudStore::SessionOf(const std::string& playerId, const std::string& playerName,
                                          const std::string& deviceSecret, int64_t now) {
    return SessionOf(playerId, playerName, deviceSecret, now, SigningKey(BackEndIssuer));
}

CloudStore::Session CloudStore::SessionOf(const std::string& playerId, const std::string& playerName,
                                          const std::string& deviceSecret, int64_t now, const std::string& key) {
    const TokenClaims claims{.issuer = std::string(BackEndIssuer),
                             .subject = playerId,
                             .nonce = Crypto::NewSecret(),
                             .issuedAt = now,
                             .expiresAt = now + SessionSeconds,
                             .device = Crypto::Digest(deviceSecret)};
    return {playerId, playerName, SignToken(claims, key), claims.expiresAt};
}

std::optional<std::string> CloudStore::PlayerOfDevice(const std::string& deviceSecret) {
    return database->QueryText("SELECT player FROM devices WHERE secret_digest = ?", {Crypto::Digest(deviceSecret)});
}

std::optional<std::string> CloudStore::PlayerOfIdentity(Provider provider, const std::string& subject) {
    return database->QueryText("SELECT player FROM identities WHERE provider = ? AND subject = ?",
                               {IssuerOf(provider), subject});
}

std::string CloudStore::NameOfPlayer(const std::string& playerId) {
    return database->QueryText("SELECT name FROM players WHERE id = ?", {playerId}).value_or("");
}

std::string CloudStore::AssignName(const std::string& playerId, const std::string& name) {
    const std::optional<int64_t> number = database->QueryInteger("SELECT number FROM players WHERE id = ?", {playerId});
    // A call let in on a kept binding reads no row of its player: the account may have been removed meanwhile, on a
    // server whose notice has not come yet. Its session no longer holds, and the next check reads it again.
    if (!number) {
        if (sessions)
            sessions->DropPlayer(playerId);
        RefuseUnbound();
    }
    const std::string fullName = name + "#" + std::to_string(FirstNameSuffix + *number);
    database->Execute("UPDATE players SET name = ? WHERE id = ?", {fullName, playerId});
    TellNaming(playerId);
    return fullName;
}

} // namespace Services
