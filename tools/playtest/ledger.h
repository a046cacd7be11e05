#pragma once

#include "engine/base/object.h"
#include "engine/base/ref.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class AdaptorBountyRewardsCounter;

namespace Playtest {

/// Works out what the wallet should hold from what the game announces: bets, payouts and every other grant. A spin's
/// coins are taken from its result, not from the credit, so one that is lost or paid twice on its way shows.
///
/// A grant that may come only once, as a building's level, a level-up, a mail, an attack's loss, a collection, a
/// chapter's or an area's reward, an objective's prize, a day of a subscription or of the daily login, a tier of a
/// progression (the daily login's milestones, a subscription's tiers, a store chain's) in its cycle, an event's tier,
/// a minigame's win, a raid's or a heist's coins, a board objective card's coins or a one-off credit (a spin of the
/// wheel, the social sign-in's reward, a referral tier, a survey), is known by a key taken from its announcement.
/// Credits of one grant share its batch; the same key again in another batch is that grant paid twice. A reward whose
/// announcement names it comes once for each currency, in whatever batch.
class Ledger : public Engine::Object {
public:
    /// `granted` are the keys of grants paid before, as an earlier ledger of this account wrote them.
    explicit Ledger(std::map<std::string, std::string> granted = {});

    /// Throws Failure if the wallet differs, or a grant was paid twice. Call it when nothing is in flight.
    void Check() const;
    const std::map<std::string, int64_t>& Expected() const { return expected; }
    /// Every key, with the batch that paid it.
    const std::map<std::string, std::string>& Granted() const { return granted; }
    /// How many grants, of any kind, were announced.
    int GrantCount() const { return grants; }

    /// Called with the expected balances after each change, as soon as it is announced.
    std::function<void(const std::map<std::string, int64_t>&)> onExpected;
    /// Called with the key and batch of each grant that may come once, when it first comes.
    std::function<void(const std::string&, const std::string&)> onGranted;

private:
    void Expect(const std::string& currency, int64_t amount);
    void AddRoundCoins(int coins);
    /// Listens to the bounty bar of the board on show, once for each bar.
    void FollowBounty();
    void Once(const std::string& key, const std::string& batch);

    std::map<std::string, int64_t> expected;
    std::map<std::string, std::string> granted;
    std::vector<std::string> repeats;
    Engine::Ref<AdaptorBountyRewardsCounter> followedBounty;
    int grants = 0;
};

} // namespace Playtest
