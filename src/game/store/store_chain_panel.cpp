/*
 * Shows a chain of store offers with its tiered progress bar, and claims the tiers reached. Adapt
 * binds a chain, draws the bar and lays out the offers. When the chain's points change, the update
 * is stored, and it is played once the purchase confirmation departs: icons fly in, the bar fills,
 * then the panel closes itself, claims or just unlocks its close button. RunClaim pays the awards
 * as a coroutine that can outlive the panel, guarded by a set of chain keys shared by all panels.
 * The item rows find their chain through PersistentData, where Adapt puts it.
 */
#include "game/store/store_chain_panel.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/binding/adaptor_list.h"
#include "game/config/zevod_game_config.h"
#include "game/core/global_events.h"
#include "game/events/event_image_databases.h"
#include "game/events/event_schedule.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/menus/button_script.h"
#include "game/menus/prefab_state_machine.h"
#include "game/menus/unified_popup_behaviour.h"
#include "game/online/metrics_collector.h"
#include "game/store/progression_context.h"
#include "game/store/store_button_script.h"

#include <set>

namespace Tarv {

REGISTER_COMPONENT(AdaptorStoreChain);
REGISTER_CALLABLE(AdaptorStoreChain, EnableCloseButtonAfterRewards);
REGISTER_COMPONENT(AdaptorStoreChainItem);

namespace {

constexpr float TierPauseSeconds = 0.3f;
constexpr double CardPackPollSeconds = 0.1;

std::string NameOf(const Ref<SceneObject>& object) {
    return object ? object->name : "null";
}

/// The chains whose claim is under way.
std::set<std::string>& ClaimsRunning() {
    // Static, so the guard covers all panels showing the same chain and survives a panel that is
    // destroyed while its claim is still awaiting a grant.
    static std::set<std::string> keys;
    return keys;
}

// Without a popup manager nothing can be opening, so waiting code goes straight on.
bool CardPackOpening() {
    const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance();
    return popups && popups->IsCardPackOpeningActiveOrPending();
}

// Databases are searched in registry order and the first one holding the key wins. Empty registry
// slots are skipped, and an unknown key gives null, which callers must handle.
std::shared_ptr<StoreBaseItemElement> FindItem(const std::string& itemKey) {
    for (const Ref<IStaticDatabase>& database : StoreDatabaseRegistry::GetAllDatabases()) {
        if (database) {
            if (auto item = database->TryFind<StoreBaseItemElement>(itemKey))
                return item;
        }
    }
    return nullptr;
}

} // namespace

void AdaptorStoreChain::Console(const std::string& line) const {
    if (enableDebugLogs)
        Log::Info("[AdaptorStoreChain] {0}", line);
}

bool AdaptorStoreChain::IsClaiming(const std::string& chainKey) {
    return ClaimsRunning().contains(chainKey);
}

// Enabling and events

void AdaptorStoreChain::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    if (PlayerAccountData::Exists())
        PlayerAccountData::Instance().GameProperties.OnPropertyChanged.Add(
            this, [this](const SerializedPropertyBase& property) { OnPropertyChanged(property.name); });
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPurchaseConfirmationPopupDepartureStoreChain.Add(
            this, &AdaptorStoreChain::OnConfirmationDeparture);
    // Re-armed on each enabling, so the panel can close itself once per opening.
    hasTriggeredAutoClose = false;
    GlobalEvents& events = GlobalEvents::Instance();
    events.onPrePurchaseGranted.Add(this, &AdaptorStoreChain::OnPrePurchaseGranted);
    events.onLocalPurchaseFinalized.Add(this, &AdaptorStoreChain::OnLocalPurchaseFinalized);
}

// The handlers are removed by owner rather than one by one, since the property handler is a lambda
// and could not be named again. The singletons are tested first because they may already be gone
// when the panel is disabled.
void AdaptorStoreChain::OnDisable() {
    if (PlayerAccountData::Exists())
        PlayerAccountData::Instance().GameProperties.OnPropertyChanged.RemoveAll(this);
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPurchaseConfirmationPopupDepartureStoreChain.RemoveAll(this);
    GlobalEvents& events = GlobalEvents::Instance();
    events.onPrePurchaseGranted.RemoveAll(this);
    events.onLocalPurchaseFinalized.RemoveAll(this);
    ProgressionContext::ClearOriginGameObject();
    if (_storedProgression.isValid)
        Console("Clearing stored progression data for chain: " + _storedProgression.chain->Key());
    // An update still waiting is dropped, not played. The points themselves live in the chain, so
    // with AutoClaimRewards set the next Adapt still finds and claims a tier that was reached.
    _storedProgression = {};
}

// Only a change of the bound chain's own progress property counts. The update is stored here and
// not played; OnConfirmationDeparture plays it once the confirmation popup leaves.
void AdaptorStoreChain::OnPropertyChanged(const std::string& propertyName) {
    if (!_storeChainElement || propertyName != _progressionKey)
        return;
    // Copied out before the clear below, so that a later change of progress without a purchase
    // does not fly in from this button.
    const Ref<SceneObject> origin = ProgressionContext::GetOriginGameObject();
    UpdateProgression(_storeChainElement, origin);
    ProgressionContext::ClearOriginGameObject();
}

