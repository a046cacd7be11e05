/*
 * Feeds store chains into the UI. On enable and then at intervals, a source looks up a chain, by
 * placement or from persistent data, and passes it to SetChain, which hands it to the button
 * mapper and, when it has changed, to the panel on the same object. The mapper turns the chain's
 * type into the script that a button click runs. Separately, a tween player arms itself on a
 * successful purchase and plays the removal sequence once the confirmation popup has left and no
 * card pack is opening. The award set adaptor passes its data to a visual converter.
 */
#include "game/store/store_chain_sources.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/persistent_data.h"
#include "game/binding/adaptor_base.h"
#include "game/core/global_events.h"
#include "game/effects/sequences/ui_tween.h"
#include "game/events/event_definition_helper.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/menus/button_script.h"
#include "game/online/server_time.h"
#include "game/store/store_button_script.h"
#include "game/store/store_chain_panel.h"
#include "game/tutorials/unlockables_database.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorStoreChainSource);
REGISTER_COMPONENT(AdaptorStoreChainPersistentSource);
REGISTER_COMPONENT(StoreChainButtonMapper);
REGISTER_CALLABLE(StoreChainButtonMapper, ExecuteScriptForCurrentChain);
REGISTER_CALLABLE(StoreChainButtonMapper, ExecuteScriptForChainTypeName);
REGISTER_COMPONENT(StoreChainUITweenPlayer);
REGISTER_COMPONENT(AdaptorAwardSet);

namespace {

// Pending openings count as well as active ones. Without a popup manager the answer is false, so a
// wait built on this ends instead of hanging.
bool CardPackOpening() {
    const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance();
    return popups && popups->IsCardPackOpeningActiveOrPending();
}

// An empty name or an event without a schedule counts as not running; otherwise the schedule's
// current status decides.
bool IsEventRunning(const std::string& eventName) {
    if (eventName.empty())
        return false;
    const std::shared_ptr<IEventSchedule> schedule = EventDefinitionHelper::GetEventScheduleByName(eventName);
    return schedule && TakesProgress(schedule->GetCurrentScheduleStatus());
}

} // namespace

// Sources

void AdaptorStoreChainSourceBase::OnEnable() {
    _lastCheckTime = -1;
    CheckChain();
}

// Runs a check only when more than CheckIntervalSeconds have passed since _lastCheckTime. Each
// CheckChain override has to write that field itself; one that did not would run again every
// frame.
void AdaptorStoreChainSourceBase::Update() {
    if (Time::Now() - _lastCheckTime <= CheckIntervalSeconds)
        return;
    CheckChain();
    // The countdown text is refreshed at the pace of the checks, not per frame. A source that
    // passes no schedule item, such as the persistent one, gets no countdown.
    if (_currentScheduleItem)
        UpdateTimeRemainingText(*_currentScheduleItem);
}

Ref<StoreChainButtonMapper> AdaptorStoreChainSourceBase::GetTargetButtonMapper() const {
    return GetComponent<StoreChainButtonMapper>();
}

// Called on every check, so it must be cheap and harmless when nothing changed. A null chain
// clears the current one.
void AdaptorStoreChainSourceBase::SetChain(std::shared_ptr<StoreChainElement> chain,
                                           std::shared_ptr<StoreScheduleItem> scheduleItem) {
    if (chain) {
        // The mapper is told before the test for an unchanged chain, so a mapper that turns up
        // later still gets its chain on the next check.
        if (const Ref<StoreChainButtonMapper> mapper = GetTargetButtonMapper())
            mapper->SetCurrentChainElement(chain);
        // Compares pointers, not contents: the same chain object ends here, so the panel is not
        // given the same data at each check, while an equal chain in a new object counts as a
        // change.
        if (chain == _currentChain)
            return;
        _currentChain = chain;
        _currentScheduleItem = scheduleItem;
        if (scheduleItem)
            UpdateTimeRemainingText(*scheduleItem);
        ActiveEnabler.Update(true);
        if (const Ref<AdaptorStoreChain> panel = GetComponent<AdaptorStoreChain>())
            panel->SetDynamicData(chain);
        return;
    }
    // With nothing shown there is nothing to clear, so repeated checks without a chain neither log
    // nor touch the enabler again.
    if (!_currentChain)
        return;
    _currentChain = nullptr;
    Log::Error("Clearing chain");
    if (const Ref<StoreChainButtonMapper> mapper = GetTargetButtonMapper())
        mapper->SetCurrentChainElement(nullptr);
    ActiveEnabler.Update(false);
}

