#pragma once

#include "game/account/wallet.h"
#include "game/core/prelude.h"
#include "services/cloud/claims.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tarv {

/// What the account was paid for once-only things of one kind (mail messages claimed, friends' gifts collected),
/// kept under a key of the player's record as a list of entries, and the payment of those things.
///
/// The back end decides each claim once (Services::OnceClaims); the game that took it credits what it pays and writes
/// its entry in the same save of the account (`SaveWithAccount`), made at once, so that the record holds both or
/// neither. A claim whose payment did not reach the record (the game was killed, its saves failed, the account was
/// read again) is paid at the next start by `PayMissing`, in whichever place comes first: that place takes the
/// payment over from the back end, and only one place at a time can.
class PaidClaims {
public:
    /// An entry: the claim's key and when it was claimed, by the server's clock in the round-trip form.
    struct Entry {
        FIELDS(Id, ClaimedAt)
        std::string Id;
        std::string ClaimedAt;
    };
    using Entries = std::vector<Entry>;
    /// Credits what a claim pays, as the feature pays it.
    using Credit = std::function<Task<>(const Services::TakenClaim& claim)>;
    /// What a claim pays, in currencies.
    using Worth = Wallet (*)(const Services::TakenClaim& claim);

    /// How often `PayMissing` looks again for a claim whose own game may still be saving what it paid, and how long
    /// it waits between looks: a little longer than the back end gives that game.
    static constexpr int MissingPaymentAttempts = 3;
    static constexpr double TakerSeconds = 11;

    /// `kept`: how many of the newest entries the list keeps, 0 for all. A list of things that are offered again
    /// unless listed (the mailbox's) keeps all; one that only tells which claims were paid needs no more entries than
    /// the back end lists claims (Services::OnceClaims::Claims).
    PaidClaims(const char* kind, const char* recordKey, const char* logName, Worth worth, size_t kept = 0)
        : kind(kind), recordKey(recordKey), logName(logName), worth(worth), kept(kept) {}

    const char* Kind() const { return kind; }
    const char* RecordKey() const { return recordKey; }

    /// Throws for anything that is not a list of entries; members it does not know are ignored.
    static Entries EntriesOf(const Json& list);
    static std::string TextOf(const Entries& entries);
    static bool Names(const Entries& entries, const std::string& id);
    /// A new entry for the claim of `id`, made now.
    static Entry EntryFor(const std::string& id);

    /// The list as the cloud holds it; none when it cannot be read, which is not the same as an empty one.
    Task<std::optional<Entries>> FromCloud() const;
    /// The list as it waits, with what its claims paid, for the account's next save: written by a payment of this
    /// game's, or taken in by a launch from what this device kept unsaved.
    Entries Waiting() const;
    /// The account's once-only key of a claim (PlayerAccountData::NotePaidOnce): the record holds it from the frame
    /// that starts the claim's payment, and the merge of two places' records pays it once.
    std::string OnceKey(const std::string& id) const { return std::string(kind) + ":" + id; }
    /// After a load of the account: where it did not take in what this device kept unsaved, the waiting list went
    /// with what its claims paid. The back end still holds their claims unpaid, and `PayMissing` pays them.
    void DropWaiting();

    /// One writer of the list at a time, from its read to the account's save: `Pay` runs inside the turn.
    Task<> TakeTurn();
    void ReleaseTurn() { busy = false; }

    /// Inside the turn: credits what the claim `entry` names pays and writes its entry with the account, at once.
    /// True once the cloud has both; otherwise both wait for the account's next save. Nothing is credited when the
    /// list cannot be read: the claim stays unpaid on the back end, and is paid as `PayMissing` pays, a little later.
    Task<bool> Pay(const Services::TakenClaim& claim, Credit credit);
    /// Pays, once, every claim that the back end took and whose payment the record lacks; gives the keys of all the
    /// claims that the back end holds, paid or not, or nothing when it cannot tell. A claim that its own game may
    /// still be saving is tried again, later, once that game's time is up.
    Task<std::optional<std::vector<std::string>>> PayMissing(Credit credit);

private:
    Task<std::optional<std::vector<std::string>>> PayMissingOnce(Credit credit, int attempt);
    Task<> PayMissingLater(Credit credit, int attempt);
    Task<bool> PayInTurn(std::vector<Services::TakenClaim> claims, Credit credit);
    /// Writes the list with the account at once, and tells the back end once the cloud has it.
    Task<bool> SaveEntries(Entries entries, std::vector<std::string> keys);

    const char* kind;
    const char* recordKey;
    const char* logName;
    Worth worth;
    size_t kept;
    bool busy = false;
};

/// Tells the player that a claim was refused because another place of the account took it first.
void TellAlreadyCollected(const std::string& textKey);

} // namespace Tarv
