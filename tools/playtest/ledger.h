#pragma once

#include "engine/base/object.h"

#include <map>
#include <string>

namespace Playtest {

/// Works out what the wallet should hold from what the game announces: bets, payouts and every other grant. A spin's
/// coins are taken from its result, not from the credit, so one that is lost or paid twice on its way shows.
class Ledger : public Engine::Object {
public:
    Ledger();

    /// Throws Failure if the wallet differs. Call it when nothing is in flight.
    void Check() const;

private:
    void AddRoundCoins(int coins);

    std::map<std::string, int64_t> expected;
};

} // namespace Playtest
