#include "playtest/ledger.h"

#include "game/account/player_account_data.h"
#include "game/cards/card_databases.h"
#include "game/casino/casino_data.h"
#include "game/core/game_events.h"
#include "game/events/adaptor_bounty_rewards_counter.h"
#include "game/events/event_manager.h"
#include "game/hub/game_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "playtest/arguments.h"

namespace Playtest {

using Tarv::BQY::CardCollectionElement;
using Tarv::BQY::CasinoDataElement;
using Tarv::BQY::GameEvents;

namespace {

/// What the ledger follows: the currencies that a grant or a loss may change. Experience starts anew at each level.
constexpr const char* Followed[] = {"Coins", "Moves", "Shields", "PlayerXP", "PlayerLevel"};

int64_t Balance(const std::string& currency) {
    return Tarv::PlayerAccountData::Instance().wallet.Get(currency);
}

std::string Field(const MetricsFieldsPassthrough& fields, std::string_view key) {
    for (const MetricsFieldsPassthrough::Field& field : fields.Fields) {
        if (field.Key == key)
            if (const std::string* text = std::get_if<std::string>(&field.Value))
                return *text;
    }
    return "";
}

/// The board's bounty bar, which pays its coins as a round's payout is paid; empty away from the board.
Ref<AdaptorBountyRewardsCounter> BountyCounter() {
    if (!GameManagerVavuzZevod3::Exists())
        return nullptr;
    return GameManagerVavuzZevod3::Instance()->GetRegisteredComponent<AdaptorBountyRewardsCounter>(
        "AdaptorBountyRewardsCounterRef");
}

bool IsNumber(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char letter) { return letter >= '0' && letter <= '9'; });
}

/// A reward that its credit names, and that may be paid once: a chapter's or an area's, an objective's prize or a
/// tier of objectives, a subscription's or the daily login's day, a minigame's win, whether its rewards popup or a win
/// popup shows it, a raid's or a heist's coins, a board objective card's coins, a spin of the wheel, the social
/// sign-in's reward, a referral tier or a survey.
/// Empty for every other change.
std::string RewardNamedBy(const GlobalEvents::CurrencyEvent& change) {
    const auto field = [&change](std::string_view key) { return Field(change.AdditionalFields, key); };
    if (change.Source == "FirstClear")
        return "chapter reward " + field("Chapter");
    if (const std::string area = field("Area"); !area.empty())
        return "area reward " + area;
    if (const std::string objective = field("Objective"); !objective.empty())
        return Format("objective {0} of {1} day {2} in the week of {3}", objective, field("Schedule"),
                      field("SubPeriod"), field("Week"));
    if (change.Action == "ProgressReward")
        return Format("objectives tier {0} of {1} in the week of {2}", field("Tier"), field("Schedule"), field("Week"));
    if (const std::string subscription = field("Subscription"); !subscription.empty())
        return Format("{0} day {1} after the claim of {2}", subscription, field("Day"), field("After"));
    if (const std::string plays = field("Plays"); !plays.empty())
        return Format("minigame {0} of {1} after play {2} and milestone {3}", field("Minigame"), field("EventStart"),
                      plays, field("Milestones"));
    // Rewards that one field of their credit names, each with what the key calls it.
    static constexpr std::pair<const char*, const char*> NamedBy[] = {
        {"Win", "win popup "},
        {"Raid", "raid "},
        {"Heist", "heist "},
        {"Card", "objective card "},
        {"Spin", "spin wheel spin "},
        {"SignIn", "sign-in reward "},
        {"Referral", "referral reward "},
    };
    for (const auto& [name, called] : NamedBy) {
        if (const std::string value = field(name); !value.empty())
            return called + value;
    }
    if (change.Source == "SurveyReward")
        return "survey " + change.Action;
    return "";
}

/// The start of the running event of this kind, which tells one week's tiers from another's.
std::string EventStartOf(const std::string& eventType) {
    if (!Tarv::EventManager::Exists())
        return "";
    for (const Tarv::EventManager::Entry& entry : Tarv::EventManager::Instance().GetAllEventSchedules()) {
        if (entry.schedule->GetMetricsEventTypeID() == eventType)
            return entry.schedule->GetMetricsEventStartDate();
    }
    return "";
}

} // namespace