void AdaptorStoreChainSourceBase::UpdateTimeRemainingText(const StoreScheduleItem& scheduleItem) const {
    if (!timeRemainingText)
        return;
    TimeSpan remaining;
    bool forever = false;
    scheduleItem.TryGetRemainingTime(remaining, forever, ServerTime::Instance().GetServerTime());
    // An offer without an end hides the timer and leaves the label's old text as it is.
    if (forever) {
        TimerEnabler.Update(false);
        return;
    }
    TimerEnabler.Update(true);
    const std::string text = AdaptorBase::HelperFormatTimer(remaining, false, false, false);
    timeRemainingText->SetText(showTimeRemainingHeader ? "Time Remaining: " + text : text);
}

void AdaptorStoreChainSource::OnEnable() {
    // The handler does not check at once but backdates the last check, so that the next Update
    // does. At time 3 the difference is 3 plus the interval, which is over the limit. Several
    // events within one frame thus cost a single check.
    GlobalEvents::Instance().onScheduledEventAction.Add(
        this, [this] { _lastCheckTime = -static_cast<double>(CheckIntervalSeconds); });
    AdaptorStoreChainSourceBase::OnEnable();
}

void AdaptorStoreChainSource::OnDisable() {
    // Pairs with the Add in OnEnable; without it each enabling would add another handler.
    GlobalEvents::Instance().onScheduledEventAction.RemoveAll(this);
}

// A mapper assigned in the field wins over one on the same object. The field shares its type's
// name, so inside this class the type has to be written with its namespace.
Ref<Tarv::StoreChainButtonMapper> AdaptorStoreChainSource::GetTargetButtonMapper() const {
    return StoreChainButtonMapper ? StoreChainButtonMapper : GetComponent<Tarv::StoreChainButtonMapper>();
}

void AdaptorStoreChainSource::CheckChain() {
    // Stamped before the early return, so that a missing placement logs its error once per
    // interval and not every frame.
    _lastCheckTime = Time::Now();
    if (Placement.empty())
        return Log::Error("Placement is not set.");
    // Each check starts afresh, so that a placement that sells nothing now (a triggered offer not yet opened) shows
    // its chain once it runs.
    isActive = UnlockableKey.empty() || UnlockablesDatabase::IsUnlocked(UnlockableKey);
    std::shared_ptr<StoreChainElement> chainToShow;
    std::shared_ptr<StoreScheduleItem> itemOfChain;
    if (isActive) {
        const auto running = StoreScheduleDatabase::Exists()
                                 ? StoreScheduleDatabase::Instance()->GetActiveStoreItemsForPlacement(Placement)
                                 : std::vector<std::shared_ptr<StoreScheduleItem>>();
        // With nothing running, SetChain is skipped below: the current chain is kept and only
        // hidden. If the same chain runs again, SetChain returns early and the final enabler
        // update shows it.
        if (running.empty())
            isActive = false;
        for (const std::shared_ptr<StoreScheduleItem>& entry : running) {
            for (const StoreContainerEntry& container : entry->ContainerKeys) {
                // Tested before the lookup, so that an unavailable container can neither be chosen
                // nor set off the error about multiple chains.
                if (!container.IsAvailable())
                    continue;
                // Only a container that is a chain counts: an unknown key names none, and is skipped.
                const auto chain = StoreChainDatabase::Exists()
                                       ? StoreChainDatabase::Instance()->TryFind(container.ContainerKey)
                                       : nullptr;
                if (!chain)
                    continue;
                // The first chain found wins, in the order of the running items and their
                // containers. With chains A and B available, A is shown and B only logged.
                if (!chainToShow) {
                    chainToShow = chain;
                    itemOfChain = entry;
                } else {
                    Log::Error("Found multiple chains for item with placement: {0} which is not currently supported.",
                               Placement);
                }
            }
        }
    }
    if (isActive) {
        SetChain(chainToShow, itemOfChain);
        Log::Info("[{0}] CheckChain - chainToShow: {1}, isActive: {2}", Placement,
                  chainToShow ? chainToShow->Key() : "null", isActive);
        // Done after SetChain, which may just have switched ActiveEnabler on: for a finished chain
        // the update below switches it off again within the same call.
        if (chainToShow && chainToShow->IsChainFullyPurchased()) {
            Log::Info("[{0}] Chain is fully purchased, setting isActive = false", Placement);
            isActive = false;
        }
    }
    ActiveEnabler.Update(isActive);
    // Needs both an active placement and a running event, so with an empty EventName it stays off.
    if (!HasItemsToSellEnabler.Empty())
        HasItemsToSellEnabler.Update(isActive && IsEventRunning(EventName));
}

