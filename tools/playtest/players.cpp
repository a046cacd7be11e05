/*
 * Finds player ids in what the driver remembers or from the sign-in service.
 */
#include "playtest/players.h"

#include "playtest/driver.h"
#include "services/cloud/authentication.h"

namespace Playtest {

std::string PlayerNamed(const Driver& driver, const std::string& word) {
    // A word remembered as something other than a string stays as it is.
    if (const Engine::Json* kept = driver.remembered.Find(word); kept && kept->IsString())
        return kept->AsString();
    return word;
}

std::string SignedInPlayer() {
    const std::string player = Services::SignIn().PlayerId();
    if (player.empty())
        throw Failure("Nobody is signed in");
    return player;
}

} // namespace Playtest