// There is a single slot, and a later change replaces an earlier one. No points are lost by that,
// because playback reads the chain's total and measures it from the amount last shown: with 10
// shown, gains of 5 and then 3 play as one update of 8, starting from the newer origin.
void AdaptorStoreChain::UpdateProgression(std::shared_ptr<StoreChainElement> chain, Ref<SceneObject> origin) {
    if (!chain)
        return;
    Console("Storing progression data for chain: " + chain->Key() + " originGameObject: " + NameOf(origin));
    if (_storedProgression.isValid)
        Log::Warning("Overwriting existing stored progression data for chain: {0}", chain->Key());
    _storedProgression = {chain, origin, true};
}

void AdaptorStoreChain::OnConfirmationDeparture() {
    Console("OnPurchaseConfirmationPopupDeparture");
    if (!_storedProgression.isValid)
        return Console("No valid stored progression data to execute");
    // The slot is emptied before the update plays, so a second departure event finds nothing to
    // repeat, and a change of progress during playback can be stored without being mistaken for an
    // overwrite.
    const StoredProgressionData stored = std::exchange(_storedProgression, {});
    Console("Executing stored progression for chain: " + stored.chain->Key() +
            " originGameObject: " + NameOf(stored.originGameObject));
    UpdateProgressionImmediate(stored.chain, stored.originGameObject);
}

// Binding

void AdaptorStoreChain::Adapt(const DataPointer& element) {
    const auto chain = std::dynamic_pointer_cast<StoreChainElement>(element);
    if (!chain)
        return Log::Error("AdaptorStoreChain received invalid data type");
    // The chain is set before UpdateEvent and UpdateProgressionUI, which both read it from the
    // member.
    _storeChainElement = chain;
    _progressionKey = chain->GetProgressionKey();
    Console("Adapt() - Chain Key: '" + chain->Key() + "', GameObject: '" + sceneObject->name + "'");
    UpdateEvent();

    const int points = chain->GetProgression();
    const int consumed = chain->GetConsumedProgression();
    // The baseline for the next fly-in: points the chain already has at binding are drawn straight
    // into the bar, and only those earned afterwards are flown in.
    _cachedProgression = points;
    Console(Format("Chain '{0}' - Current Progress: {1}, Last Consumed Progress: {2}, Difference: {3}", chain->Key(),
                   points, consumed, points - consumed));
    UpdateProgressionUI(points, consumed, {});

    if (storeItemList || !fixedStoreItems.empty()) {
        const std::vector<ChainedItem> offers =
            stripFirstPurchasedItems ? FilterPurchasedItems(*chain) : chain->NextItems;
        DataList records;
        for (const ChainedItem& offer : offers) {
            // An offer whose key is in no database is left out, so there can be fewer records than
            // offers in the chain.
            const std::shared_ptr<StoreBaseItemElement> item = FindItem(offer.ItemKey);
            if (!item)
                continue;
            // The rows bind to StoreLookupRecord, which pairs an item with a schedule, so each
            // chained offer gets a small schedule of its own with just that one key.
            auto schedule = std::make_shared<StoreScheduleItem>();
            StoreItemEntry entry;
            entry.ItemKey = offer.ItemKey;
            schedule->ItemKeys.push_back(entry);
            records.push_back(std::make_shared<StoreLookupRecord>(schedule, item));
        }
        if (!HasItemsToSellEnabler.Empty())
            HasItemsToSellEnabler.Update(!records.empty());
        // Counted before sorting, because the sort may add a spacer, which the trail must not
        // treat as an offer. Three offers in rows of two become four records, yet the count passed
        // on stays 3.
        const int offerCount = Count(records);
        if (sortType != ChainSortType::None)
            records = ApplySort(records, sortType, itemsPerRow);
        // Must be stored before the records are handed to the rows: AdaptorStoreChainItem reads
        // the chain from here to find its points and its availability.
        PersistentData::Instance().Set<std::shared_ptr<StoreChainElement>>(AdaptorStoreChainItem::PERSISTENT_CHAIN_KEY,
                                                                           chain);
        if (storeItemList) {
            storeItemList->SetFloatingData(records);
            if (sortType == ChainSortType::TwoColumnSnake)
                ShowSnakeTrail(*storeItemList, offerCount, itemsPerRow);
        } else {
            // Bounded by the shorter of the two lists, as the number of fixed slots need not match
            // the number of offers.
            for (int index = 0; index < std::min(Count(records), Count(fixedStoreItems)); ++index) {
                if (fixedStoreItems[index])
                    fixedStoreItems[index]->SetDynamicData(records[index]);
            }
        }
    } else if (!HasItemsToSellEnabler.Empty()) {
        HasItemsToSellEnabler.Update(!chain->NextItems.empty());
    }

    if (!FirstItemFreeEnabler.Empty()) {
        // A finished or empty chain has no next item, and an item missing from the databases gives
        // null; in both cases the enabler is told false.
        const std::optional<std::string> next = StoreChainDatabase::GetNextItemInChain(chain.get());
        const std::shared_ptr<StoreBaseItemElement> nextItem = next ? FindItem(*next) : nullptr;
        FirstItemFreeEnabler.Update(nextItem && nextItem->IsFree());
    }

    // A tier reached while no panel played its update (a closed panel, a purchase delivered again) is claimed now.
    if (AutoClaimRewards && !_storedProgression.isValid && chain->HasAvailableRewards() && !IsClaiming(chain->Key())) {
        Console("Claiming rewards reached earlier for chain: " + chain->Key());
        // The close button stays locked while the claim starts. The claim follows after 0.1
        // seconds and the unlock after 0.25; the unlock goes by the clock and does not wait for
        // the awards to be granted.
        BlockClose(false);
        Tweens::DelayedCall(this, 0.1f, [this] { ClaimRewards(); });
        Tweens::DelayedCall(this, 0.25f, [this] { EnableCloseButtonAfterRewards(); });
    }
}

