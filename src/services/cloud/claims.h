#pragma once

#include "engine/async/task.h"
#include "engine/data/json.h"
#include "services/registry.h"

#include <optional>
#include <string>
#include <vector>

namespace Services {

/// A once-only thing of the player's that the back end took: a mail message or a friend's gift.
struct TakenClaim {
    std::string key;
    Engine::Json payment; ///< What it pays.
    int64_t takenAt = 0;  ///< Unix seconds, by the back end's clock.
    /// The player's record holds what it paid.
    bool paid = false;
};

/// Things that are paid once to an account however many places it plays in (two devices, a restored backup, a copied
/// data folder): the back end takes each claim once, by its kind and key, and refuses every later one. A claim taken
/// is paid by the game that took it, in its next save; that game says so once the record holds the payment. A claim
/// whose payment did not reach the record in time (its game was killed, or its saves failed) is paid by the next game
/// that takes the payment over.
class OnceClaims {
public:
    static constexpr const char* Mail = "mail";
    static constexpr const char* Gift = "gift";
    /// The whole text of a direct message that is a friend's gift.
    static constexpr const char* GiftText = "<RizaRaze1>";
    /// Why a claim is refused.
    static constexpr const char* AlreadyCollected = "already collected";
    /// How many claims of a kind `Claims` gives at most.
    static constexpr size_t Listed = 200;

    virtual ~OnceClaims() = default;

    /// Claims a mail message; its rewards are those of the back end's own mail for a message it sent, else
    /// `rewards`. Gives what the claim pays, or nothing when the message was claimed already. The same claim made
    /// again by this process (its answer was lost) is its own, and is taken again while it is unpaid; another
    /// process's, a copy of this one's data folder included, is refused.
    virtual Engine::Task<std::optional<Engine::Json>> ClaimMail(std::string messageId, Engine::Json rewards) = 0;
    /// Collects the gift that `senderId` sent the player as the direct message `messageId` of the text GiftText; false
    /// when it was collected already. Made again by this process, as above.
    virtual Engine::Task<bool> ClaimGift(std::string senderId, std::string messageId) = 0;
    /// The player's claims of a kind, at most Listed: the unpaid ones, then the newest paid, each newest first.
    virtual Engine::Task<std::vector<TakenClaim>> Claims(std::string kind) = 0;
    /// Takes over the payment of an unpaid claim; false while another game may still pay it, or once it is paid.
    virtual Engine::Task<bool> TakePayment(std::string kind, std::string key) = 0;
    /// The player's record holds what these claims paid.
    virtual Engine::Task<> MarkPaid(std::string kind, std::vector<std::string> keys) = 0;
};

inline OnceClaims& Claims() {
    return Get<OnceClaims>();
}

} // namespace Services
