#pragma once

#include "engine/async/task.h"
#include "engine/data/fields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velvorn::Game::Common {

/// The other player that a decided heist or a finished raid was played against, whose loss its attack reports.
struct KeptOpponent {
    FIELDS(id, name, type, shieldUsed)

    std::string id;
    std::string name;
    int type = 0; ///< An `AttackTargetType`.
    bool shieldUsed = false;
};

/// The vault heist or raid that a match opened, kept in the account from the frame it is queued, so that it goes into
/// every save that holds the Moves its match spent, until the frame that pays its last coins. A game that ends in
/// between finds it at its next start, which opens it again where nothing of it was decided yet, and otherwise pays
/// once what it still had to pay.
struct KeptMinigame {
    static constexpr const char* Key = "minigame-waiting";
    static constexpr const char* Heist = "AttackMinigame";
    static constexpr const char* Raid = "RaidMinigame";

    FIELDS(kind, bet, popupCoins, heistCoins, tutorialStep, picksLeft, rewards, picked, payout, target, ticket,
           ticketExpiresAt)

    std::string kind;
    /// The bet that multiplies what it pays: the bet of the match that opened it.
    int bet = 1;

    // A heist whose bag is opened: what its win popup and the heist itself still pay, and its guide's next step.
    std::optional<int64_t> popupCoins, heistCoins;
    int tutorialStep = -1;

    // A raid from its first pick: the picks left, the rewards still hidden, and what the picks have won so far.
    int picksLeft = -1;
    std::vector<int> rewards;
    int64_t picked = 0;
    /// Once the last pick is made: what the raid pays, the bet included.
    std::optional<int64_t> payout;
    /// Set with a heist's opened bag or a raid's last pick, when the opponent is another player: the start that pays
    /// what the round still owed reports the attack as the end of the round does, on the ticket that the round
    /// opened, which the back end spends once.
    std::optional<KeptOpponent> target;
    /// The serial of that ticket, which each report of the round names: one that a kill before the save that forgets
    /// the round sends again is answered as done. None from a back end that numbers no tickets. It is saved as its
    /// answer comes, before any report can name it, and a round opened again plays on it while it is good.
    std::optional<int64_t> ticket;
    /// The second (Unix, on the game's trusted clock) at which that ticket ends; none where the back end did not say.
    std::optional<int64_t> ticketExpiresAt;

    bool IsHeist() const { return kind == Heist; }
    bool IsRaid() const { return kind == Raid; }
    /// Whether a start opens it again, rather than pay it: a heist until its bag is opened, a raid until its last pick.
    bool OpensAgain() const { return IsHeist() ? !heistCoins : !payout; }

    /// The one kept, if any. One whose text does not read is dropped, with a warning.
    static std::optional<KeptMinigame> Find();
    /// A minigame queued now by a match: kept with the bet of that match, unless it is the one kept, opened again.
    static void Keep(const std::string& kind, int bet);
    void Store() const;
    static void Forget();

    /// The other player that the round on show is played against, if it is one.
    static std::optional<KeptOpponent> OpponentNow(bool shieldUsed);

    /// A heist's win popup has paid its coins.
    static void PopupPaid();

    /// Asks the back end for the ticket of the round of `kind` that opens now, at `bet`, keeps its serial with the
    /// round and saves the account at once, so that a kill at any moment after the answer finds the round with it. A
    /// round opened again that kept a ticket good for a while yet plays on it: it may have been reported already.
    /// Never fails.
    static Engine::Task<> OpenTicket(std::string kind, int bet);
    /// The serial of the ticket of the kept round of `kind`, if any, once the ticket asked for as the round opened is
    /// kept: a report names it only when a kill cannot lose it.
    static Engine::Task<std::optional<int64_t>> TicketOf(std::string kind);

    /// At the board's first rest after the game starts: pays what a decided heist or a finished raid still owed, in
    /// one frame with the end of the key, then reports its attack on another player, and returns nothing; or returns
    /// the kind of one to open again.
    static std::optional<std::string> SettleAtStart();
};

} // namespace Velvorn::Game::Common