// Keeps the next item to buy and everything after it. For a chain A, B, C, D whose next item is C
// the result is C, D, logged as 2/4. A chain with no next item gives an empty list.
std::vector<ChainedItem> AdaptorStoreChain::FilterPurchasedItems(const StoreChainElement& chain) const {
    const std::optional<std::string> next = StoreChainDatabase::GetNextItemInChain(&chain);
    if (!next) {
        Console("FilterPurchasedItems - Chain: " + chain.Key() +
                " - No next item found (all items purchased or empty chain)");
        return {};
    }
    for (int index = 0; index < Count(chain.NextItems); ++index) {
        if (chain.NextItems[index].ItemKey == *next) {
            std::vector<ChainedItem> rest(chain.NextItems.begin() + index, chain.NextItems.end());
            Console(Format("FilterPurchasedItems - Chain: {0} - Next item: {1} at index {2} - Final result: {3}/{4} "
                           "items after filtering",
                           chain.Key(), *next, index, rest.size(), chain.NextItems.size()));
            return rest;
        }
    }
    Log::Error("[FilterPurchasedItems] Next item '{0}' not found in chain items list", *next);
    return {};
}

// Tells which trail pieces the tile at a grid cell shows, given that even rows run rightwards and
// odd rows leftwards. With 5 offers in rows of 2 the cells hold offers 0 1, 3 2, 4. Cell 1 gets
// the right mark, cell 3 gets left and down, cell 4 gets down, and cells 0 and 2 get none. The
// piece between two neighbours always belongs to the right-hand cell.
AdaptorStoreChain::TrailMarks AdaptorStoreChain::SnakeTrailMarks(int cell, int offers, int itemsPerRow) {
    if (itemsPerRow < 1 || cell < 0)
        return {};
    const int row = cell / itemsPerRow;
    const int column = cell % itemsPerRow;
    const bool reversed = row % 2 == 1;
    // As the sort lays them: a short reversed row is as wide as its offers, unless a spacer fills out its single one.
    const int rest = offers - row * itemsPerRow;
    const int width = reversed && rest > 1 && rest < itemsPerRow ? rest : itemsPerRow;
    // Turns the cell back into the offer's position in the chain. In rows of 2, cell 3 is row 1,
    // column 1, so its place is 2 + (2 - 1 - 1) = 2, the first offer of the reversed row.
    const int place = row * itemsPerRow + (reversed ? width - 1 - column : column);
    // A spacer's cell, or one past the offers.
    if (column >= width || place < row * itemsPerRow || place >= offers)
        return {};
    TrailMarks marks;
    // The cell to the left is the one before in a row read rightwards, the one after in a row read leftwards.
    if (column > 0 && (reversed ? place + 1 : place - 1) < offers) {
        // Just one of the two is set, following the reading direction of the row.
        marks.right = !reversed;
        marks.left = reversed;
    }
    // A row begins under the end of the row above it, where the two are as wide.
    if (row > 0 && width == itemsPerRow && column == (reversed ? itemsPerRow - 1 : 0))
        marks.down = true;
    return marks;
}

namespace {

// A tile without a child of that name is left as it is, so tile layouts may omit trail pieces.
void ShowMark(const SceneObject& cell, std::string_view name, bool shown) {
    if (const Ref<Transform> mark = cell.transform->Find(name))
        mark->sceneObject->SetActive(shown);
}

} // namespace

// Walks the tiles until the list has no more, spacers included. Each mark is switched off as well
// as on, so a tile that showed another offer before does not keep its old trail.
void AdaptorStoreChain::ShowSnakeTrail(const AdaptorList& list, int offers, int itemsPerRow) {
    for (int cell = 0;; ++cell) {
        const Ref<SceneObject> tile = list.GetElement(cell);
        if (!tile)
            return;
        const TrailMarks marks = SnakeTrailMarks(cell, offers, itemsPerRow);
        ShowMark(*tile, "TrailRight", marks.right);
        ShowMark(*tile, "TrailLeft", marks.left);
        ShowMark(*tile, "TrailDown", marks.down);
    }
}

// Reorders the records so that a grid filled from left to right reads as a snake. Five records in
// rows of 3 come out as 0 1 2, 4 3. SnakeTrailMarks relies on exactly this layout, so the two must
// change together. The guard also keeps a row length of zero out of the divisions below.
DataList AdaptorStoreChain::ApplySort(const DataList& records, ChainSortType sort, int itemsPerRow) {
    if (sort != ChainSortType::TwoColumnSnake || itemsPerRow < 1)
        return {};
    const int total = Count(records);
    const int fullRows = total / itemsPerRow;
    const int rest = total % itemsPerRow;
    std::string report =
        Format("ApplySort: Total items: {0}, Full rows: {1}, Items per row: {2}", total, fullRows, itemsPerRow);
    // The incomplete row comes right after the full ones, so its index equals fullRows, and an odd
    // index means that it runs leftwards.
    const bool lastReversed = fullRows % 2 == 1;
    report += Format("\nRemaining items in last row: {0}, Last row reversed: {1}", rest, lastReversed);
    DataList sorted;
    for (int row = 0; row < fullRows; ++row) {
        DataList cells(records.begin() + row * itemsPerRow, records.begin() + (row + 1) * itemsPerRow);
        if (row % 2 == 1) {
            std::ranges::reverse(cells);
            report += Format("\nReversing full row {0}", row);
        }
        AppendAll(sorted, cells);
    }
    if (rest > 0) {
        DataList cells(records.begin() + fullRows * itemsPerRow, records.end());
        if (lastReversed) {
            // A single offer cannot be moved to the right by reversing, so a spacer goes in front
            // of it. With three offers in rows of 2 the last row becomes spacer, 2, which puts
            // offer 2 directly under offer 1.
            if (rest == 1) {
                auto spacer = std::make_shared<StoreDecorativeItem>();
                spacer->ItemStyle = EnumName(::StoreStyles::EmptyItemSpacer);
                auto schedule = std::make_shared<StoreScheduleItem>();
                schedule->EntryStyle = EnumName(::StoreStyles::EmptyItemSpacer);
                sorted.push_back(std::make_shared<StoreLookupRecord>(schedule, spacer));
                report += "\nAdding spacer to single item in reversed row";
            } else {
                std::ranges::reverse(cells);
                report += "\nReversing last row";
            }
        }
        AppendAll(sorted, cells);
    }
    report += Format("\nFinal sorted items count: {0}", sorted.size());
    Log::Info("{0}", report);
    return sorted;
}

