// What the area tower does each time it is shown and hidden: the area it centres, the reveal of an area that has
// opened since the player last looked, and the finishing of a reveal that was cut short.

#include "engine/render/image.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/scroll_view.h"
#include "game/account/player_account_data.h"
#include "game/binding/adaptor_list.h"
#include "game/casino/casino_database.h"
#include "game/hub/game_manager.h"
#include "game/levels/adaptor_gameboard_level_wrapper.h"
#include "game/levels/adaptor_list_gameboard_level_source.h"
#include "game/levels/area_progress.h"

namespace Tarv::BQY {

using Source = AdaptorListGameboardLevelSource;
using Manager = GameManagerVavuzZevod3;
using Velvorn::Game::UI::AdaptorButtonGameboardLevelSource;
using Velvorn::Game::UI::CenteringMethod;

namespace {

PlayerAccountData& Account() {
    return PlayerAccountData::Instance();
}

// Gives 0 when there is no database, so callers that subtract one have to guard against a negative
// upper bound.
int CasinoCount() {
    return CasinoDatabase::Exists() ? Count(CasinoDatabase::Instance()->CasinoOrder()) : 0;
}

// Without a manager nothing counts as pending, which makes the scroll in
// CenterThenScrollIfNewerUnlocked run with zero duration.
bool RevealPending() {
    return Manager::Exists() && Manager::Instance()->AreaRewardRevealPending;
}

void ClearRevealPending() {
    if (Manager::Exists())
        Manager::Instance()->ClearAreaRewardRevealPending();
}

} // namespace

// A player with nothing saved is treated as having seen the area just before the earliest
// incomplete one. Earliest 3 gives 2, so one step is left to reveal, and earliest 0 gives 0, never
// -1.
int Source::SavedFarthestIndex(int earliestIncomplete) {
    return Account().TryGetInt(SavedFarthestIndexKey, std::max(0, earliestIncomplete - 1));
}

// --- Centring positions ---

float Source::CalculateVerticalLayoutScrollPosition(int targetIndex, int savedGameboardLevel) const {
    // The last valid index plus one is the number of cards. With fewer than two there is nothing
    // to move between, so 0 is returned.
    const int count = GetLastValidIndex() + 1;
    if (count < 2)
        return 0;
    // Aims at the middle of the card's equal share of the list. Index 2 of 5 gives 2.5 / 5 = 0.5,
    // from which `centeringAdjustment` is taken before clamping. `savedGameboardLevel` only
    // appears in the log.
    const float position = std::clamp(
        (static_cast<float>(targetIndex) + 0.5f) / static_cast<float>(count) - centeringAdjustment, 0.f, 1.f);
    Log::Info("🔧 IMPROVED VERTICAL CENTERING: index={0} level={1} cards={2} -> {3:F3}", targetIndex,
              savedGameboardLevel, count, position);
    return position;
}

// Spreads the indices evenly from 0 for the first card to 1 for the last, ignoring sizes and
// padding. Index 1 of 5 gives 1 / 4 = 0.25 before the adjustment. The early return for fewer than
// two cards also avoids dividing by zero.
float Source::CalculateFallbackScrollPosition(int targetIndex) const {
    const int count = GetLastValidIndex() + 1;
    if (count - 1 < 1)
        return 0;
    const float position =
        std::clamp(static_cast<float>(targetIndex) / static_cast<float>(count - 1) - centeringAdjustment, 0.f, 1.f);
    Log::Info("🔧 FALLBACK SCROLL: Using index-based calculation: {0:F3}", position);
    return position;
}

// Works from the measured sizes of the content and viewport, so the layout must be up to date when
// it is called; SnapTo flushes it first for that reason. If the view, its content or its viewport
// is missing, it falls back to the calculation by equal shares. `savedGameboardLevel` serves only
// the log and that fallback.
float Source::CalculatePreciseCentering(int targetIndex, int savedGameboardLevel) const {
    if (!scrollRect || !scrollRect->content || !scrollRect->Viewport())
        return CalculateVerticalLayoutScrollPosition(targetIndex, savedGameboardLevel);
    const int count = GetLastValidIndex() + 1;
    if (count <= 1)
        return 0;
    const float content = scrollRect->content->Size().y;
    const float viewport = scrollRect->Viewport()->Size().y;
    // Content that fits inside the viewport cannot scroll, and the division by this difference
    // further down needs it to be positive.
    if (content - viewport <= 0)
        return 0;
    const Ref<ColumnLayout> column = scrollRect->content->sceneObject->GetComponent<ColumnLayout>();
    if (!column) {
        Log::Warning("🎯 PRECISE CENTERING failed: the content has no column layout, falling back to simple method");
        return CalculateVerticalLayoutScrollPosition(targetIndex, savedGameboardLevel);
    }
    // The pitch is one card plus one gap. A column of n cards has only n - 1 gaps, so one spacing
    // is added before dividing. Five cards of 200 with spacing 10 and padding 20 at both ends make
    // a content height of 1080, and (10 + 1080 - 40) / 5 = 210.
    const float pitch =
        (column->spacing + content - column->padding.top - column->padding.bottom) / static_cast<float>(count);
    const float centre = pitch * 0.5f + (pitch * static_cast<float>(targetIndex) + column->padding.top);
    // Distance from the top of the content to the top of the viewport that puts `centre` in the
    // middle. With pitch 210, top padding 20 and index 2, the centre is 545; a viewport of 500
    // needs 295, and 295 / (1080 - 500) is about 0.51 before the adjustment. The clamp keeps the
    // first and last cards from asking for a position beyond the ends.
    const float needed = centre - viewport * 0.5f;
    const float position = std::clamp(needed / (content - viewport) - centeringAdjustment, 0.f, 1.f);
    Log::Info(
        "🎯 PRECISE CENTERING CALCULATION: index={0} level={1} content={2:F1} viewport={3:F1} pitch={4:F1} -> {5:F3}",
        targetIndex, savedGameboardLevel, content, viewport, pitch, position);
    return position;
}

// The second argument is the one-based level for the log lines and does not affect the position.
// Any method other than the two named cases uses the precise calculation.
float Source::CenteringPosition(int index) const {
    switch (centeringMethod) {
    case CenteringMethod::BasicIndexBased: return CalculateFallbackScrollPosition(index);
    case CenteringMethod::SimpleLinear: return CalculateVerticalLayoutScrollPosition(index, index + 1);
    default: return CalculatePreciseCentering(index, index + 1);
    }
}

float Source::DistanceFromViewportCenter(const Ref<RectTransform>& card) const {
    // A missing rectangle counts as infinitely far away in effect, so it can never win the
    // comparison in ResolveScrollNormalizedPosition.
    if (!card || !scrollRect || !scrollRect->Viewport())
        return std::numeric_limits<float>::max();
    // World corners are used because the card and the viewport have different parents, so their
    // local coordinates cannot be compared.
    const auto centre = [](const Ref<RectTransform>& rect) {
        const auto corners = rect->WorldCorners();
        return (corners[0].y + corners[1].y) * 0.5f;
    };
    return std::abs(centre(card) - centre(scrollRect->Viewport()));
}

// Settles by trial which way the scroll axis runs: it moves the view to the proposed position and
// to its mirror image, measures how far the area's card is from the viewport centre each time, and
// returns the closer one. With proposed 0.3 at distance 400 and mirrored 0.7 at distance 20, it
// returns 0.7. Without a view or a card to measure, or on an exception, the proposed value comes
// back unchanged.
float Source::ResolveScrollNormalizedPosition(float proposed, int areaZeroBasedIndex) {
    try {
        if (!scrollRect || !scrollRect->content || !scrollRect->Viewport())
            return proposed;
        const Ref<Card> card = FindWrapperForArea(areaZeroBasedIndex);
        if (!card)
            return proposed;
        const float remembered = scrollRect->VerticalNormalizedPosition();
        const auto distanceAt = [&](float position) {
            scrollRect->SetVerticalNormalizedPosition(position);
            // The layout must be flushed after each move, since the card's corners are read
            // straight afterwards.
            Layout::Flush();
            return DistanceFromViewportCenter(card->GetRect());
        };
        const float direct = distanceAt(proposed);
        const float mirrored = distanceAt(1 - proposed);
        // Puts the view back where it was, because the reveal tween starts from the current
        // position. Left at the last trial, it would start from the wrong place.
        scrollRect->SetVerticalNormalizedPosition(remembered);
        Layout::Flush();
        // The small margin makes a tie, or a difference that is only rounding, keep the proposed
        // position.
        const bool chooseMirrored = mirrored < direct - 0.001f;
        Log::Info(
            "🧭 SCROLL DIRECTION CHECK | areaIdx={0} | proposed={1:F3} dist={2:F1} | mirrored={3:F3} dist={4:F1} | "
            "chooseMirrored={5}",
            areaZeroBasedIndex, proposed, direct, 1 - proposed, mirrored, chooseMirrored);
        return chooseMirrored ? 1 - proposed : proposed;
    } catch (const std::exception&) {
        return proposed;
    }
}

// Matches either the area name with its spaces removed or the casino id, both without regard to
// case, and returns the first hit in casino order. Index 2 is the answer when there is no
// database, no match or an exception.
int Source::DetectRadaDudoIndex() const {
    try {
        if (!CasinoDatabase::Exists())
            return 2;
        const std::vector<std::string>& order = CasinoDatabase::Instance()->CasinoOrder();
        for (int index = 0; index < Count(order); ++index) {
            const std::string name = GetAreaNameByZeroBasedIndex(index);
            if (EqualsIgnoreCase(GameboardLevelsAreaRewardsHelper::RemoveSpaces(name), "RadaDudo") ||
                Contains(ToLower(order.at(index)), "radadudo"))
                return index;
        }
    } catch (const std::exception&) {
    }
    return 2;
}

void Source::SnapTo(int index) {
    // Flushed before the position is worked out, because the precise method reads sizes that may
    // be stale when cards have just been added.
    Layout::Flush();
    if (scrollRect)
        scrollRect->SetVerticalNormalizedPosition(CenteringPosition(index));
}

void Source::ShowCasinoName(int areaIndex) {
    const std::string name = GetAreaNameByZeroBasedIndex(areaIndex);
    // An empty name leaves the previous text in place rather than blanking the label.
    if (textExperience && !name.empty())
        textExperience->SetText(name);
}

// Used with 0 to hide the image while a reveal is held back and with 1 to bring it back, so each
// path that sets 0 needs a later one that sets 1.
void Source::SetProgressImageScale(float scale) {
    if (progressImage)
        progressImage->transform->SetLocalScale(scale);
}

// --- Showing ---

void Source::OnEnable() {
    Show();
}

// Saves the level first, because Show reads it back from the account. While the object is inactive
// only the saving happens, and OnEnable picks the value up at the next showing.
void Source::UpdateSavedGameboardLevel(int newLevel) {
    const int was = Account().TryGetInt("SavedGameboardLevelIndex", 1);
    Account().SetInt("SavedGameboardLevelIndex", newLevel);
    Log::Info("🎯 GAMEBOARD LEVEL UPDATE: Changed from Level {0} to Level {1}", was, newLevel);
    if (sceneObject->IsActive())
        Show();
}

// Runs in a fixed order: finish a reveal left over from before, fill or refresh the list, settle
// the saved indices, log, and only then choose how to centre. It can run again without a hide in
// between, through UpdateSavedGameboardLevel, so each step has to tolerate being repeated.
void Source::Show() {
    // Cleared so that the delayed snap routines may act on this showing; they stop as soon as they
    // see it set.
    didInitialSnap = false;
    Log::Info("🔍 REENABLE DEBUG STATE: hold={0} fading={1} reveal={2} pending={3}", holdLockAreaIndex, fadingAreaIndex,
              revealDestinationAreaIndex, RevealPending());
    try {
        // An index of 0 or more means that a reveal was begun and never marked as finished. -1 is
        // the value for none, and also the default.
        if (const int pending = Account().TryGetInt(RevealPendingIndexKey, -1); pending >= 0) {
            StartRoutine(FinalizeRevealNextFrame(pending));
            SummaryLog(Format("RevealFinalizeOnEnable | areaIdx={0}", pending));
        }
    } catch (const std::exception& error) {
        Log::Warning("🔍 REENABLE DEBUG: {0}", error.what());
    }
    if (adaptorList) {
        // Removing before adding keeps a single subscription when Show runs twice without
        // OnDisable between them. Two would start two snap routines for each population.
        adaptorList->OnPopulateDone.Remove(this, &Source::OnAdaptorListPopulated);
        adaptorList->OnPopulateDone.Add(this, &Source::OnAdaptorListPopulated);
    }
    if (populateFromCasinoDatabase && adaptorList) {
        try {
            // A list that already has its first element is kept and only its progress texts are
            // refreshed, because new data would replace cards whose lock state is already set up.
            if (GetLastValidIndex() >= 0 && adaptorList->GetElement(0)) {
                Log::Info("🔍 REENABLE DEBUG: Detected existing populated list; skipping SetFloatingData and leaving "
                          "existing lockedView states untouched");
                RefreshAllAreaCardProgressTexts();
            } else {
                DataList entries = CreateCasinoAreaEntries();
                // The same order as at creation: the highest area at the top.
                std::ranges::stable_sort(entries, std::greater<>(), [](const DataPointer& entry) {
                    const auto wrapper = std::dynamic_pointer_cast<GameboardLevelWrapper>(entry);
                    return wrapper ? wrapper->Level() : 0;
                });
                adaptorList->SetFloatingData(entries);
            }
        } catch (const std::exception& error) {
            Log::Error("🔍 REENABLE DEBUG: Exception during data creation/SetFloatingData: {0}", error.what());
            Log::Error("🔍 REENABLE DEBUG: Exception stack trace: {0}", error.what());
        }
    }
    try {
        // Zero stands for no level saved yet and becomes 1, but once all those levels are
        // completed a zero is left alone.
        if (Account().TryGetInt("SavedGameboardLevelIndex", 0) == 0 &&
            !CasinoTestingHelper::AllVoreDadoziLevelsCompleted()) {
            Account().SetInt("SavedGameboardLevelIndex", 1);
            Log::Info("🎯 GAMEBOARD INDEX: Set default SavedGameboardLevelIndex to 1");
            const auto source = Manager::Exists()
                                    ? Manager::Instance()->GetRegisteredComponent<AdaptorButtonGameboardLevelSource>(
                                          "AdaptorButtonGameboardLevelSource")
                                    : nullptr;
            if (source) {
                source->LoadCurrentLevel(false);
                Log::Info("🎯 AdaptorListGameboardLevelSource: Loaded current level");
            }
        }
    } catch (const std::exception& error) {
        Log::Warning("🎯 GAMEBOARD INDEX: {0}", error.what());
    }

    Log::Info("🎯 GAMEBOARD INDEX SUMMARY: saved level {0}, saved farthest {1}", GetCurrentSavedGameboardLevel(),
              Account().TryGetInt(SavedFarthestIndexKey, -1));
    int initialIndex = 0;
    if (populateFromCasinoDatabase) {
        const int earliest = GetEarliestIncompleteAreaZeroBasedIndex();
        // Read before "FarthestUnlockedCasinoIndex" is written below. The two keys are separate:
        // this one records what the player has been shown, and it moves on only when a reveal ends
        // or is finished by OnDisable.
        const int saved = SavedFarthestIndex(earliest);
        initialIndex = saved;
        // Area 1 is centred at once when its reveal is suppressed or when it was the last area
        // shown, so the player does not see the list jump there later.
        if ((earliest == 1 && !disableNeonToDragonSuppression) || saved == 1) {
            SnapTo(1);
            initialIndex = 1;
        }
        Account().SetInt("FarthestUnlockedCasinoIndex", earliest);
        Log::Info("🎯 AdaptorListGameboardLevelSource: Saved FarthestUnlockedCasinoIndex={0}", earliest);
    }
    Log::Info("📊 GAMEBOARD INDEX COMPREHENSIVE SUMMARY: initial {0}, farthest unlocked {1}, earliest incomplete {2}",
              initialIndex, GetFarthestUnlockedAreaZeroBasedIndex(), GetEarliestIncompleteAreaZeroBasedIndex());
    WriteShowingSummary(initialIndex);

    if (!snapToCurrentLevel || !adaptorList) {
        Log::Info("🎯 Skipping snap - either snapToCurrentLevel is false or adaptorList is null");
    } else if (!populateFromCasinoDatabase) {
        StartRoutine(SnapToFirstLevelDelayed());
    } else {
        const int earliest = GetEarliestIncompleteAreaZeroBasedIndex();
        const int saved = SavedFarthestIndex(earliest);
        Log::Info("🔔 AdaptorListGameboardLevelSource ▶ AutoCenter | earliest={0} saved={1}", earliest, saved);
        // Nothing new since the last showing: centre at once, set the lock and the name, and mark
        // the snap as done so that the delayed routines leave the position alone.
        if (saved == earliest) {
            SnapTo(earliest);
            // With suppression switched off, area 1 is shown locked even though it is the current
            // area.
            if (earliest == 1 && disableNeonToDragonSuppression)
                SetLocked(CardAt(MapAreaIndexToAdaptorIndex(1)), true);
            else
                EnsureLockForAreaIndex(earliest);
            ShowCasinoName(earliest);
            didInitialSnap = true;
            DebugLogWrapper("FOCUSED_IMMEDIATE_SNAP_SAVED", earliest, FindWrapperForArea(earliest),
                            MapAreaIndexToAdaptorIndex(earliest));
        } else if (earliest != 1 || disableNeonToDragonSuppression) {
            if (earliest >= 2 && saved < earliest) {
                // The hold is set before any routine starts, so the new area does not appear
                // unlocked before its reveal. If the card does not exist yet, the lock is left to
                // a routine that runs after a frame.
                holdLockAreaIndex = earliest;
                if (const Ref<Card> card = FindWrapperForArea(earliest); card && card->lockedView())
                    card->SetLockedState(true);
                else
                    StartRoutine(ForceHoldLockAreaAfterFrame(earliest));
                SetProgressImageScale(0);
                Log::Info("🔒 PRE-HOLD ONENABLE | areaIdx={0} | savedIdx={1} | progressHidden={2}", earliest, saved,
                          progressImage != nullptr);
            }
            // This one centres on the saved area, and the next waits two seconds before scrolling
            // away from it. Together they make the movement start from the area the player saw
            // last.
            StartRoutine(SnapToFirstLevelDelayed());
            StartRoutine(CenterThenScrollIfNewerUnlocked(saved, earliest));
        } else {
            // Here earliest is 1, something else is saved and suppression is in force: the list
            // goes straight to area 1 with no hold, scroll or fade.
            SnapTo(1);
            EnsureLockForAreaIndex(1);
            ShowCasinoName(1);
            didInitialSnap = true;
            DebugLogWrapper("FOCUSED_IMMEDIATE_SNAP_DRAGON", 1, FindWrapperForArea(1), MapAreaIndexToAdaptorIndex(1));
        }
    }
    StartRoutine(UpdateAllLockStatesNextFrame());
    Log::Info("📊 GAMEBOARD ONEABLE FINAL STATE: snapped={0} hold={1}\n🔍 REENABLE DEBUG FINAL SUMMARY: done",
              didInitialSnap, holdLockAreaIndex);
}

// The reveal itself: hold the new area locked, wait, scroll to it, fade its lock out, and only
// then record it as shown. `saved` and `current` are zero-based area indices captured when the
// routine starts, so later changes to the account do not alter its course. Between waits the
// fields `revealDestinationAreaIndex`, `holdLockAreaIndex` and `fadingAreaIndex` tell OnDisable
// what is left to finish.
Routine Source::CenterThenScrollIfNewerUnlocked(int saved, int current) {
    if (saved >= current) {
        Log::Info("🔔 AdaptorListGameboardLevelSource ▶ AutoScroll-SKIP | reason=savedIndex>=currentIndex | "
                  "savedIndex={0} | currentIndex={1}",
                  saved, current);
        co_return;
    }
    // An area is revealed only if the casino before the gap is completed. Otherwise the new card
    // is locked and the saved index stays as it was, so the next showing tests again.
    if (!CasinoTestingHelper::IsCasinoFullyCompleted(saved)) {
        Log::Info(
            "🔔 AdaptorListGameboardLevelSource ▶ AutoScroll-SKIP | reason=savedCasinoNotCompleted | progress={0}",
            CasinoTestingHelper::GetCasinoCompletionProgress(saved));
        SetLocked(FindWrapperForArea(current), true);
        Log::Info("🔒 Keeping casino {0} locked - saved casino {1} not completed", current, saved);
        co_return;
    }
    if (current > 1) {
        // Both the field and the saved key are set before the wait. The field lets OnDisable
        // finish the reveal at a hide, and the saved key lets the next Show finish it if OnDisable
        // never got to run.
        revealDestinationAreaIndex = current;
        Account().SetInt(RevealPendingIndexKey, current);
        holdLockAreaIndex = current;
        if (const Ref<Card> card = FindWrapperForArea(current); card && card->lockedView())
            card->SetLockedState(true);
        else
            StartRoutine(ForceHoldLockAreaAfterFrame(current));
        SetProgressImageScale(0);
        Log::Info("🔒 PRE-HOLD BEFORE DELAY | areaIdx={0}", current);
    }
    // Leaves time for SnapToFirstLevelDelayed to centre on the saved area, and for the player to
    // see it, before the view moves.
    co_await RealSeconds(2);

    // Looked up after the wait and not before it, because the list may have been filled or laid
    // out in the meantime.
    const int position = MapAreaIndexToAdaptorIndex(current);
    const float proposed = CenteringPosition(position);
    const float target = ResolveScrollNormalizedPosition(proposed, current);
    Ref<Card> destination = FindWrapperForArea(current);
    if (!destination)
        destination = CardAt(position);
    if (current > 1) {
        // Set again because two seconds have passed and other code may have touched the lock. Area
        // 1 is left out, so it is never held and never fades.
        holdLockAreaIndex = current;
        SetLocked(destination ? destination : FindWrapperForArea(current), true);
    }
    soundEvents.cardRevealStart.Play();

    activeScrollTween.Kill();
    // Shared ownership lets the tween's callback and this routine use the flag regardless of which
    // of them goes away first.
    auto scrolled = std::make_shared<bool>(false);
    // The movement is animated only when an area reward is waiting to be revealed. Otherwise the
    // duration is 0 and the view jumps to the target.
    const bool animate = RevealPending();
    const float duration = animate ? ScrollDuration : 0;
    Log::Info("🎯 [GameboardLevelSource] Scroll animation: shouldAnimate={0}, duration={1}", animate, duration);
    DebugLogWrapper("DEST_BEFORE_TWEEN", current, destination, position);
    if (scrollRect) {
        const Ref<ScrollView> view = scrollRect;
        activeScrollTween = Tweens::Value(this, view->VerticalNormalizedPosition(), target, duration,
                                          [view](float value) {
                                              if (view)
                                                  view->SetVerticalNormalizedPosition(value);
                                          })
                                .SetEase(Ease::OutCubic)
                                .SetUnscaled()
                                .OnComplete(this, [scrolled] { *scrolled = true; });
    } else {
        *scrolled = true;
    }
    if (duration <= 0 && animate) {
        ClearRevealPending();
        Log::Info("🎯 [GameboardLevelSource] Cleared AreaRewardRevealPending flag after instant scroll");
    }
    // Only the tween's completion callback sets the flag, so a tween that is killed leaves the
    // routine waiting here, and none of the saving below is done by it. OnDisable does kill the
    // tween, and then writes the indices itself.
    co_await Until([scrolled] { return *scrolled; });
    DebugLogWrapper("DEST_AFTER_TWEEN", current, destination, position);
    if (RevealPending()) {
        ClearRevealPending();
        Log::Info("🎯 [GameboardLevelSource] Cleared AreaRewardRevealPending flag after scroll completion");
    }
    // Lock states are refreshed while the hold is still in place; it is released only in the fade
    // step below.
    StartRoutine(UpdateAllLockStatesNextFrame());
    EnsureLockForAreaIndex(current);
    if (!destination)
        destination = FindWrapperForArea(current) ? FindWrapperForArea(current) : CardAt(position);

    if (destination && destination->lockedView()) {
        bool faded = false;
        // True only for an area held above, so area 1 normally skips the fade and is unlocked by
        // ForceUnlockAreaAfterFrame.
        if (holdLockAreaIndex == current) {
            // Set before the hold is released, so there is no moment when neither field names the
            // area whose lock is changing.
            fadingAreaIndex = current;
            try {
                destination->FadeOutLockedView(0.4f);
                faded = true;
                SummaryLog(Format("FadeStart | areaIdx={0} | uiIndex={1} | wrapper='{2}' | duration=0.40", current,
                                  position, destination->sceneObject->name));
                // The marker outlives the fade by a tenth of a second, 0.5 against 0.4, so it is
                // not cleared while the lock is still fading.
                StartRoutine(ClearFadingAfterDelay(current, 0.5f));
            } catch (const std::exception&) {
                // If the fade cannot start, the lock is removed at once, and `faded` stays false
                // so that the forced unlock below runs as well.
                destination->SetLockedState(false);
            }
            holdLockAreaIndex = -1;
            SetProgressImageScale(1);
        }
        soundEvents.cardRevealComplete.Play();
        Log::Info("🎯 REVEAL COMPLETE: areaIdx={0} uiIndex={1} wrapper='{2}' lockedActive={3} label='Area {4}' "
                  "casino='{5}'",
                  current, position, destination->sceneObject->name, destination->lockedView()->IsActive(), current + 1,
                  GetAreaNameByZeroBasedIndex(current));
        if (!faded)
            StartRoutine(ForceUnlockAreaAfterFrame(current));
    } else {
        StartRoutine(ForceUnlockAreaAfterFrame(current));
    }
    // The saved indices move on only here, after the reveal has been played. Written earlier, they
    // would make a later showing treat an area as already seen when the reveal had not reached it.
    Account().SetInt(RevealPendingIndexKey, -1);
    if (current == DetectRadaDudoIndex())
        Account().SetBool(RadaDudoUnlockFlagKey, true);
    Account().SetInt(SavedFarthestIndexKey, current);
    Account().SetInt("FarthestUnlockedCasinoIndex", current);
    // Cleared last: from here on, OnDisable no longer needs to finish this reveal, apart from a
    // fade that is still marked.
    revealDestinationAreaIndex = -1;
    const bool casinoCompleted = CasinoTestingHelper::IsCasinoFullyCompleted(saved);
    SummaryLog(Format("CenterThenScrollIfNewerUnlocked | fromIdx={0} | toIdx={1} | uiIndex={2} | scrolled={3} | "
                      "neonToDragonSuppressed={4} | casinoCompleted={5} | progress={6} | targetPos={7:F3} | "
                      "duration={8:F2}",
                      saved, current, position, casinoCompleted,
                      saved == 0 && current == 1 && !disableNeonToDragonSuppression, casinoCompleted,
                      CasinoTestingHelper::GetCasinoCompletionProgress(saved), target, duration));
    Log::Info("🧭 GAMEBOARD ADVANCE SUMMARY | from={0} to={1} uiIndex={2} method={3} duration={4:F2} target={5:F3}",
              saved, current, position, centeringMethod, duration, target);
}

// Centres the list once its first element exists. It tries up to ten times, one frame apart, and
// from the sixth failure on also waits 0.1 seconds each time, about half a second in all. It gives
// way as soon as another path reports that the snap is done.
Routine Source::SnapToFirstLevelDelayed() {
    Log::Info("🎯 SnapToFirstLevelDelayed: Starting coroutine");
    if (didInitialSnap)
        co_return;
    constexpr int MaxRetries = 10;
    bool found = false;
    for (int retry = 1; retry <= MaxRetries && !found; ++retry) {
        co_await NextFrame();
        // Checked again after each frame, since SnapAfterPopulateNextFrame may have centred the
        // list during the wait.
        if (didInitialSnap)
            co_return;
        found = adaptorList && adaptorList->GetElement(0);
        Log::Info("🎯 SnapToFirstLevelDelayed: Retry {0}/{1}, firstElement null check={2}", retry, MaxRetries, !found);
        if (!found && retry >= 6)
            co_await Seconds(0.1f);
    }
    if (didInitialSnap || !found || !scrollRect) {
        Log::Error("🎯 SnapToFirstLevelDelayed: Cannot snap after {0} retries - firstElement null={1}, scrollRect "
                   "null={2}",
                   MaxRetries, !found, !scrollRect);
        co_return;
    }
    const int earliest = GetEarliestIncompleteAreaZeroBasedIndex();
    // In area mode the target is the area last shown, not the newest, so a reveal has somewhere to
    // scroll from. In numeric mode levels count from one, so level 4 becomes index 3.
    int target = populateFromCasinoDatabase ? SavedFarthestIndex(earliest) : GetCurrentSavedGameboardLevel() - 1;
    // The clamp is skipped for an empty list, whose last index is negative and would give
    // std::clamp an upper bound below the lower one. With a last index of 7, a target of 9 becomes
    // 7 and -1 becomes 0.
    if (const int last = GetLastValidIndex(); last >= 0) {
        const int clamped = std::clamp(target, 0, last);
        if (clamped != target)
            Log::Info("🎯 Index clamp applied: target {0} -> {1} (lastIndex={2})", target, clamped, last);
        target = clamped;
    }
    SnapTo(target);
    if (populateFromCasinoDatabase) {
        ShowCasinoName(target);
        // Clamped to the casinos as well, because the list index may exceed the number of casinos.
        // The inner max keeps the upper bound at 0 when there are none.
        EnsureLockForAreaIndex(std::clamp(target, 0, std::max(0, CasinoCount() - 1)));
    }
    DebugLogWrapper("FOCUSED_DELAYED_SNAP", target, FindWrapperForArea(target), MapAreaIndexToAdaptorIndex(target));
}

// Starts a snap only when none has been made in this showing, so data that arrives after an
// immediate snap does not move the view.
void Source::OnAdaptorListPopulated(const DataList& elements, const std::string& database) {
    Log::Info("🎯 OnPopulateDone: {0} elements from '{1}'", elements.size(), database);
    if (didInitialSnap || !scrollRect)
        return;
    StartRoutine(SnapAfterPopulateNextFrame());
}

Routine Source::SnapAfterPopulateNextFrame() {
    if (didInitialSnap)
        co_return;
    // Waits a frame so that the new cards can be laid out before their sizes are measured.
    co_await NextFrame();
    int target =
        populateFromCasinoDatabase ? GetEarliestIncompleteAreaZeroBasedIndex() : GetCurrentSavedGameboardLevel() - 1;
    if (const int last = GetLastValidIndex(); last >= 0)
        target = std::clamp(target, 0, last);
    SnapTo(target);
    if (populateFromCasinoDatabase)
        ShowCasinoName(target);
    // Setting this stops SnapToFirstLevelDelayed at its next check, so the two do not both place
    // the view.
    didInitialSnap = true;
    Log::Info("🎯 OnPopulateDone snap applied (next frame) to index {0} (pos={1:F3})", target,
              scrollRect ? scrollRect->VerticalNormalizedPosition() : 0.0f);
}

// Finishes a reveal that an earlier showing left pending. It waits for the end of the next frame
// so that the cards can exist and the unlock comes after that frame's other work. The key is
// cleared after the unlock, so if unlocking throws, the key stays set and the next showing tries
// again.
Routine Source::FinalizeRevealNextFrame(int areaIndex) {
    co_await NextFrame();
    co_await EndOfFrame();
    try {
        SetLocked(FindWrapperForArea(areaIndex), false);
        Account().SetInt(RevealPendingIndexKey, -1);
    } catch (const std::exception&) {
    }
}

Routine Source::ClearFadingAfterDelay(int areaIndex, float delay) {
    co_await RealSeconds(delay);
    // Clears the marker only if it still names this area, so a fade started since for another area
    // keeps its own.
    if (fadingAreaIndex == areaIndex)
        fadingAreaIndex = -1;
    const Ref<Card> card = FindWrapperForArea(areaIndex);
    SummaryLog(Format("FadeEnd | areaIdx={0} | wrapper='{1}'", areaIndex, card ? card->sceneObject->name : "null"));
}

// --- Hiding ---

void Source::OnDisable() {
    // Stopped first, so that the tween does not go on moving the view while the code below
    // finishes the reveal.
    activeScrollTween.Kill();
    activeScrollTween = {};
    if (adaptorList)
        adaptorList->OnPopulateDone.Remove(this, &Source::OnAdaptorListPopulated);
    try {
        // The field is the master copy and is written to the account at each hide, so a value put
        // only in the account while the tower is shown is overwritten here.
        Account().SetBool(DisableNeonToDragonSuppressionKey, disableNeonToDragonSuppression);
        Log::Info("🎯AdaptorListGameboardLevelSource.OnDisable.persist | {0}={1}", DisableNeonToDragonSuppressionKey,
                  disableNeonToDragonSuppression);
    } catch (const std::exception&) {
    }
    // The reveal destination wins when it is set. Otherwise the larger of the other two is used,
    // since an unset one is -1: fading 3 and hold -1 gives 3.
    const int reveal = revealDestinationAreaIndex >= 0                  ? revealDestinationAreaIndex
                       : fadingAreaIndex >= 0 || holdLockAreaIndex >= 0 ? std::max(fadingAreaIndex, holdLockAreaIndex)
                                                                        : -1;
    // Brings a cut-short reveal to its end state in one step: card unlocked, progress image back
    // at full scale, pending marks cleared and both indices saved. The next showing then finds the
    // area already seen and does not play the reveal again.
    if (reveal >= 0) {
        SetLocked(FindWrapperForArea(reveal), false);
        SetProgressImageScale(1);
        ClearRevealPending();
        Account().SetInt(SavedFarthestIndexKey, reveal);
        Account().SetInt("FarthestUnlockedCasinoIndex", reveal);
        Account().SetInt(RevealPendingIndexKey, -1);
        SummaryLog(Format("RevealFinalizeOnDisable | areaIdx={0}", reveal));
    } else if (RevealPending()) {
        // No area is known to have been shown, so neither saved index is written.
        SetProgressImageScale(1);
        ClearRevealPending();
        Account().SetInt(RevealPendingIndexKey, -1);
    }
    // Reset on every path, so a hold or fade from this showing cannot be taken for one in the
    // next.
    revealDestinationAreaIndex = holdLockAreaIndex = fadingAreaIndex = -1;
}

} // namespace Tarv::BQY