Ledger::Ledger(std::map<std::string, std::string> granted) : granted(std::move(granted)) {
    for (const char* currency : Followed)
        expected[currency] = Balance(currency);
    GameEvents& events = GameEvents::Instance();
    events.onSlotSpinResultEvent.Add(
        this, [this](const GameEvents::SlotSpinResultEvent& spin) { AddRoundCoins(spin.CoinsAwarded); });
    VavuzScoreKeeper::onBonusStageCoins.Add(this, &Ledger::AddRoundCoins);
    FollowBounty();
    GlobalEvents::Instance().onCurrencyEvent.Add(this, [this](const GlobalEvents::CurrencyEvent& change) {
        FollowBounty(); // A board loaded anew brings its own bar, before any bounty on it can be paid.
        const bool isSpinCredit = change.CurrencyType == "Coins" && change.Action == "Zevod";
        if (!isSpinCredit && change.Amount > 0)
            ++grants;
        const std::string& source = change.Source;
        const std::string& batch = change.BatchId;
        if (source == "LevelUp" && change.Action == "PlayerLevel") {
            Once(Format("player level {0}", change.CurrentBalance), batch);
            expected["PlayerXP"] = 0;
        } else if (IsNumber(source) && change.Action.starts_with("LevelUp")) {
            Once("level-up reward " + source, batch);
        } else if (source.starts_with("BuildingUpgrade_")) {
            Once(source, batch);
        } else if (const std::string mail = Field(change.AdditionalFields, "MessageId"); !mail.empty()) {
            // Claimed from the mailbox, or paid with the results of a leaderboard's week: either way, once.
            Once("mail " + mail, batch);
        } else if (source == "CardCollection") {
            // One credit pays for every collection whose completion was presented before it.
            for (const std::string& collection :
                 Split(Field(change.AdditionalFields, "Collections"), ",", EmptyParts::Remove))
                Once("collection reward " + collection, batch);
        } else if (const std::string gift = Field(change.AdditionalFields, "GiftId"); !gift.empty()) {
            Once("gift " + gift, batch);
        } else if (source == "SocialAttack") {
            for (const std::string& attack : Split(Field(change.AdditionalFields, "Attacks"), ",", EmptyParts::Remove))
                Once("attack " + attack, batch);
        } else if (const std::string progression = Field(change.AdditionalFields, "Progression");
                   !progression.empty()) {
            // A claim of progression tiers names each of them; a store chain credits each award of its tiers apart,
            // in one batch.
            const std::string cycle = Field(change.AdditionalFields, "Cycle");
            for (const std::string& tier : Split(Field(change.AdditionalFields, "Tiers"), ",", EmptyParts::Remove))
                Once(Format("{0} tier {1} of cycle {2} {3}", progression, tier, cycle, change.CurrencyType), batch);
        } else if (const std::string reward = RewardNamedBy(change); !reward.empty()) {
            // Each currency is credited once, in its own announcement, whatever batch the reward carries.
            Once(reward + " " + change.CurrencyType, "");
        }
        if (expected.contains(change.CurrencyType) && !isSpinCredit)
            Expect(change.CurrencyType, change.Amount);
    });
    events.onBuildingUpgrade.Add(this, [this](const CasinoDataElement& casino, int building, int level) {
        Once(Format("building {0}/{1} level {2}", casino.CasinoIndex, building, level), "");
    });
    // An event's claim announces the highest tier that it pays; no later claim in the same week reaches it again.
    GlobalEvents::Instance().onUIEvent.Add(this, [this](const GlobalEvents::UIEvent& event) {
        if (event.Menu == "EventClaimProgress")
            Once(Format("event {0} of {1} tier {2}", event.Source, EventStartOf(event.Source), event.Data), "");
    });
    events.onCasinoUnlocked.Add(this, [this](int casino) { Once(Format("casino {0} unlocked", casino), ""); });
    events.onCardCollectionCompleted.Add(this, [this](CardCollectionElement& collection) {
        Once(Format("collection {0} {1}", collection.CasinoIndex, collection.CurrentSeasonId()), "");
    });
    GlobalEvents::Instance().onPurchaseGranted.Add(
        this, [this](const Tarv::AwardSet&, const std::string& sku, const std::string& batch) {
            Once(Format("purchase {0} {1}", sku, batch), "");
        });
}

void Ledger::AddRoundCoins(int coins) {
    // Free spins pay nothing round by round: their final popup credits what they won, times the bet.
    if (!VavuzScoreKeeper::Exists() || !VavuzScoreKeeper::Instance()->freeSpinsRunning)
        Expect("Coins", coins);
}

void Ledger::FollowBounty() {
    const Ref<AdaptorBountyRewardsCounter> counter = BountyCounter();
    if (!counter || counter == followedBounty)
        return;
    followedBounty = counter;
    // Its credit is announced as a payout's is, so the amount is taken from the bar, as a spin's is from its result.
    counter->OnBountyRewardsAwarded.Add(this, [this](int coins) {
        ++grants;
        AddRoundCoins(coins);
    });
}

void Ledger::Expect(const std::string& currency, int64_t amount) {
    expected[currency] += amount;
    if (onExpected)
        onExpected(expected);
}

void Ledger::Once(const std::string& key, const std::string& batch) {
    const auto [earlier, isNew] = granted.try_emplace(key, batch);
    if (isNew) {
        if (onGranted)
            onGranted(key, batch);
    } else if (batch.empty() || earlier->second != batch) {
        repeats.push_back(key);
    }
}

void Ledger::Check() const {
    if (!repeats.empty())
        throw Failure(Format("Paid twice: {0}", Join(", ", repeats)));
    for (const auto& [currency, amount] : expected) {
        if (Balance(currency) != amount)
            throw Failure(Format("The wallet holds {0} {1}, and should hold {2}", Balance(currency), currency, amount));
    }
}

} // namespace Playtest