// Refreshes the icon that SpawnDoobers uses for the fly-in. Without a config or schedule the
// cached icon stays as it was. Without a current event or its image set it is cleared, and the
// fly-in then uses the sprite of its target. If the manager has no sprite for this chain, the
// previous one is kept.
void AdaptorStoreChain::UpdateEvent() {
    if (!Velvorn::Game::Common::ZevodGameConfig::Exists())
        return;
    const auto schedule = Velvorn::Game::Common::ZevodGameConfig::Instance()->SlotsCollectEvent.Current();
    if (!schedule)
        return;
    const auto definition = schedule->GetCurrentDefinition();
    const std::shared_ptr<EventImageSetBase> imageSet = definition ? schedule->GetEventImageSet() : nullptr;
    if (!imageSet) {
        // Having no current event is an ordinary state and stays silent; only an event without an
        // image set is worth a warning.
        if (definition)
            Log::Warning("GetEventThemeImageSet returned null");
        _cachedEventDooberSprite = nullptr;
        return;
    }
    const std::string chainKey = _storeChainElement ? _storeChainElement->Key() : "";
    const Ref<GameManagerVavuzZevod3> manager =
        GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
    if (manager && manager->dooberManagerUISpace) {
        if (const Ref<Sprite> sprite = manager->dooberManagerUISpace->GetEventDooberSprite(imageSet.get(), chainKey)) {
            const bool changed = sprite != _cachedEventDooberSprite;
            _cachedEventDooberSprite = sprite;
            Console(Format("UpdateEvent - Chain: {0} - Theme: {1} - ImageSet: {2} - Cached sprite: {3} (changed: {4})",
                           chainKey, definition->InternalName, imageSet->Key(), sprite->name, changed));
        } else {
            Console("UpdateEvent - Chain: " + chainKey +
                    " - GetEventDooberSprite returned null, keeping existing cached sprite: " +
                    (_cachedEventDooberSprite ? _cachedEventDooberSprite->name : "null"));
        }
    }
    // TODO: the slots-collect event has no theme adaptor yet to take its image set.
}

// Drawing

void AdaptorStoreChain::UpdateProgressionUI(int points, int consumed, std::function<void()> onComplete) {
    // Lets callers pass an empty callback, as Adapt does. It is also called when there is nothing
    // to draw, because the callers unlock the close button or start the claim in it and would
    // otherwise stall.
    const auto complete = [onComplete] {
        if (onComplete)
            onComplete();
    };
    const std::string& chainKey = _storeChainElement->Key();
    if (!progressionText && !progressRatioText && !progressBarFill && !progressCurrentTierAwards) {
        Console("Chain '" + chainKey + "' - No progression UI elements found to update");
        return complete();
    }
    const TieredAwards& tiers = _storeChainElement->ProgressTieredAwards;
    int oldStart = 0;
    // The claimed points give the tier the bar stands in, and the current points give the tier it
    // has to reach. GetCurrentTier also reports through its second argument where that tier
    // starts.
    const std::shared_ptr<TieredAward> oldTier = tiers.GetCurrentTier(consumed, oldStart);
    if (!oldTier) {
        Console("Chain '" + chainKey + "' - Current Tier Award is NULL");
        return complete();
    }
    int newStart = 0;
    const std::shared_ptr<TieredAward> newTier = tiers.GetCurrentTier(points, newStart);
    // The starts are compared as well as the thresholds, because two tiers may be equally long:
    // tiers of 10 and 10 share a threshold but start at 0 and 10. If no tier is found for the
    // current points, the bar stays in the old one.
    const bool crossing = newTier && (newTier->Threshold != oldTier->Threshold || newStart != oldStart);
    Console(Format("Chain '{0}' - Current Tier Threshold: {1}, Starting Threshold: {2}, Progress in tier: {3}",
                   chainKey, oldTier->Threshold, oldStart, points - oldStart));
    Console(Format("Chain '{0}' - Is crossing tiers: {1}", chainKey, crossing));
    if (crossing) {
        AnimateTierTransition(points, oldTier->Threshold, newStart, newTier->Threshold, complete);
        ShowTierAwards(*newTier);
    } else {
        AnimateSimple(points, oldStart, oldTier->Threshold, complete);
        ShowTierAwards(*oldTier);
    }
}

void AdaptorStoreChain::ShowTierAwards(const TieredAward& tier) {
    if (progressCurrentTierAwards)
        progressCurrentTierAwards->Convert(tier.Award);
}

