// The area tower's console lines, which testers read: summaries, the report at each showing, and the editor actions
// that stage the first unlock.

#include "engine/render/image.h"
#include "engine/text/label.h"
#include "engine/ui/scroll_view.h"
#include "game/account/player_account_data.h"
#include "game/casino/casino_database.h"
#include "game/levels/adaptor_gameboard_level_wrapper.h"
#include "game/levels/adaptor_list_gameboard_level_source.h"
#include "game/levels/casino_testing_helper.h"

namespace Tarv::BQY {

using Source = AdaptorListGameboardLevelSource;

namespace {

// Takes a string rather than a char because the box-drawing pieces passed in take several bytes
// each in UTF-8. The result is always 59 repeats, so every divider in the report has the same
// length.
std::string Rule(std::string_view piece) {
    std::string rule;
    for (int count = 0; count < 59; ++count)
        rule += piece;
    return rule;
}

/// Writes both saved indices of the first unlock and runs `more`, then the summary; on a failure, `failure` and why.
void StageFirstUnlock(const char* summary, const char* failure, const std::function<void()>& more) {
    try {
        PlayerAccountData& account = PlayerAccountData::Instance();
        // The two indices are left one area apart, 0 saved and 1 unlocked. That is the gap
        // WriteShowingSummary tests for when it decides whether the first unlock is suppressed.
        account.SetInt(Source::SavedFarthestIndexKey, 0);
        account.SetInt("FarthestUnlockedCasinoIndex", 1);
        // Runs before the summary line, so if `more` throws, the log holds the failure text and
        // not a summary of a stage that was never finished.
        more();
        Source::SummaryLog(summary);
    } catch (const std::exception& error) {
        Source::SummaryLog(failure + std::string(error.what()));
    }
}

} // namespace

// Swallows any exception from the logger so that a diagnostic line cannot break off a showing or a
// reveal. The argument is built by the caller, outside this try, so an exception thrown while
// formatting it still reaches the caller.
void Source::SummaryLog(const std::string& details) {
    try {
        Log::Info("🎯AdaptorListGameboardLevelSource.SUMMARY | {0}", details);
    } catch (const std::exception&) {
    }
}

// Accepts a null card, logged as 'null', and a card without a locked view, logged as not active.
// `areaIdx` counts from zero and the label from one, so area index 2 reads 'Area 3'.
void Source::DebugLogWrapper(const std::string& tag, int areaIdx, const Ref<Card>& card, int uiIndex) const {
    Log::Info(
        "🎯 WRAPPER DEBUG | {0} | areaIdx={1} | uiIndex={2} | wrapper='{3}' | lockedActive={4} | label='Area {5}' "
        "| casino='{6}'",
        tag, areaIdx, uiIndex, card ? card->sceneObject->name : "null",
        card && card->lockedView() && card->lockedView()->IsActive(), areaIdx + 1,
        GetAreaNameByZeroBasedIndex(areaIdx));
}

// Describes the showing without steering it. Apart from `initialIndex`, the values are worked out
// here again and not handed over by Show, so a change to the branches in Show has to be repeated
// here or the line will tell testers something else. Numeric mode has no areas to compare and
// returns after one short line.
void Source::WriteShowingSummary(int initialIndex) const {
    if (!populateFromCasinoDatabase) {
        SummaryLog(Format("OnEnable | mode=numeric | savedLevel={0} | initialIndex={1} | scrollDuration={2:F2}",
                          GetCurrentSavedGameboardLevel(), initialIndex, ScrollDuration));
        return;
    }
    const int current = GetFarthestUnlockedAreaZeroBasedIndex();
    // Uses the same default as SavedFarthestIndex: with nothing saved, the player counts as having
    // seen the area before the current one. With current 3 that gives 2, and with current 0 the
    // max keeps it at 0.
    const int saved = PlayerAccountData::Instance().TryGetInt(SavedFarthestIndexKey, std::max(0, current - 1));
    // Only the exact step from 0 to 1 can be suppressed, and only while the override flag is off.
    const bool suppressed = saved == 0 && current == 1 && !disableNeonToDragonSuppression;
    const bool completed = CasinoTestingHelper::IsCasinoFullyCompleted(saved);
    const bool willScroll = !suppressed && saved < current && completed;
    // Suppression is tested first, so it hides the other reasons. With saved 1 and current 2, a
    // completed casino 1 gives 'advancement' and an unfinished one gives 'casino-not-completed'.
    const std::string reason = suppressed  ? "neonToDragon-suppressed"
                               : completed ? (saved < current ? "advancement" : "no-advance")
                                           : "casino-not-completed";
    // Equality has to come first: with saved 1 and current 1 the result is 'immediateSnapSaved',
    // although the next condition could match too.
    const std::string action = current == saved                                  ? "immediateSnapSaved"
                               : current == 1 && !disableNeonToDragonSuppression ? "immediateSnapDragon"
                               : willScroll                                      ? "delayedScroll"
                                                                                 : "noAdvance";
    SummaryLog(Format("OnEnable | mode=areas | savedIndex={0} | currentIndex={1} | initialIndex={2} | "
                      "disableSuppress={3} | casinoCompleted={4} | progress={5} | willScroll={6} | reason={7} | "
                      "action={8} | scrollDuration={9:F2}",
                      saved, current, initialIndex, disableNeonToDragonSuppression, completed,
                      CasinoTestingHelper::GetCasinoCompletionProgress(saved), willScroll, reason, action,
                      ScrollDuration));
    LogComprehensiveGameboardSummary("OnEnable", initialIndex, saved);
}

// Builds the whole report in one string and logs it with a single call, so other log lines cannot
// land in the middle of it. If building it throws, an error line is logged in its place.
// `targetIndex` and `savedIndex` are zero-based area indices, and a negative `savedIndex` leaves
// its line out.
void Source::LogComprehensiveGameboardSummary(const std::string& context, int targetIndex, int savedIndex) const {
    try {
        std::string report = "🎯🎰 COMPREHENSIVE GAMEBOARD SUMMARY [" + context + "] 🎰🎯\n" + Rule("═") + "\n";
        report += "📊 CASINO PROGRESS & UI CONTROLS:\n";
        // Without a database the order is empty, so both loops below run zero times and never
        // reach CasinoDatabase::Instance().
        const std::vector<std::string> order =
            CasinoDatabase::Exists() ? CasinoDatabase::Instance()->CasinoOrder() : std::vector<std::string>{};
        int listed = 0;
        // `listed` counts only casinos that were found, so an id with no data uses up none of the
        // ten places. `index` still advances past it, which keeps the area numbers true to the
        // casino order.
        for (int index = 0; index < Count(order) && listed < 10; ++index) {
            const auto casino = CasinoDatabase::Instance()->TryFind<CasinoDataElement>(order.at(index));
            if (!casino)
                continue;
            ++listed;
            const std::string progress = GetCasinoAreaProgressText(order.at(index), casino->casinoName);
            int completed = 0, total = 0;
            // A total of zero never counts as complete, nor does text that cannot be parsed. 5 of
            // 5 is complete, 4 of 5 is not.
            const bool complete = TryParseProgress(progress, completed, total) && total > 0 && total <= completed;
            // Locked wins over complete, so a locked casino is never shown as finished whatever
            // its progress text says.
            const std::string state = !casino->IsUnlocked() ? "🔒LOCKED" : complete ? "✅COMPLETE" : "🎮INCOMPLETE";
            const int position = MapAreaIndexToAdaptorIndex(index);
            const Ref<Card> card = FindWrapperForArea(index);
            const std::string cardText =
                card ? Format(" [UI:{0} Wrapper:'{1}' LockActive:{2}]", position, card->sceneObject->name,
                              card->lockedView() && card->lockedView()->IsActive())
                     : Format(" [UI:{0} Wrapper:NULL]", position);
            // The marker compares zero-based indices, while the printed area number is one higher.
            // The padded widths keep the name and progress columns aligned.
            report += Format("{0}Area {1}: {2,-20} | {3,-5} | {4}{5}\n", index == targetIndex ? "👉 " : "   ",
                             index + 1, casino->casinoName, progress, state, cardText);
        }
        report += Rule("─") + "\n🎛️ UI WRAPPER MAPPING:\n";
        // Has its own try so that a failure in the mapping costs only this section; the snapping
        // and UI sections still follow.
        try {
            report += Format("   • Total UI Elements:         {0}\n", GetLastValidIndex() + 1);
            report += Format("   • Backfilled Entries:        {0}\n", backfilledEntriesCount);
            report += Format("   • Skip First X:              {0}\n", skipFirstX);
            report += Format("   • Reverse Order:             {0}\n", reverseOrder);
            report += "   • Area→UI Index Mapping:\n";
            // These area numbers are printed zero-based, unlike those in the progress list above:
            // the first casino is 'Area 0' here and 'Area 1' there.
            for (int index = 0; index < std::min<int>(5, Count(order)); ++index) {
                const Ref<Card> card = FindWrapperForArea(index);
                report += Format("     Area {0} → UI {1} → '{2}'\n", index, MapAreaIndexToAdaptorIndex(index),
                                 card ? card->sceneObject->name : "NULL");
            }
        } catch (const std::exception& error) {
            report += std::string("   • Error getting mapping: ") + error.what() + "\n";
        }
        const auto named = [this](int index) { return Format("{0} ({1})", index, GetAreaNameByZeroBasedIndex(index)); };
        report += Rule("─") + "\n🧭 SNAPPING LOGIC:\n";
        report += "   • Farthest Unlocked Area:    " + named(GetFarthestUnlockedAreaZeroBasedIndex()) + "\n";
        report += "   • Earliest Incomplete Area:  " + named(GetEarliestIncompleteAreaZeroBasedIndex()) + "\n";
        report += "   • Target Snap Index:         " + named(targetIndex) + "\n";
        if (savedIndex >= 0)
            report += "   • Saved Index:               " + named(savedIndex) + "\n";
        report += Rule("─") + "\n🖥️ UI STATE:\n";
        report += "   • Scroll Position: " +
                  (scrollRect ? Format("{0:F3}", scrollRect->VerticalNormalizedPosition()) : std::string("N/A")) + "\n";
        report += Format("   • Centering Method: {0}\n   • Snap To Current Level: {1}\n   • Did Initial Snap: {2}\n"
                         "   • Populate From Casino Database: {3}\n",
                         centeringMethod, snapToCurrentLevel, didInitialSnap, populateFromCasinoDatabase);
        if (progressImage)
            report += Format("   • Progress Fill: {0:F3} Scale: {1}\n", progressImage->fillAmount,
                             progressImage->transform->LocalScale().x);
        report += Rule("═");
        Log::Info("{0}", report);
    } catch (const std::exception& error) {
        Log::Error("🎯 Error creating comprehensive summary: {0}", error.what());
    }
}

// Leaves the suppression flag as it is, so the next showing follows whichever setting was already
// in force. The two actions below set the flag as well.
void Source::ContextMenu_ResetNeonToDragonSavedIndex() {
    StageFirstUnlock(
        "ResetSavedIndex | GameboardLevels_SavedFarthestUnlockedCasinoIndex=0 | FarthestUnlockedCasinoIndex=1",
        "ResetSavedIndex | error=", [] {});
}

void Source::ContextMenu_PrepareNeonToDragon_WithScroll() {
    StageFirstUnlock(
        "PrepareScroll | GameboardLevels_SavedFarthestUnlockedCasinoIndex=0 | FarthestUnlockedCasinoIndex=1 | "
        "disableSuppress=true",
        "PrepareScroll | error=", [this] {
            // Both the field and the saved setting are written. OnDisable copies the field over
            // the setting, so changing the setting alone would be undone at the next hide. With
            // true, an earliest area of 1 takes the delayed scroll branch in Show when the saved
            // index is 0.
            disableNeonToDragonSuppression = true;
            PlayerAccountData::Instance().SetBool(DisableNeonToDragonSuppressionKey, true);
        });
}

void Source::ContextMenu_PrepareNeonToDragon_WithImmediateSnap() {
    StageFirstUnlock(
        "PrepareSnap | GameboardLevels_SavedFarthestUnlockedCasinoIndex=0 | FarthestUnlockedCasinoIndex=1 | "
        "disableSuppress=false",
        "PrepareSnap | error=", [this] {
            // With false, Show snaps straight to area 1 when that is the earliest incomplete area,
            // and no scroll is started.
            disableNeonToDragonSuppression = false;
            PlayerAccountData::Instance().SetBool(DisableNeonToDragonSuppressionKey, false);
        });
}

} // namespace Tarv::BQY
