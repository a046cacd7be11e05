// The kinds of queue entry that also pay: the tiers of timed events, and leaderboard placements.

#include "game/hub/popups/popup_systems_manager.h"

#include "game/account/awards.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/board/game_board.h"
#include "game/events/event_image_databases.h"
#include "game/events/event_manager.h"
#include "game/events/event_save_data.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_names.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/metrics_collector.h"
#include "game/social/mailbox.h"
#include "game/startup/lifetime_scopes.h"

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

using Manager = GameManagerVavuzZevod3;

constexpr int MilestonePriority = 100;
constexpr int AwardResultsPriority = 50;
/// The last placement prize paid, as records of earlier versions note it.
constexpr std::string_view PaidPlacementMailKey = "LeaderboardRollover_paid_mail";

struct ReachedAwards {
    AwardSet milestones;
    AwardSet regular;
};

/// The awards of the tiers that an event has reached since its progress was last consumed, noted as paid: a tier that
/// the account paid already, also in another place that played the same run, pays nothing.
ReachedAwards NoteNewlyReachedAwards(const std::string& eventTypeId) {
    ReachedAwards reached;
    for (const EventManager::Entry& entry : EventManager::Instance().GetAllEventSchedules()) {
        if (entry.schedule->GetMetricsEventTypeID() != eventTypeId)
            continue;
        for (const std::shared_ptr<TieredAward>& tier :
             EventScheduleExtensions::NoteReachedTiersPaid(*entry.schedule).unpaid)
            (tier->isMilestone ? reached.milestones : reached.regular).AddAwards(tier->Award);
    }
    return reached;
}

template <class Database>
void TakePictures(AwardResult& result, const std::string& imageKey) {
    if (const auto images = Database::Exists() ? Database::Instance()->TryFind(imageKey) : nullptr) {
        result.StickerImage = images->StickerImage;
        result.BannerImage = images->BannerImage;
        result.ThemeColor = images->BackgroundColor.WithAlpha(1);
    }
}

/// Gives an event's result the heading, line and pictures that its row shows when the event set none.
void FillPresentation(AwardResult& result) {
    if (result.Title.empty())
        result.Title = "Event Rewards";
    if (result.Message.empty())
        result.Message = "Congratulations! You've earned these rewards from your event progress!";
    if (!result.StickerImage)
        TakePictures<SlotsCollectEventImageDatabase>(result, result.key);
}

/// An event's result as it is shown after a milestone's popup: with its regular awards only.
std::shared_ptr<AwardResult> RegularPartOf(const AwardResult& whole, const AwardSet& regular) {
    auto result = std::make_shared<AwardResult>(whole);
    result->Awards = regular.Collapse();
    FillPresentation(*result);
    return result;
}

void Celebrate() {
    Manager::Instance()->spawnConfetti.Invoke(1, 0.02f);
}

void ShowAwardResults(std::shared_ptr<GroupedAwardResult> results) {
    PersistentData::Instance().Set(GroupedAwardResult::LastAwardResultsKey, std::move(results));
    PrefabStateMachineManager::Instance().SendMenuEvent(PopupNames::AwardResults, "EventRewards");
}

/// Other features' weekly mail shares the source with a leaderboard's placement.
bool IsPlacement(const MailMessage& message) {
    return message.Id.ends_with("_leaderboard_rollover");
}

/// An event's prize pays once for the account, however many places post its mail: its key is the message's id, which
/// a leaderboard's placement makes of the event and its week.
std::string OnceKeyOf(const MailMessage& message) {
    return Format("event-prize:{0}", message.Id);
}

/// Whether the account was paid all that a message holds: what it holds of its own, under its key, and each once
/// prize, under the prize's own. Another place's mail of the same id may have held fewer prizes.
bool WasPaid(const PlayerAccountData& account, const MailMessage& message) {
    const bool holdsNothingOfItsOwn = message.Rewards.Count() == 0 && !message.OncePrizes.empty();
    return (holdsNothingOfItsOwn || account.WasPaidOnce(OnceKeyOf(message))) &&
           std::ranges::all_of(message.OncePrizes,
                               [&](const MailMessage::OncePrize& prize) { return account.WasPaidOnce(prize.OnceKey); });
}