// A threshold is the length of its tier, counted from the tier's start. With 15 points in a tier
// that starts at 10 and has a threshold of 20, the ratio reads 5/20 and the bar fills to 0.25. The
// callback is called without a test, so it must not be empty; UpdateProgressionUI passes its own
// wrapper.
void AdaptorStoreChain::AnimateSimple(int points, int tierStart, int threshold, std::function<void()> onComplete) {
    Console("Chain '" + _storeChainElement->Key() + "' - Animating simple progression within same tier");
    SendText(progressionText, std::to_string(points));
    const std::string ratio = Format("{0}/{1}", points - tierStart, threshold);
    SendText(progressRatioText, ratio);
    Console("Chain '" + _storeChainElement->Key() + "' - Updated ratio text to: " + ratio);
    const float fill = threshold > 0 ? static_cast<float>(points - tierStart) / static_cast<float>(threshold) : 0.0f;
    if (!progressBarFill)
        return onComplete();
    // The first drawing sets the bar at once instead of animating it up from its initial look. A
    // running tween is stopped first, as it would write over the value on its next step.
    if (_isFirstUpdate) {
        fillTween.Kill();
        progressBarFill->fillAmount = fill;
        PlaceEndCap(fill);
        _isFirstUpdate = false;
        return onComplete();
    }
    TweenFill(fill, fullBarDuration, std::move(onComplete));
}

// Plays three steps: the bar fills to the end in 40% of fullBarDuration, rests for
// TierPauseSeconds, then starts from zero and fills to its share of the new tier in 60%. With 25
// points, a new start of 20 and a threshold of 10, it ends at 5/10 and 0.5. Crossing several tiers
// at once still shows a single full bar.
void AdaptorStoreChain::AnimateTierTransition(int points, int oldThreshold, int newStart, int newThreshold,
                                              std::function<void()> onComplete) {
    // Copied, because the steps run after this call has returned and the panel may be showing
    // another chain by then.
    const std::string chainKey = _storeChainElement->Key();
    Console(Format("Chain '{0}' - Animating tier transition from {1} to {2}", chainKey, oldThreshold, newThreshold));
    _isFirstUpdate = false;
    const Ref<AdaptorStoreChain> self = this;
    // If the panel is gone, the callback still runs, so whoever waits for the end is told; the
    // callbacks passed in test their own reference to the panel.
    const auto showNewTier = [self, chainKey, points, newStart, newThreshold, onComplete] {
        if (!self)
            return onComplete();
        self->Console(Format("Chain '{0}' - Updating to new tier with threshold {1}", chainKey, newThreshold));
        SendText(self->progressionText, std::to_string(points));
        const std::string ratio = Format("{0}/{1}", points - newStart, newThreshold);
        SendText(self->progressRatioText, ratio);
        self->Console("Chain '" + chainKey + "' - Updated ratio text to: " + ratio);
        if (!self->progressBarFill)
            return onComplete();
        self->progressBarFill->fillAmount = 0;
        const float fill =
            newThreshold > 0 ? static_cast<float>(points - newStart) / static_cast<float>(newThreshold) : 0;
        self->TweenFill(fill, self->fullBarDuration * 0.6f, [self, chainKey, onComplete] {
            if (self)
                self->Console("Chain '" + chainKey + "' - Tier transition animation complete");
            onComplete();
        });
    };
    // The completion pause runs on real time, whatever the game's speed.
    const auto pause = [self, showNewTier] {
        if (!self)
            return showNewTier();
        Tweens::DelayedCall(self.Get(), TierPauseSeconds, showNewTier).SetUnscaled();
    };
    if (progressBarFill)
        TweenFill(1, fullBarDuration * 0.4f, pause);
    else
        pause();
}

// Starts from the fill currently shown and stops the tween before it, so that two never write to
// the bar together. The bar must exist, which each caller checks first; the callback may be empty,
// as in RunClaim.
void AdaptorStoreChain::TweenFill(float to, float seconds, std::function<void()> onComplete) {
    fillTween.Kill();
    const float from = progressBarFill->fillAmount;
    const Ref<AdaptorStoreChain> self = this;
    fillTween = Tweens::Value(this, from, to, seconds,
                              [self](float value) {
                                  if (self && self->progressBarFill) {
                                      self->progressBarFill->fillAmount = value;
                                      self->PlaceEndCap(value);
                                  }
                              })
                    .SetEase(Ease::OutQuad)
                    .OnComplete(this, [onComplete] {
                        if (onComplete)
                            onComplete();
                    });
}

// Centres the cap on the end of the filled part, keeping its height. For a bar 200 wide, a cap 20
// wide and a fill of 0.5, x becomes 200 * 0.5 - 10 = 90.
void AdaptorStoreChain::PlaceEndCap(float fill) const {
    if (!progressBarRectTransform || !progressBarEndCapRectTransform)
        return;
    const Vector2 position = progressBarEndCapRectTransform->AnchoredPosition();
    progressBarEndCapRectTransform->SetAnchoredPosition(
        {progressBarRectTransform->Size().x * fill - progressBarEndCapRectTransform->Size().x * 0.5f, position.y});
}

// Playing an update

void AdaptorStoreChain::BlockClose(bool forAutoClose) const {
    if (!unifiedPopupBehaviour)
        return;
    // The popup distinguishes a lock for its own closing from one for an animation. A path that
    // locks the button and leaves the panel open has to end in ReleaseClose, or the player cannot
    // close it.
    if (forAutoClose)
        unifiedPopupBehaviour->DisableCloseForAutoClose();
    else
        unifiedPopupBehaviour->DisableCloseForAnimation();
}

