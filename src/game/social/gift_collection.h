#pragma once

#include "game/core/prelude.h"

#include <set>
#include <string>

namespace Tarv {

/// The friends' gifts that the player collects: each is collected once for the account, however many places it plays
/// in. The back end takes a gift's claim once; the Move it pays and the gift's entry in the player's record
/// ("CollectedGifts") go with the account in one save, made at once, and a gift whose Move never reached the record is
/// paid at the next start.
class GiftCollection {
public:
    static constexpr const char* RecordKey = "CollectedGifts";
    static constexpr const char* LogName = "Friends";
    /// What the player is told of a gift that another game of the account collected first.
    static constexpr const char* AlreadyCollectedKey = "friends_gift_already_collected";
    /// How long the back end's list of collected gifts serves before it is read again.
    static constexpr double KnownSeconds = 5;

    enum class Outcome { Collected, AlreadyCollected };

    /// Pays, once, the gifts whose Move did not reach the record, after every load of the account.
    static void Start();
    /// The gifts that the back end holds collected for this account, as it last told, read again when that is older
    /// than KnownSeconds; as last known when it cannot be asked.
    static Task<std::set<std::string>> Collected();
    /// Collects the gift `giftId` that `friendId` sent: its Move is credited and saved with its entry. Fails, paying
    /// nothing, when the back end cannot be asked.
    static Task<Outcome> Collect(std::string friendId, std::string giftId);

private:
    static void OnPlayerSaveLoaded();
    static Task<> PayMissing();
};

} // namespace Tarv