void AdaptorStoreChainPersistentSource::CheckChain() {
    _lastCheckTime = Time::Now();
    // There is no schedule here, hence the null item. Visibility is left to SetChain, which
    // updates ActiveEnabler only when the chain changes or is cleared.
    SetChain(PersistentData::Instance().Get<std::shared_ptr<StoreChainElement>>(PERSISTENT_CHAIN_KEY), nullptr);
}

// Button mapping

std::optional<BQY::StoreChainTypes> StoreChainButtonMapper::ParseChainType(std::string_view text) {
    using enum BQY::StoreChainTypes;
    // No value tells the caller that the type is unknown, so that it can warn instead of taking a
    // default.
    if (text.empty())
        return std::nullopt;
    // Aliases are matched in lower case before the enum's own names are tried: "OneToOne" becomes
    // "onetoone" and gives OnePlusOne.
    const std::string lowered = ToLower(text);
    if (lowered == "progressive" || lowered == "sequential")
        return Progressive;
    if (lowered == "oneplusone" || lowered == "onetoone")
        return OnePlusOne;
    if (lowered == "oneplustwo")
        return OnePlusTwo;
    if (lowered == "subscription")
        return Subscription;
    if (lowered == "anyofthree")
        return AnyOfThree;
    // Covers the spelling with "of". The spelling with "or" matches none of these aliases and is
    // resolved by the enumerator's name below.
    if (lowered == "anyofthreeofall")
        return AnyOfThreeOrAll;
    return ParseEnumIgnoringCase<BQY::StoreChainTypes>(text);
}

void StoreChainButtonMapper::BuildMappings() {
    // Replaces any earlier map with an empty one, so calling this again rebuilds it from
    // chainTypeScripts. Until the first call the optional is empty, which marks the map as not
    // built.
    scriptMappings.emplace();
    for (const StoreChainTypeScriptMapping& mapping : chainTypeScripts) {
        // try_emplace leaves an existing entry alone, so the first mapping of a type stays and
        // later ones only warn.
        if (!scriptMappings->try_emplace(mapping.ChainType, mapping.Script).second)
            Log::Warning("Duplicate StoreChainType mapping found: {0}. Only the first mapping will be used.",
                         mapping.ChainType);
    }
}

void StoreChainButtonMapper::Awake() {
    BuildMappings();
    if (!dynamicButtonScript)
        dynamicButtonScript = GetComponent<DynamicButtonScript>();
    if (!dynamicButtonScript)
        return Log::Warning("StoreChainButtonMapper on {0}: No DynamicButtonScript found. Add one to enable button "
                            "functionality.",
                            sceneObject->name);
    // Subscribed for the object's whole life and released in OnDestroy, not on each enabling and
    // disabling.
    dynamicButtonScript->OnSuccess.Add(this, &StoreChainButtonMapper::OnButtonClicked);
}