void AdaptorStoreChain::ReleaseClose() const {
    if (unifiedPopupBehaviour)
        unifiedPopupBehaviour->EnableClose();
}

// Two differences are at work here. The points beyond _cachedProgression are those not yet shown,
// and they decide how many icons fly in; the points beyond the consumed ones decide where the bar
// starts. With 10 shown, 8 consumed and 15 now, 5 points fly in and the bar is judged from 8 to
// 15.
void AdaptorStoreChain::UpdateProgressionImmediate(std::shared_ptr<StoreChainElement> chain, Ref<SceneObject> origin) {
    if (!chain)
        return;
    _storeChainElement = chain;
    _progressionKey = chain->GetProgressionKey();
    const int points = chain->GetProgression();
    const int consumed = chain->GetConsumedProgression();
    Console(Format("UpdateProgressionImmediate for chain: {0} currentProgress: {1} lastConsumedProgress: {2} "
                   "gameObject: {3} originGameObject: {4}",
                   chain->Key(), points, consumed, sceneObject->name, NameOf(origin)));
    const int delta = points - _cachedProgression;
    if (delta > 0 || points != consumed)
        BlockClose(false);
    if (delta > 0) {
        Console(Format("Chain '{0}' - Spawning doobers for progression delta: {1} originGameObject: {2}", chain->Key(),
                       delta, NameOf(origin)));
        if (!dooberTarget) {
            ReleaseClose();
            return;
        }
        const Ref<AdaptorStoreChain> self = this;
        // The points are captured as they are now, so the bar shows the state this fly-in stands
        // for even if the chain gains more while the icons are under way.
        const auto onLanded = [self, points, consumed] {
            if (self)
                self->AfterFlyIn(points, consumed);
        };
        // The fly-in would otherwise run while a card pack is opening or about to, so it is put
        // off until that ends.
        if (CardPackOpening()) {
            Console("Chain '" + chain->Key() + "' - Card pack opening is active/pending, delaying doobers");
            RestartRoutine(waitingForCardPacks, SpawnAfterCardPacks(delta, origin, onLanded));
        } else {
            SpawnDoobers(delta, origin, onLanded);
        }
        // Moved up as soon as the fly-in is arranged, so an update that arrives before the icons
        // land counts only its own points and does not fly these in again.
        _cachedProgression = points;
        return;
    }
    const Ref<AdaptorStoreChain> self = this;
    // Nothing new to fly in, so the bar is updated directly. Passing false keeps a pending
    // auto-close from being carried out here; that happens only after a fly-in.
    UpdateProgressionUI(points, consumed, [self, chainKey = chain->Key()] {
        if (!self)
            return;
        self->Console("Progression UI animation completed for chain: " + chainKey + " (no doobers)");
        self->AfterProgression(false);
    });
    _cachedProgression = points;
}

// Arguments are taken by value because the routine resumes long after the caller has returned,
// when references to the caller's variables would dangle.
Routine AdaptorStoreChain::SpawnAfterCardPacks(int delta, Ref<SceneObject> origin, std::function<void()> onComplete) {
    const std::string chainKey = _storeChainElement ? _storeChainElement->Key() : "";
    Console("Chain '" + chainKey + "' - Waiting for card pack opening to complete before spawning doobers");
    while (CardPackOpening())
        co_await Seconds(CardPackPollSeconds);
    Console("Chain '" + chainKey + "' - Card pack opening complete, spawning doobers now");
    SpawnDoobers(delta, origin, onComplete);
}

// The icons start at the button that caused the gain, or at the panel itself when no origin is
// known. Without a manager to fly them the callback runs at once, so the bar still updates and the
// close button does not stay locked.
void AdaptorStoreChain::SpawnDoobers(int delta, Ref<SceneObject> origin, std::function<void()> onComplete) {
    const Ref<SceneObject> from = origin ? origin : sceneObject;
    const Ref<GameManagerVavuzZevod3> manager =
        GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
    if (!manager || !manager->dooberManagerUISpace) {
        Log::Warning(
            "Chain '{0}' - GameManagerVavuzZevod3 or _dooberManagerUISpace is null, calling onComplete directly",
            _storeChainElement->Key());
        return onComplete();
    }
    Ref<Sprite> icon = _cachedEventDooberSprite;
    if (!icon && dooberTarget)
        icon = dooberTarget->sprite;
    manager->dooberManagerUISpace->SpawnEvergreenRewardCollectionDoobers(
        delta, from, dooberTarget->sceneObject, icon, _storeChainElement->Key(), std::move(onComplete));
}

// Runs when the icons have landed. If the chain is gone there is nothing left to draw, and only
// the lock taken in UpdateProgressionImmediate is lifted.
void AdaptorStoreChain::AfterFlyIn(int points, int consumed) {
    if (!_storeChainElement)
        return ReleaseClose();
    const std::string chainKey = _storeChainElement->Key();
    Console("Doobers completed for chain: " + chainKey + " - updating UI");
    const Ref<AdaptorStoreChain> self = this;
    UpdateProgressionUI(points, consumed, [self, chainKey] {
        if (!self)
            return;
        self->Console("Progression UI animation completed for chain: " + chainKey);
        if (self->progressBarFill)
            self->PlaceEndCap(self->progressBarFill->fillAmount);
        self->AfterProgression(true);
    });
}