/// The event mail that waits to be paid. A message that this account has paid already leaves the box: another place,
/// or a game that died before the box learnt it, paid and saved it with its coins.
std::vector<std::shared_ptr<MailMessage>> EventMail() {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    std::vector<std::shared_ptr<MailMessage>> unpaid;
    for (std::shared_ptr<MailMessage>& message : MailboxManager::GetMessagesBySource(MailboxSourceEnum::Event)) {
        const bool paidBefore = IsPlacement(*message) && account.TryGetString(PaidPlacementMailKey, "") == message->Id;
        if (paidBefore || WasPaid(account, *message))
            MailboxLocalData::Instance().RemoveMessage(message);
        else
            unpaid.push_back(std::move(message));
    }
    return unpaid;
}

} // namespace

bool PopupSystemsManager::QueueEventAwardsPopup(bool onlyCheckRewards) {
    const auto board = Manager::Instance()->Board();
    if ((board && board->minigameQueueCount > 0) || IsProgressAnimationBlockingPopups)
        return false;
    if (onlyCheckRewards)
        return EventManager::Instance().HasPendingAutoAwards();
    if (isProcessingEventAwards)
        return false;
    const std::shared_ptr<GroupedAwardResult> pending = EventManager::Instance().GetAllPendingAutoAwards();
    // An event whose awards cannot all be paid keeps its points, as its panel's claim does: they go only with a
    // payment.
    if (pending)
        std::erase_if(pending->Results, [](const std::shared_ptr<AwardResult>& result) {
            const auto unpaid =
                std::ranges::find_if(result->Awards.Awards, [](const auto& award) { return !award->CanGrant(); });
            if (unpaid != result->Awards.Awards.end())
                Log::Warning("The rewards of {0} wait: {1} cannot be paid", result->key, (*unpaid)->ToShortString());
            return unpaid != result->Awards.Awards.end();
        });
    if (!pending || pending->Results.empty())
        return false;

    isProcessingEventAwards = true;
    Finally done([this] { isProcessingEventAwards = false; });
    Celebrate();

    AwardSet milestones, regular;
    std::vector<std::shared_ptr<AwardResult>> regularResults;
    for (const std::shared_ptr<AwardResult>& result : pending->Results) {
        GlobalEvents::Instance().onUIEvent.Invoke(
            {"EventClaimProgress", result->key, ToString(result->Progress), ToString(result->HighestTierIndex)});
        result->Awards = result->Awards.Collapse();
        const ReachedAwards reached = NoteNewlyReachedAwards(result->key);
        milestones.AddAwards(reached.milestones);
        regular.AddAwards(reached.regular);
        if (reached.regular.Count() > 0)
            regularResults.push_back(RegularPartOf(*result, reached.regular));
    }

    // Everything is paid as it is consumed, so that nothing is lost if the game ends before the popups are seen.
    EventManager::Instance().ConsumeAllPendingProgress(*pending);
    const std::string batchId = MetricsCollector::CreateMetricsBatchID();
    for (const AwardSet* awards : {&milestones, &regular}) {
        for (const std::shared_ptr<Award>& award : awards->Awards)
            award->Grant("EventAutoCollect", "Claim", batchId);
    }

    PopupQueueItem resultsPopup{
        .popupName = PopupNames::AwardResults, .header = "EventRewards", .priority = AwardResultsPriority};
    if (milestones.Count() == 0) {
        for (const std::shared_ptr<AwardResult>& result : pending->Results)
            FillPresentation(*result);
        resultsPopup.onShowAction = [pending] { ShowAwardResults(pending); };
        AddPopup(std::move(resultsPopup));
        return true;
    }

    AddPopup({.popupName = "EvergreenEventMilestonePopup",
              .header = "MilestoneRewards",
              .priority = MilestonePriority,
              .onShowAction = [this] {
                  isMilestonePopupCurrentlyActive = true;
                  PrefabStateMachineManager::Instance().SendMenuEvent("EvergreenEventMilestonePopup",
                                                                      "MilestoneRewards");
              }});
    if (!regularResults.empty() && !pendingRegularGroupedResult) {
        pendingRegularGroupedResult = std::make_shared<GroupedAwardResult>();
        resultsPopup.onShowAction = [this] { ShowRegularRewardsPopup(); };
        AddPopup(std::move(resultsPopup));
    }
    if (pendingRegularGroupedResult)
        AppendAll(pendingRegularGroupedResult->Results, regularResults);
    return true;
}

