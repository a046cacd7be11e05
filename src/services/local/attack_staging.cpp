// The driver's and the tests' hold on the attacks between players.

#include "services/backend/attack_functions.h"
#include "services/local/cloud/cloud_link.h"
#include "services/local/staging.h"

namespace Services {
namespace {

using Access = Database::Access;

// Finds a player by id, by full name, or by the part of the name before '#'. For "Ann" the first
// four characters are compared with "Ann#", so "Ann#12" matches and "Anna#12" does not. If several
// match, the lowest number wins.
std::string PlayerCalled(Database& database, const std::string& name) {
    const auto player = database.QueryText("SELECT id FROM players WHERE id = ? OR name = ? OR "
                                           "substr(name, 1, length(?) + 1) = ? || '#' ORDER BY number LIMIT 1",
                                           {name, name, name, name});
    if (!player)
        throw std::invalid_argument("There is no player " + name);
    return *player;
}

} // namespace

std::string Staging::StageAttack(const std::string& attacker, const std::string& playerId, int64_t coinsStolen,
                                 const std::string& featureType, bool shieldUsed, int64_t secondsAgo) {
    if (featureType != "VaultHeist" && featureType != "RaidMinigame")
        throw std::invalid_argument("An attack comes by VaultHeist or RaidMinigame");
    std::string attackerId;
    // CallNow waits for the work to end, so the lambdas may capture locals by reference, and an
    // unknown player's exception reaches the caller of StageAttack.
    EmbeddedBackEnd("An attack by another player").CallNow([&](BackEndStores& stores, int64_t now) {
        CloudStore& store = stores.cloud;
        // Both players are looked up before Append is called, so an unknown target throws with no
        // attack appended.
        store.AsBackEnd(Access::Write, [&](Database& database) {
            attackerId = PlayerCalled(database, attacker);
            AttackFunctions::Append(store, {.attackerId = attackerId,
                                            .targetId = PlayerCalled(database, playerId),
                                            .featureType = featureType,
                                            .coinsStolen = coinsStolen,
                                            .shieldUsed = shieldUsed,
                                            .time = now - secondsAgo});
        });
    });
    return attackerId;
}

// Takes an id or a name, as PlayerCalled does. An unknown player throws; a player with an empty
// inbox gives an empty array.
Engine::Json Staging::AttacksOn(const std::string& playerId) {
    Engine::Json::Array records;
    EmbeddedBackEnd("Another player's attacks").CallNow([&](BackEndStores& stores, int64_t) {
        CloudStore& store = stores.cloud;
        store.AsBackEnd(Access::Read, [&](Database& database) {
            records = AttackFunctions::Inbox(store, PlayerCalled(database, playerId));
        });
    });
    return records;
}

} // namespace Services