void StoreChainButtonMapper::OnDestroy() {
    if (dynamicButtonScript)
        dynamicButtonScript->OnSuccess.RemoveAll(this);
}

void StoreChainButtonMapper::SetCurrentChainElement(std::shared_ptr<StoreChainElement> chain) {
    currentChainElement = chain;
    if (!chain) {
        // Only a resting value while no chain is set. OnButtonClicked tests the element and not
        // the type, so a click then runs no script.
        currentChainType = ChainTypes::Progressive;
        return Log::Info("StoreChainButtonMapper: Current chain cleared");
    }
    if (const std::optional<ChainTypes> type = ParseChainType(chain->ChainType))
        currentChainType = *type;
    else
        Log::Warning("StoreChainButtonMapper: Unknown chain type '{0}' for chain '{1}'", chain->ChainType,
                     chain->Key());
}

void StoreChainButtonMapper::OnButtonClicked() {
    if (!currentChainElement)
        return Log::Warning("StoreChainButtonMapper on {0}: No current chain element set for button click.",
                            sceneObject->name);
    ExecuteScriptForCurrentChain();
}

void StoreChainButtonMapper::ExecuteScriptForChainType(ChainTypes chainType) {
    // Builds the map on demand for a call that comes before Awake.
    if (!scriptMappings)
        BuildMappings();
    const auto found = scriptMappings->find(chainType);
    if (found == scriptMappings->end())
        return Log::Warning("No script mapping found for chain type: {0}", chainType);
    if (found->second.empty())
        return Log::Warning("No script events defined for chain type: {0}", chainType);
    Log::Info("Executing script for chain type: {0}", chainType);
    // The completion callback captures the type by value, so it does not depend on this call's
    // locals when it runs.
    ScriptExecutionManager::Instance()->RunScript(
        found->second, ScriptRunner::GetMenuContext(sceneObject), "StoreChainButtonMapper_" + sceneObject->name, false,
        [chainType] { Log::Info("Script execution completed for chain type: {0}", chainType); }, false);
}

void StoreChainButtonMapper::ExecuteScriptForChainTypeName(const std::string& typeName) {
    // The name goes straight to ParseEnum, without the aliases that ParseChainType accepts.
    if (const std::optional<ChainTypes> type = ParseEnum<ChainTypes>(typeName))
        ExecuteScriptForChainType(*type);
    else
        Log::Error("Invalid chain type name: {0}", typeName);
}

// Removal tween

void StoreChainUITweenPlayer::Awake() {
    Log::Info("[StoreChainUITweenPlayer] Awake on {0}", sceneObject->name);
    if (!storeButton) {
        Log::Error("[StoreChainUITweenPlayer] No StoreButtonScript assigned on {0}", sceneObject->name);
        return SetEnabled(false);
    }
    Log::Info("[StoreChainUITweenPlayer] StoreButtonScript assigned: {0}", storeButton->sceneObject->name);
    if (!targetTween) {
        Log::Error("[StoreChainUITweenPlayer] No UITween assigned on {0}", sceneObject->name);
        return SetEnabled(false);
    }
    Log::Info("[StoreChainUITweenPlayer] UITween assigned: {0}", targetTween->sceneObject->name);
}

void StoreChainUITweenPlayer::OnEnable() {
    Log::Info("[StoreChainUITweenPlayer] OnEnable on {0}", sceneObject->name);
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPurchaseConfirmationPopupDepartureStoreChain.Add(
            this, &StoreChainUITweenPlayer::OnPurchaseConfirmationPopupDeparture);
    if (storeButton) {
        storeButton->OnPurchaseSuccess.Add(this, &StoreChainUITweenPlayer::OnPurchaseSuccess);
        Log::Info("[StoreChainUITweenPlayer] Successfully subscribed to OnPurchaseSuccess for {0}",
                  storeButton->sceneObject->name);
    }
}