// Decides how an update ends. After a fly-in, a pending auto-close goes first and its claim shows
// the results once the panel has closed. Otherwise AutoClaimRewards starts a claim with the panel
// open and unlocks the close button shortly after. With neither, the button is unlocked at once.
void AdaptorStoreChain::AfterProgression(bool withAutoClose) {
    const std::string chainKey = _storeChainElement ? _storeChainElement->Key() : "";
    if (withAutoClose && hasTriggeredAutoClose && AutoCloseButton) {
        Console("Triggering auto-close button '" + AutoCloseButton->sceneObject->name + "' before claiming rewards");
        BlockClose(true);
        PressAutoClose();
        ClaimRewardsAfterClose();
    } else if (AutoClaimRewards) {
        Console("AutoClaimRewards for chain: " + chainKey + " gameObject: " + sceneObject->name);
        Tweens::DelayedCall(this, 0.1f, [this] { ClaimRewards(); });
        Tweens::DelayedCall(this, 0.25f, [this] { EnableCloseButtonAfterRewards(); });
    } else {
        ReleaseClose();
    }
}

void AdaptorStoreChain::EnableCloseButtonAfterRewards() {
    Console("EnableCloseButtonAfterRewards called");
    ReleaseClose();
}

void AdaptorStoreChain::PressAutoClose() {
    if (AutoCloseButton)
        AutoCloseButton->ForceTriggerButton(true);
}

// Closes the panel once the whole chain is bought, at most once per opening. The trigger text is
// used only for the log.
void AdaptorStoreChain::CheckAndTriggerAutoClose(const std::string& trigger) {
    Console(Format("CheckAndTriggerAutoClose called from {0} - AutoCloseButton: {1}, hasTriggeredAutoClose: {2}",
                   trigger, AutoCloseButton ? AutoCloseButton->sceneObject->name : "null", hasTriggeredAutoClose));
    if (!AutoCloseButton)
        return Console("No auto-close button assigned to trigger");
    if (hasTriggeredAutoClose)
        return Console("Auto-close button already triggered, skipping");
    if (!_storeChainElement)
        return Console("No current chain available");
    const bool finished = _storeChainElement->IsChainFullyPurchased();
    Console(Format("Chain '{0}' fully purchased: {1}", _storeChainElement->Key(), finished));
    if (!finished)
        return;
    // With progress awards the flag only marks the press as due, and AfterProgression carries it
    // out when the bar has finished. Pressing now would close the panel before the last points are
    // shown.
    if (!_storeChainElement->ProgressTieredAwards.Awards.empty()) {
        hasTriggeredAutoClose = true;
        Console("Stored auto-close action for execution after progression animations - chain fully purchased after " +
                trigger);
        return;
    }
    // The lock goes on before the press, so the player cannot close the panel as well while it is
    // closing itself.
    BlockClose(true);
    PressAutoClose();
    hasTriggeredAutoClose = true;
    Console("Triggered auto-close immediately - chain fully purchased after " + trigger + " (no progression awards)");
}

// Claiming

void AdaptorStoreChain::ClaimRewards() {
    if (_storeChainElement)
        ClaimRewards(_storeChainElement);
}

void AdaptorStoreChain::ClaimRewards(std::shared_ptr<StoreChainElement> chain) {
    if (chain)
        RunClaim(this, chain, false);
}

// Same claim as ClaimRewards, except that the results popup waits until this panel has left the
// screen.
void AdaptorStoreChain::ClaimRewardsAfterClose() {
    if (_storeChainElement)
        RunClaim(this, _storeChainElement, true);
}

