// Staging and watching the attacks between players.

#include "playtest/driver.h"
#include "services/cloud/authentication.h"
#include "services/local/staging.h"

namespace Playtest {
namespace {

using namespace Engine;
namespace Staging = Services::Staging;

std::string PlayerNamed(Driver& driver, const std::string& word) {
    if (const Json* kept = driver.remembered.Find(word); kept && kept->IsString())
        return kept->AsString();
    return word;
}

std::string SignedInPlayer() {
    const std::string player = Services::SignIn().PlayerId();
    if (player.empty())
        throw Failure("Nobody is signed in");
    return player;
}

/// `stage attack Ann 1000 raid`, `stage attack Bo 5000 vault shield 120`: a player of the back end attacks the
/// signed-in player at once (or SECONDS ago), as its own "SocialAttackPlayer" would.
void StageAttack(Driver& driver, Arguments& arguments, Json& reply) {
    const std::string attacker = PlayerNamed(driver, arguments.Word());
    const int64_t coins = arguments.Integer();
    const std::string feature = arguments.Word();
    if (feature != "vault" && feature != "raid")
        throw Failure("Say vault or raid");
    bool shield = false;
    int64_t ago = 0;
    while (!arguments.IsEmpty()) {
        const std::string word = arguments.Word();
        if (word == "shield")
            shield = true;
        else
            ago = std::stoll(word);
    }
    reply["attackerId"] = Staging::StageAttack(attacker, SignedInPlayer(), coins,
                                               feature == "raid" ? "RaidMinigame" : "VaultHeist", shield, ago);
}
PLAYTEST_COMMAND("stage attack", "PLAYER COINS vault|raid [shield] [SECONDS-AGO]", StageAttack);

/// Any player's received attacks, oldest first.
void Attacks(Driver& driver, Arguments& arguments, Json& reply) {
    reply["attacks"] =
        Staging::AttacksOn(arguments.IsEmpty() ? SignedInPlayer() : PlayerNamed(driver, arguments.Word()));
}
PLAYTEST_COMMAND("attacks", "[PLAYER]", Attacks);

} // namespace
} // namespace Playtest
