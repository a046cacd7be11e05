#pragma once

#include "engine/data/json.h"
#include "services/backend/cloud_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Services {

/// Makes "GetActivePlayers", "SocialAttackTicket" and "SocialAttackPlayer" callable on the back end, with the rules
/// that content/cloud/functions.json sets. On the main thread; calling it again reads the settings again.
void AddAttackFunctions();

namespace AttackFunctions {
/// The private key that holds the attacks a player has suffered: a JSON text holding an array of records.
constexpr const char* InboxKey = "incomingAttacks";
constexpr int64_t DefaultMaxCoinsStolen = 15'000'000;

/// The most coins one attack may take. Never below DefaultMaxCoinsStolen.
void SetMaxCoinsStolen(int64_t most);
int64_t MaxCoinsStolen();

/// A bet's range of Moves, as the game's bet button has it: the first range in order that a balance of at least
/// `minMoves` and, below the highest bet, at most `maxMoves` meets gives the highest bet that balance allows.
struct BetRange {
    int64_t multiplier = 1;
    int64_t minMoves = 1;
    int64_t maxMoves = 0;
};

/// What an attack may take. The game asks for a ticket ("SocialAttackTicket", answered with its "ticket" serial) as it
/// opens a raid or a heist; the attack at its end ("SocialAttackPlayer") spends the ticket whose serial it names, once:
/// the report of a ticket already spent is answered as done ("alreadyReported"), taking nothing again. An attack that
/// names no ticket spends the caller's newest unspent ticket of that minigame. An attack takes at
/// most what the round could take by the minigames' rules: the share of the attacker's loot that the game sends,
/// where a heist's loot is at most `heistLootMost` and a raid's the bankroll `raidBankrollMost` times the round's bet.
/// A ticket's bet is at most what the Moves of the attacker's saved wallet allow (BetAllowed), whatever it asks. A
/// heist that breaks a shield takes nothing, and no player loses more than `lossPerHour` to attacks in an hour.
struct TicketRules {
    double stolenShare = 0.1;
    int64_t raidBankrollMost = 150'000;
    int64_t heistLootMost = 150'000;
    int64_t betMultiplierMost = 100;
    int64_t ticketsPerHour = 240;    ///< Of one player, counted over the last hour.
    int64_t ticketSeconds = 3600;    ///< How long an unspent ticket stays good.
    int64_t lossPerHour = 3'000'000; ///< What one player may lose to other players' attacks, over the last hour.
    /// The newest attacks a target's inbox keeps; an older one drops out, and its losses with it.
    int64_t inboxMost = 50;
    /// The game's bet ranges, highest bet first; the first's multiplier is the highest bet.
    std::vector<BetRange> betByMoves{{100, 1000, 0}, {50, 800, 999}, {40, 600, 799}, {30, 400, 599}, {20, 200, 399},
                                     {10, 100, 199}, {5, 60, 99},    {3, 40, 59},    {2, 20, 39},    {1, 1, 19}};
};
void SetTicketRules(const TicketRules& rules);
TicketRules CurrentTicketRules();
/// The highest bet that a balance of `moves` allows by the bet ranges; nothing for a balance that none allows.
std::optional<int64_t> BetRangeOf(const TicketRules& rules, int64_t moves);
/// The highest bet a ticket may have for an attacker whose saved wallet holds `moves`: the bet that the balance before
/// the round's own spin allowed, as the wallet may be saved before or after it (at least 1).
int64_t BetAllowed(const TicketRules& rules, int64_t moves);
/// The most coins a raid ("RaidMinigame") or heist ("VaultHeist") round at `betMultiplier` could take.
int64_t MostCoinsOfRound(const TicketRules& rules, const std::string& featureType, int64_t betMultiplier);

struct Attack {
    std::string attackerId;
    std::string targetId;
    std::string featureType; ///< "VaultHeist" or "RaidMinigame"; a raid is stored as "CasinoCashOut".
    int64_t coinsStolen = 0;
    bool shieldUsed = false;
    int64_t time = 0; ///< The back end's clock, in Unix seconds.
};

/// Appends the record of `attack` to its target's inbox, which keeps the newest `TicketRules::inboxMost`, and gives the
/// number of records the inbox then holds. Checks nothing of the attack itself. Only inside a transaction of the store.
int64_t Append(CloudStore& store, const Attack& attack);
/// Now and then a stand-in raids a player who is about and past the first casino: by the back end's clock, at most
/// once in RaidPeriodSeconds for each player. Does nothing while stand-ins are off. Any process may run it; each raid
/// happens once. Gives the back end's second at which the clock alone may bring the next raid (INT64_MAX when only a
/// write can).
constexpr int64_t RaidPeriodSeconds = 4 * 3600;
int64_t RaidAsStandIns(CloudStore& store, int64_t now);
/// The records of a player's inbox; empty for none. Throws for an inbox that does not read as an array of objects.
Engine::Json::Array Inbox(CloudStore& store, const std::string& playerId);
} // namespace AttackFunctions

} // namespace Services
