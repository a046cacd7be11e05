#pragma once

#include "engine/base/object.h"

#include <functional>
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
    const std::map<std::string, int64_t>& Expected() const { return expected; }

    /// Called with the expected balances after each change, as soon as it is announced.
    std::function<void(const std::map<std::string, int64_t>&)> onExpected;

private:
    void Expect(const std::string& currency, int64_t amount);
    void AddRoundCoins(int coins);

    std::map<std::string, int64_t> expected;
};

} // namespace Playtest