// Static and given its panel as a Ref, because the claim has to finish paying even if the panel is
// closed or destroyed meanwhile; the panel is therefore tested again before each use.
Task<> AdaptorStoreChain::RunClaim(Ref<AdaptorStoreChain> panel, std::shared_ptr<StoreChainElement> chain,
                                   bool afterPanelCloses) {
    const std::string chainKey = chain->Key();
    if (IsClaiming(chainKey)) {
        Log::Warning("A claim of chain {0} is already under way", chainKey);
        co_return;
    }
    // A reference into the chain, which stays valid across the awaits because the coroutine holds
    // the chain through its own shared pointer.
    const TieredAwards& tiers = chain->ProgressTieredAwards;
    const int points = chain->GetProgression();
    const int consumed = chain->GetConsumedProgression();
    // Collects the awards between the consumed and the current points. Both numbers and the awards
    // are read before the progress is consumed below, since afterwards the chain would no longer
    // show the difference.
    const std::shared_ptr<AwardResult> reached = tiers.GetAwards(consumed, points);
    // No tier was reached, so the claim ends here, before anything is consumed, and gives back the
    // close button that the caller may have locked.
    if (!reached || reached->Awards.Count() == 0) {
        if (panel) {
            panel->Console("No rewards available for chain: " + chainKey + ", re-enabling close button");
            panel->ReleaseClose();
        }
        co_return;
    }
    ClaimsRunning().insert(chainKey);
    // Takes the key out again on each way out, exceptions included. Left in the set, it would
    // block later claims of this chain for as long as the program runs.
    Finally done([chainKey] { ClaimsRunning().erase(chainKey); });
    // The points are spent as the claim starts, so that no other claim can pay them again.
    chain->ConsumeCurrentProgress();

    GlobalEvents::Instance().onUIEvent.Invoke(
        {"ProgressiveStoreClaimProgress", "AdaptorStoreChain", "", std::to_string(reached->HighestTierIndex)});
    // One batch for the whole claim, so the metrics can tie its awards together.
    const std::string batchId = MetricsCollector::CreateMetricsBatchID();
    // A new instance of the chain starts its points again.
    const MetricsFieldsPassthrough named =
        ProgressionUtility::TierClaimFields(chainKey, ProgressionUtility::TiersEarned(tiers, consumed, points),
                                            ::ToString(chain->GetInstanceStartTime().value_or(0)));
    PlayerAccountData& account = PlayerAccountData::Instance();
    // The awards are paid one after another. One that reports failure is logged, and those behind
    // it are still granted.
    for (const std::shared_ptr<Award>& award : reached->Awards.Awards) {
        if (!award)
            continue;
        // Currencies go to the wallet; any other reward is granted by its own type.
        if (award->IsCurrency())
            co_await account.AddToWallet(award->Currency, award->Amount, "ProgressionStoreReward", "Claim", batchId,
                                         false, named);
        else if (!co_await award->Grant("ProgressionStoreReward", "Claim", batchId))
            Log::Error("The chain reward {0} of {1} could not be granted", award->ToString(), chainKey);
    }

    // The panel may have gone during the grants, in which case only the redrawing is skipped.
    if (panel) {
        if (panel->progressBarFill)
            panel->TweenFill(0, panel->fullBarDuration, {});
        int start = 0;
        // Looked up again after consuming, so the text and awards belong to the tier that comes
        // next. For a next tier with a threshold of 30 the ratio reads 0/30. The start is required
        // by the call but not used.
        if (const std::shared_ptr<TieredAward> tier = tiers.GetCurrentTier(chain->GetConsumedProgression(), start)) {
            SendText(panel->progressRatioText, Format("0/{0}", tier->Threshold));
            panel->ShowTierAwards(*tier);
        }
    }

    if (afterPanelCloses) {
        // The stack closes its topmost popup, so the results wait for the panel's own closing to end.
        constexpr double MaxWaitSeconds = 3;
        // Measured in real time, so a slowed or paused game does not stretch the wait. The limit
        // lets the results appear even if the panel never closes.
        const double until = Time::UnscaledNow() + MaxWaitSeconds;
        while (panel && panel->IsActiveAndEnabled() && Time::UnscaledNow() < until)
            co_await NextFrame();
    }

    auto result = std::make_shared<AwardResult>();
    result->Awards = reached->Awards;
    result->Title = ClaimTitle;
    result->Message = ClaimMessage;
    result->key = chainKey;
    // The points as they stood when the claim began, not the state after consuming them.
    result->Progress = points;
    result->HighestTierIndex = reached->HighestTierIndex;
    auto group = std::make_shared<GroupedAwardResult>();
    group->Results.push_back(result);
    // Stored ahead of the menu event, so the results are in place when the popup opens.
    PersistentData::Instance().Set<std::shared_ptr<GroupedAwardResult>>(GroupedAwardResult::LastAwardResultsKey, group);
    PrefabStateMachineManager::Instance().SendMenuEvent("PopupAwardResults", "ClaimedRewards", "", true);
}

// Item rows

void AdaptorStoreChainItem::Adapt(const DataPointer& element) {
    // The base row is bound first. The key has to be set before ShowPoints, which uses it to find
    // this offer in the chain.
    AdaptorStoreItem::Adapt(element);
    const auto record = std::dynamic_pointer_cast<StoreLookupRecord>(element);
    if (record && record->BaseItem) {
        _stringKey = record->BaseItem->Key();
        ShowPoints();
    }
}

// Shows how many points buying this offer adds, such as +5. It relies on the chain that
// AdaptorStoreChain::Adapt stored just before filling its rows, and hides the text when there is
// no such chain or the offer is not part of it.
void AdaptorStoreChainItem::ShowPoints() const {
    if (!progressionPointsText)
        return;
    const auto chain = PersistentData::Instance().Get<std::shared_ptr<StoreChainElement>>(PERSISTENT_CHAIN_KEY);
    // Switches the text together with its optional companion object, so neither is left on screen
    // alone.
    const auto show = [this](bool shown) {
        progressionPointsText->SetActive(shown);
        if (progressionObject)
            progressionObject->SetActive(shown);
    };
    if (!chain) {
        Log::Warning("No current chain found in persistent data");
        return progressionPointsText->SetActive(false);
    }
    const ChainedItem* offer = chain->FindContainerItem(_stringKey);
    if (!offer) {
        Log::Warning("Item {0} not found in current chain {1}", _stringKey, chain->Key());
        return show(false);
    }
    // An offer that adds nothing hides the text instead of showing +0.
    if (offer->ProgressionPoints <= 0)
        return show(false);
    SendText(progressionPointsText, Format("+{0}", offer->ProgressionPoints));
    show(true);
}

// Within a chain an offer is judged by the chain and the start of its current instance, not by the
// item alone. Without a stored chain the base row's rule applies, and a record without an item
// counts as available.
AdaptorStoreChainItem::ItemAvailabilityState
AdaptorStoreChainItem::GetItemAvailabilityState(const StoreLookupRecord& record) const {
    const auto chain = PersistentData::Instance().Get<std::shared_ptr<StoreChainElement>>(PERSISTENT_CHAIN_KEY);
    if (!chain) {
        Log::Error("[GetItemAvailabilityState] No chain context, using default behavior");
        return AdaptorStoreItem::GetItemAvailabilityState(record);
    }
    return record.BaseItem ? record.BaseItem->GetAvailabilityState(chain->GetInstanceStartTime(), chain.get())
                           : ItemAvailabilityState::Available;
}

} // namespace Tarv