void PopupSystemsManager::ShowRegularRewardsPopup() {
    if (!pendingRegularGroupedResult)
        return;
    Celebrate();
    ShowAwardResults(std::exchange(pendingRegularGroupedResult, nullptr));
}

bool PopupSystemsManager::QueueMailboxRewardPopup() {
    constexpr const char* PopupName = "LeaderboardRolloverMailboxPopup";
    if (isPayingRolloverMail || IsQueued(PopupName) || !Manager::Instance()->ShouldButtonsBeInteractive())
        return false;
    const auto messages = EventMail();
    if (messages.empty())
        return false;
    Celebrate();
    AddPopup({.popupName = PopupName,
              .header = messages.front()->Subject,
              .description = messages.front()->Content,
              .priority = LEADERBOARD_ROLLOVER_PRIORITY,
              .onShowAction = [this] { ShowLeaderboardRolloverPopup(); }});
    return true;
}

Task<> PopupSystemsManager::ShowLeaderboardRolloverPopup() {
    if (std::exchange(isPayingRolloverMail, true))
        co_return;
    Finally done([this] { isPayingRolloverMail = false; });

    const std::string batchId = MetricsCollector::CreateMetricsBatchID();
    const auto result = std::make_shared<AwardResult>();
    bool paidPlacement = false;
    PlayerAccountData& account = PlayerAccountData::Instance();
    for (const std::shared_ptr<MailMessage>& message : EventMail()) {
        // Only a leaderboard placement opens the results.
        const bool placement = IsPlacement(*message);
        // Each key in the frame that starts its payment, so that no save holds the one without the other. A once
        // prize goes under its own key: one that the account paid already, by other means or in another place, pays
        // nothing here, and one that another place pays too is paid once by the merge of their records.
        AwardSet awards;
        const bool paysItsOwn = account.NotePaidOnce(OnceKeyOf(*message), message->Rewards.CurrenciesPaid());
        if (paysItsOwn)
            awards.AddAwards(message->Rewards);
        for (const MailMessage::OncePrize& prize : message->OncePrizes) {
            if (account.NotePaidOnce(prize.OnceKey, prize.Awards.CurrenciesPaid()))
                awards.AddAwards(prize.Awards);
        }
        if (awards.Count() == 0 && !(paysItsOwn && message->OncePrizes.empty())) {
            MailboxLocalData::Instance().RemoveMessage(message);
            continue;
        }
        paidPlacement = paidPlacement || placement;
        result->Awards.AddAwards(awards);
        result->Title = message->Subject;
        result->Message = message->Content;
        TakePictures<CompetitiveEventImageDatabase>(*result, message->DataKey);
        // First, so that a credit that fails halfway cannot have the others paid again. A placement leaves the box
        // only once its coins and its paid mark are saved: the reset that posted it is stored already and posts no
        // other, so a mail gone before the save would lose the prize to a kill.
        if (!placement)
            MailboxLocalData::Instance().RemoveMessage(message);
        for (const std::shared_ptr<Award>& award : awards.Awards) {
            // A currency's credit names the mail, as a claim from the mailbox does.
            if (award->IsCurrency())
                co_await account.AddToWallet(award->Currency, award->Amount, "LeaderboardRollover", message->Content,
                                             batchId, false, {{"MessageId", message->Id}});
            else
                co_await award->Grant("LeaderboardRollover", message->Content, batchId);
        }
        if (!placement)
            continue;
        if (GLifetimeScope::Instance)
            co_await GLifetimeScope::Resolve<SaveMonitor>().AwaitableSave();
        MailboxLocalData::Instance().RemoveMessage(message);
    }
    // The results popup reads a group of results.
    auto group = std::make_shared<GroupedAwardResult>();
    group->Results.push_back(result);
    PersistentData::Instance().Set(GroupedAwardResult::LastAwardResultsKey, group);
    if (paidPlacement)
        PrefabStateMachineManager::Instance().SendMenuEvent("PopupLeaderboardRollover", "LeaderboardRollover");
}