void StoreChainUITweenPlayer::OnDisable() {
    Log::Info("[StoreChainUITweenPlayer] OnDisable on {0}", sceneObject->name);
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPurchaseConfirmationPopupDepartureStoreChain.RemoveAll(this);
    if (storeButton)
        storeButton->OnPurchaseSuccess.RemoveAll(this);
    // Drops a purchase whose popup has not closed yet, so that a departure after the next enabling
    // does not play a tween for it.
    _hasPendingTween = false;
}

void StoreChainUITweenPlayer::OnPurchaseSuccess() {
    Log::Info("[StoreChainUITweenPlayer] OnPurchaseSuccess called on {0}", sceneObject->name);
    // Only arms the tween; it plays when the confirmation popup departs, so that the popup does
    // not cover it.
    _hasPendingTween = true;
}

void StoreChainUITweenPlayer::OnPurchaseConfirmationPopupDeparture() {
    Log::Info("[StoreChainUITweenPlayer] OnPurchaseConfirmationPopupDeparture called on {0}, _hasPendingTween: {1}",
              sceneObject->name, _hasPendingTween);
    // Reads and clears the flag in one step, so one purchase gives one tween. The departure signal
    // reaches every enabled player, and those whose own button sold nothing stop here.
    if (!std::exchange(_hasPendingTween, false))
        return;
    const bool opening = CardPackOpening();
    Log::Info("[StoreChainUITweenPlayer] Card pack opening active: {0}", opening);
    if (!opening) {
        Log::Info("[StoreChainUITweenPlayer] No card pack opening, executing tween immediately");
        return ExecuteRemovalTween();
    }
    Log::Info("[StoreChainUITweenPlayer] Starting coroutine to wait for card pack opening");
    StartRoutine(WaitForCardPacks());
}

Routine StoreChainUITweenPlayer::WaitForCardPacks() {
    Log::Info("[StoreChainUITweenPlayer] Waiting for card pack opening to complete...");
    // Polls ten times a second, testing before the first wait. If the opening ends after 0.25
    // seconds, the checks at 0.1 and 0.2 still wait and the one at about 0.3 goes on.
    while (CardPackOpening())
        co_await Seconds(0.1);
    Log::Info("[StoreChainUITweenPlayer] Card pack opening complete, executing tween");
    ExecuteRemovalTween();
}

void StoreChainUITweenPlayer::ExecuteRemovalTween() {
    Log::Info("[StoreChainUITweenPlayer] ExecuteRemovalTween called on {0}", sceneObject->name);
    if (!targetTween)
        return Log::Error("[StoreChainUITweenPlayer] targetTween is null on {0}", sceneObject->name);
    Log::Info("[StoreChainUITweenPlayer] Using assigned targetTween: {0}", targetTween->sceneObject->name);
    if (storeButton) {
        // Set before the sequence starts, so that the button already counts as being removed while
        // the tween plays.
        storeButton->isBeingRemoved = true;
        Log::Info("[StoreChainUITweenPlayer] Set isBeingRemoved to true");
    }
    targetTween->PlayNamedSequence(tweenSequenceName, {}, -1, 0);
    Log::Info("[StoreChainUITweenPlayer] Called PlayNamedSequence('{0}') on assigned targetTween", tweenSequenceName);
}

// Award sets

void AdaptorAwardSet::Adapt(const DataPointer& element) {
    // The cast gives null both for a null element and for another type; the log below tells the
    // two apart.
    const auto set = std::dynamic_pointer_cast<AwardSet>(element);
    if (!set) {
        // typeid on a dereferenced null pointer throws, so the pointer is tested before its type
        // is named.
        const IDynamicData* raw = element.get();
        return Log::Error("AdaptorAwardSet received invalid data type of type {0}",
                          raw ? SimpleTypeName(typeid(*raw)) : "null");
    }
    // Compares by value with a stored copy, so an equal set is not logged twice. The conversion
    // below still runs every time.
    if (!_lastAdaptedAwardSet || !(*_lastAdaptedAwardSet == *set)) {
        Log::Info("AdaptorAwardSet Adapt {0}", set->ToString());
        _lastAdaptedAwardSet = *set;
    }
    if (VisualConverter)
        VisualConverter->Convert(*set);
}

} // namespace Tarv
