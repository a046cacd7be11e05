/*
 * Builds the entries of the area list once, at creation, and afterwards keeps the cards' progress
 * texts, overall bar and locks in step with the player's casinos. Entries come from the casino
 * order or the level config, are skipped, filtered, sorted and padded in that sequence, and then
 * go to the adaptor list. Three numberings meet here: area indices start at 0, the numbers on
 * entries and labels start at 1, and list positions count from the top, where the highest area
 * sits. The lock methods all lean on the earliest incomplete area, with holdLockAreaIndex and
 * fadingAreaIndex as exceptions to it.
 */
#include "game/levels/adaptor_list_gameboard_level_source.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/scroll_view.h"
#include "game/account/player_account_data.h"
#include "game/binding/adaptor_list.h"
#include "game/casino/casino_database.h"
#include "game/levels/adaptor_gameboard_level_wrapper.h"
#include "game/levels/area_progress.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(AdaptorListGameboardLevelSource);
REGISTER_CALLABLE(AdaptorListGameboardLevelSource, UpdateSavedGameboardLevel);
REGISTER_CALLABLE(AdaptorListGameboardLevelSource, ContextMenu_ResetNeonToDragonSavedIndex);
REGISTER_CALLABLE(AdaptorListGameboardLevelSource, ContextMenu_PrepareNeonToDragon_WithScroll);
REGISTER_CALLABLE(AdaptorListGameboardLevelSource, ContextMenu_PrepareNeonToDragon_WithImmediateSnap);

using Source = AdaptorListGameboardLevelSource;
namespace Areas = GameboardLevelsAreaRewardsHelper;

using Wrapper = AdaptorListGameboardLevelSource::GameboardLevelWrapper;

// The number is one-based and feeds each text that has no custom value: 3 with an empty header and
// progress gives "Area 3" for both. The description falls back first to the plain area name and
// then to "Play Area 3".
Wrapper::GameboardLevelWrapper(int areaIndex, const std::string& customHeader, const std::string& customDescription,
                               const std::optional<std::string>& plainAreaName, bool isUnlocked,
                               const std::optional<std::string>& casinoKey, const std::string& progressText)
    : level(areaIndex), headerText(customHeader.empty() ? Format("Area {0}", areaIndex) : customHeader),
      description(!customDescription.empty() ? customDescription
                  : plainAreaName            ? *plainAreaName
                                             : Format("Play Area {0}", areaIndex)),
      gameModeName("Traditional"), progressText(progressText.empty() ? Format("Area {0}", areaIndex) : progressText),
      key(Format("CasinoArea_{0}", areaIndex)), isUnlocked(isUnlocked), casinoKey(casinoKey.value_or("")),
      casinoName(plainAreaName.value_or("")) {
    Log::Info("🎰 GameboardLevelWrapper: Area constructor called with areaIndex={0}, header='{1}'", level, headerText);
}

// The level member is declared ahead of the strings, so it is already set when they are formatted
// from it; keep that order in the class. Null data yields level 0, which Awake filters out of the
// list.
Wrapper::GameboardLevelWrapper(const GameboardLevelData* data)
    : level(data ? data->gameboardLevel : 0),
      headerText(data && !data->headerText.empty() ? data->headerText : Format("Gameboard Level {0}", level)),
      description(data && !data->levelDescription.empty() ? data->levelDescription
                                                          : Format("Play gameboard level {0}", level)),
      gameModeName(data ? EnumName(data->gameMode) : "Traditional"), progressText(Format("Gameboard Level {0}", level)),
      key(Format("GameboardLevel_{0}", level)) {
    // The data is copied into the entry, so the pointer only has to stay valid during the
    // constructor.
    if (data)
        levelData = *data;
    Log::Info("🎯 GameboardLevelWrapper: Final values - level={0}, header='{1}'", level, headerText);
}

// The texts and the number come from fallbackLevel alone, even when data is passed; the data is
// only stored for LevelData().
Wrapper::GameboardLevelWrapper(const GameboardLevelData* data, int fallbackLevel)
    : level(fallbackLevel), headerText(Format("Gameboard Level {0}", fallbackLevel)),
      description(Format("Play gameboard level {0}", fallbackLevel)), gameModeName("Traditional"),
      progressText(Format("Gameboard Level {0}", fallbackLevel)), key(Format("GameboardLevel_{0}", fallbackLevel)) {
    if (data)
        levelData = *data;
    Log::Info("🎯 GameboardLevelWrapper: Fallback final values - level={0}, header='{1}'", level, headerText);
}

} // namespace Tarv::BQY

namespace Tarv::BQY {

namespace {

// Checks for the database before asking for its instance, so callers have a single null to test
// for.
Ref<CasinoDatabase> Casinos() {
    return CasinoDatabase::Exists() ? CasinoDatabase::Instance() : nullptr;
}

// Null covers three cases alike: no database, an index outside the casino order, and a key without
// a casino.
std::shared_ptr<CasinoDataElement> CasinoAt(int index) {
    const Ref<CasinoDatabase> casinos = Casinos();
    if (!casinos || index < 0 || index >= Count(casinos->CasinoOrder()))
        return nullptr;
    return casinos->TryFind<CasinoDataElement>(casinos->CasinoOrder().at(index));
}

// An entry of another type counts as 0, so Awake's filter for numbers of 0 or less removes it too.
int Level(const DataPointer& entry) {
    const auto wrapper = std::dynamic_pointer_cast<Source::GameboardLevelWrapper>(entry);
    return wrapper ? wrapper->Level() : 0;
}

} // namespace

// --- Creation ---

void Source::Awake() {
    // If reading the account throws, the flag keeps the value set on the component and the rest of
    // the setup still runs.
    try {
        disableNeonToDragonSuppression =
            PlayerAccountData::Instance().TryGetBool(DisableNeonToDragonSuppressionKey, false);
        Log::Info("🎯AdaptorListGameboardLevelSource.Awake.restore | {0}={1}", DisableNeonToDragonSuppressionKey,
                  disableNeonToDragonSuppression);
    } catch (const std::exception&) {
    }
    soundEvents.Initialize();
    adaptorList = GetComponent<AdaptorList>();
    // A scroll view assigned on the component wins over a parent's. Inactive parents are searched
    // too, so a hidden panel does not prevent the find.
    if (!scrollRect)
        scrollRect = sceneObject->GetComponentInParent<ScrollView>(Include::Inactive);
    if (!scrollRect)
        Log::Error("🎯 AdaptorListGameboardLevelSource: no scroll view found; assign one or make it a parent");

    DataList entries = populateFromCasinoDatabase ? CreateCasinoAreaEntries() : CreateGameboardLevels();
    if (entries.empty()) {
        Log::Error(
            "🎯 AdaptorListGameboardLevelSource.Awake: Could not create gameboard levels - entries is null or empty");
        Log::Error("🎯 entries.Count = 0");
        return;
    }
    const auto order = [](const DataList& list) {
        return Join(", ", Mapped(list, [](const DataPointer& entry) { return ToString(Level(entry)); }));
    };
    Log::Info("📊 ORDER SUMMARY: created [{0}]", order(entries));
    // Runs while the entries are still in creation order, so it drops the lowest areas: a skip of
    // 2 on areas 1 to 5 leaves 3, 4 and 5. The min keeps the erase inside the list when the skip
    // exceeds its size.
    if (skipFirstX > 0)
        entries.erase(entries.begin(), entries.begin() + std::min<size_t>(skipFirstX, entries.size()));
    std::erase_if(entries, [](const DataPointer& entry) { return Level(entry) <= 0; });
    // The sort below orders by number and is stable, so this reversal shows only among entries
    // that share a number.
    if (reverseOrder)
        std::ranges::reverse(entries);
    // The highest area at the top, the first at the bottom.
    std::ranges::stable_sort(entries, std::greater<>(), Level);
    if (ensureMinimumEntries && Count(entries) < minimumEntryCount)
        BackfillEntries(entries, minimumEntryCount);
    Log::Info("📊 ORDER SUMMARY: shown [{0}]", order(entries));
    Log::Info("🔍 LEVEL DEBUG: skipFirstX={0} reverseOrder={1} backfilled={2}", skipFirstX, reverseOrder,
              backfilledEntriesCount);
    Log::Info("📊 GAMEBOARD SOURCE SUMMARY: {0} entries, {1} from the casinos, {2} backfilled", entries.size(),
              populateFromCasinoDatabase, backfilledEntriesCount);
    if (adaptorList)
        adaptorList->SetFloatingData(entries);
    // Comes after the data is handed over because the bar's height is worked out from the number
    // of elements in the list.
    AdjustProgressBarContainerSize();
}

// Falls back to the gameboard levels when there is no database or when reading it throws; in the
// second case the areas built so far are discarded.
DataList Source::CreateCasinoAreaEntries() {
    const Ref<CasinoDatabase> casinos = Casinos();
    if (!casinos) {
        Log::Warning(
            "🎰 AdaptorListGameboardLevelSource: CasinoDatabase.Instance is null; falling back to gameboard levels");
        return CreateGameboardLevels();
    }
    try {
        DataList entries;
        const std::vector<std::string>& order = casinos->CasinoOrder();
        for (int index = 0; index < Count(order); ++index) {
            const std::string& key = order.at(index);
            const auto casino = casinos->TryFind<CasinoDataElement>(key);
            if (!casino) {
                Log::Warning("🎰 Missing casino for key '{0}' at index {1}; skipping", key, index);
                continue;
            }
            // The number follows the casino's place in the order, not the count of entries made.
            // If the second key has no casino, the cards run Area 1, Area 3, and labels still
            // match area indices.
            const int number = index + 1;
            entries.push_back(std::make_shared<GameboardLevelWrapper>(
                number, Format("Area {0}: {1}", number, casino->casinoName), "Play " + casino->casinoName,
                casino->casinoName, casino->IsUnlocked(), key, GetCasinoAreaProgressText(key, casino->casinoName)));
        }
        return entries;
    } catch (const std::exception& error) {
        Log::Error("🎰 AdaptorListGameboardLevelSource: Error creating casino area entries: {0}", error.what());
        return CreateGameboardLevels();
    }
}

DataList Source::CreateGameboardLevels() {
    DataList entries;
    const GameboardLevels* levels = GameboardLevels::Current();
    if (!levels) {
        Log::Warning(
            "🎯 AdaptorListGameboardLevelSource: ZevodGameConfig or GameboardLevels not available, using fallback");
    } else {
        try {
            for (const GameboardLevelWrapper::GameboardLevelData& level : levels->GetGameboardLevels())
                entries.push_back(std::make_shared<GameboardLevelWrapper>(&level));
            return entries;
        } catch (const std::exception& error) {
            Log::Error("🎯 AdaptorListGameboardLevelSource: Error loading gameboard levels: {0}", error.what());
            Log::Error("🎯 Stack trace: {0}", error.what());
        }
    }
    for (int level = 1; level <= 10; ++level)
        entries.push_back(std::make_shared<GameboardLevelWrapper>(nullptr, level));
    return entries;
}

void Source::BackfillEntries(DataList& entries, int minimumCount) {
    const int missing = minimumCount - Count(entries);
    if (missing <= 0)
        return;
    backfilledEntriesCount = missing;
    DataList filled;
    for (int level = 1; level <= missing; ++level)
        filled.push_back(std::make_shared<GameboardLevelWrapper>(nullptr, level));
    std::ranges::move(entries, std::back_inserter(filled));
    entries = std::move(filled);
}

// --- Area queries ---

std::string Source::GetAreaNameByZeroBasedIndex(int index) const {
    const auto casino = CasinoAt(index);
    return casino ? casino->casinoName : "";
}

// Returns the last unlocked area in the order and ignores gaps: with areas 0, 1 and 3 unlocked it
// gives 3. A result of 0 can also mean that no area is unlocked or that there is no database.
int Source::GetFarthestUnlockedAreaZeroBasedIndex() const {
    try {
        const Ref<CasinoDatabase> casinos = Casinos();
        if (!casinos || casinos->CasinoOrder().empty())
            return 0;
        int farthest = 0;
        for (int index = 0; index < Count(casinos->CasinoOrder()); ++index) {
            if (const auto casino = CasinoAt(index); casino && casino->IsUnlocked())
                farthest = index;
        }
        return std::clamp(farthest, 0, Count(casinos->CasinoOrder()) - 1);
    } catch (const std::exception&) {
        return 0;
    }
}

// Walks the order and returns the first unlocked area with levels left, such as "3/5". Locked or
// missing casinos are passed over, and so is "0/0", since 0 is not below 0. When nothing
// qualifies, the farthest unlocked area stands in.
int Source::GetEarliestIncompleteAreaZeroBasedIndex() const {
    try {
        const Ref<CasinoDatabase> casinos = Casinos();
        if (!casinos)
            return 0;
        for (int index = 0; index < Count(casinos->CasinoOrder()); ++index) {
            const auto casino = CasinoAt(index);
            if (!casino || !casino->IsUnlocked())
                continue;
            int completed = 0, total = 0;
            const std::string text = GetCasinoAreaProgressText(casinos->CasinoOrder().at(index), casino->casinoName);
            if (TryParseProgress(text, completed, total) && completed < total)
                return index;
        }
    } catch (const std::exception&) {
    }
    return GetFarthestUnlockedAreaZeroBasedIndex();
}

// The text is also the data: GetEarliestIncompleteAreaZeroBasedIndex parses it back, so its
// "completed/total" form must stay in line with TryParseProgress.
std::string Source::GetCasinoAreaProgressText(const std::string& casinoKey, const std::string& casinoName) {
    const std::vector<std::string> names = CasinoTestingHelper::GetCasinoAreaLevelNames(casinoKey, casinoName);
    if (names.empty())
        return "0/0";
    return Format("{0}/{1}", CasinoTestingHelper::CountCompletedCasinoLevels(names), names.size());
}

// Both outputs are cleared first and filled only when both halves parse, so a failure leaves 0 and
// 0. " 3 / 12 " gives 3 and 12; "3" and "1/2/3" fail on the number of parts.
bool Source::TryParseProgress(const std::string& text, int& completed, int& total) {
    completed = total = 0;
    if (text.empty())
        return false;
    const std::vector<std::string> parts = Split(text, '/');
    if (parts.size() != 2)
        return false;
    const auto done = ParseInt(Trim(parts[0]));
    const auto all = ParseInt(Trim(parts[1]));
    if (!done || !all)
        return false;
    completed = *done;
    total = *all;
    return true;
}

// --- Cards ---

int Source::GetLastValidIndex() const {
    if (!adaptorList)
        return 0;
    // Probes upward until an element is missing, with a cap of 1000 steps to bound the loop. An
    // empty list gives -1, so callers that add 1 get a count of 0.
    int index = 0;
    while (index < 1000 && adaptorList->GetElement(index))
        ++index;
    return index - 1;
}

Ref<Source::Card> Source::CardAt(int listPosition) const {
    const Ref<SceneObject> element = adaptorList ? adaptorList->GetElement(listPosition) : nullptr;
    return element ? element->GetComponent<Card>() : nullptr;
}

// Identifies a card by the texts it shows rather than by its position. The label must equal "Area
// 3" as a whole, ignoring case and outer spaces, so "Area 3: Name" does not match it.
Ref<Source::Card> Source::FindWrapperForArea(int areaZeroBasedIndex) const {
    try {
        const std::string label = Format("Area {0}", areaZeroBasedIndex + 1);
        const std::string name = GetAreaNameByZeroBasedIndex(areaZeroBasedIndex);
        const auto matches = [](const Ref<Label>& text, const std::string& wanted) {
            // An unknown area has an empty name; without the empty check it would match a card
            // whose name tag is blank.
            return !wanted.empty() && text && EqualsIgnoreCase(Trim(text->Text()), wanted);
        };
        const std::vector<Ref<Card>> cards = Engine::Scenes::FindComponents<Card>();
        // The first pass over all cards wants label and name together, the second accepts either.
        // This way an exact match late in the list beats a partial one near its start.
        for (const bool both : {true, false}) {
            for (const Ref<Card>& card : cards) {
                const bool area = matches(card->totalXpText, label);
                const bool named = matches(card->unlockableNameTagText, name);
                if (both ? area && named : area || named) {
                    if (both)
                        Log::Info("🔎 FIND WRAPPER: exact-match wrapper='{0}' areaMatches={1} nameMatches={2}",
                                  card->sceneObject->name, area, named);
                    else
                        Log::Info("🔎 FIND WRAPPER: partial-match wrapper='{0}' areaMatches={1} nameMatches={2}",
                                  card->sceneObject->name, area, named);
                    return card;
                }
            }
        }
        Log::Info("🔎 FIND WRAPPER: no match for areaIdx={0} label='{1}' name='{2}'", areaZeroBasedIndex, label, name);
    } catch (const std::exception&) {
    }
    return nullptr;
}

int Source::MapAreaIndexToAdaptorIndex(int areaZeroBasedIndex) const {
    const int last = GetLastValidIndex();
    // The card found may belong to another list in the scene, so its position counts only if it
    // turns up among this list's elements; otherwise the arithmetic below decides.
    if (const Ref<Card> card = FindWrapperForArea(areaZeroBasedIndex)) {
        for (int position = 0; position <= last; ++position) {
            if (CardAt(position) == card)
                return position;
        }
    }
    // The list is descending: the first area is the bottom card, and placeholders sit above the areas.
    const int fromBottom = areaZeroBasedIndex - std::max(0, skipFirstX);
    // With 10 cards and no skip, area 0 lands at 9 and area 2 at 7. For an empty list last is -1;
    // the max then keeps the upper bound from falling below the lower one, which std::clamp
    // requires, and the result is 0.
    return std::clamp(last - fromBottom, 0, std::max(0, last));
}

void Source::RefreshAllAreaCardProgressTexts() {
    const Ref<CasinoDatabase> casinos = Casinos();
    if (!populateFromCasinoDatabase || !adaptorList || !casinos)
        return;
    const std::vector<std::string>& order = casinos->CasinoOrder();
    std::string summary = "🎰 CASINO SUMMARY: ";
    for (int index = 0; index <= GetLastValidIndex(); ++index) {
        const Ref<Card> card = CardAt(MapAreaIndexToAdaptorIndex(index));
        if (!card) {
            summary += Format("[{0}:NULL] ", index);
            continue;
        }
        const std::string key = index < Count(order) ? order.at(index) : "";
        const std::string text = GetCasinoAreaProgressText(key, GetAreaNameByZeroBasedIndex(index));
        card->SetProgressText(text);
        summary += Format("[{0}:{1}({2})] ", index, Areas::RemoveSpaces(GetAreaNameByZeroBasedIndex(index)), text);
    }
    if (progressImage && !order.empty()) {
        const int farthest = GetFarthestUnlockedAreaZeroBasedIndex();
        // The index is zero-based, hence the added 1: farthest area 2 of 8 casinos fills 3/8, or
        // 0.375. The casts prevent an integer division, and the check above rules out dividing by
        // zero.
        const float fill = std::clamp(static_cast<float>(farthest + 1) / static_cast<float>(order.size()), 0.0f, 1.0f);
        progressImage->fillAmount = fill;
        summary += Format("| MainProgress: {0}/{1}={2:F3}", farthest + 1, order.size(), fill);
    }
    Log::Info("{0}", summary);
    SummaryLog("RefreshAllAreaCardProgressTexts | done");
}

void Source::AdjustProgressBarContainerSize() {
    if (!dynamicProgressBarSizing || !progressImage)
        return;
    const Ref<RectTransform> rect = progressImage->GetRect();
    // The designed height and position are captured on the first run only. Later runs scale from
    // these, so repeated calls do not stretch the bar further each time.
    if (!std::exchange(originalValuesCaptured, true)) {
        originalProgressBarHeight = rect->SizeDelta().y;
        originalProgressBarYPosition = rect->AnchoredPosition().y;
    }
    const int count = GetLastValidIndex() + 1;
    if (count <= 10)
        return;
    // Ten cards equal one designed height: 15 cards turn 200 into 300. The bar then moves down by
    // half the growth, 50, plus positionBuffer, so with a centred pivot its top edge stays put
    // apart from the buffer.
    const float height = static_cast<float>(count) / 10.0f * originalProgressBarHeight;
    rect->SetSizeDelta({rect->SizeDelta().x, height});
    rect->SetAnchoredPosition(
        {rect->AnchoredPosition().x,
         originalProgressBarYPosition + (height - originalProgressBarHeight) * -0.5f - positionBuffer});
}

// --- Locks ---

void Source::SetLocked(const Ref<Card>& card, bool locked) const {
    if (card && card->lockedView())
        card->SetLockedState(locked);
}

// With the earliest incomplete area at 2, areas 0 to 2 open and 3 onwards lock. A held or fading
// area counts as locked here whatever its progress.
void Source::EnsureLockForAreaIndex(int areaZeroBasedIndex) {
    try {
        const Ref<CasinoDatabase> casinos = Casinos();
        if (!adaptorList || !casinos || casinos->CasinoOrder().empty())
            return;
        const int earliest = GetEarliestIncompleteAreaZeroBasedIndex();
        const bool locked = areaZeroBasedIndex == holdLockAreaIndex || areaZeroBasedIndex == fadingAreaIndex ||
                            areaZeroBasedIndex > earliest;
        SetLocked(CardAt(MapAreaIndexToAdaptorIndex(areaZeroBasedIndex)), locked);
    } catch (const std::exception&) {
    }
}

// Takes each card's area from its own label, so it needs no list positions and works on every card
// in the scene that has a lock view. Cards whose label is not of the form "Area <number>" are left
// as they are.
void Source::RefreshAllLockStates() {
    try {
        const int earliest = GetEarliestIncompleteAreaZeroBasedIndex();
        for (const Ref<Card>& card : Engine::Scenes::FindComponents<Card>()) {
            // The inner try confines a failure to one card, so the remaining cards still get their
            // state.
            try {
                if (!card->lockedView() || !card->totalXpText || !card->totalXpText->Text().starts_with("Area "))
                    continue;
                const std::vector<std::string> parts = Split(card->totalXpText->Text(), ' ');
                if (parts.size() < 2)
                    continue;
                // A label like "Area 3: Name" splits into "Area", "3:" and "Name"; without the
                // colon the number parses as 3, which is area index 2.
                std::string number = parts[1];
                while (!number.empty() && number.back() == ':')
                    number.pop_back();
                const auto parsed = ParseInt(number);
                if (!parsed)
                    continue;
                const int area = std::max(0, *parsed - 1);
                // Setting a state now would interfere with the running fade, so this card is left
                // alone, unlike in EnsureLockForAreaIndex, which locks it.
                if (area == fadingAreaIndex) {
                    Log::Info("🔒 LOCK STATE VISUAL (skip - fading): areaIdx={0}", area);
                    continue;
                }
                const bool unlocked = area <= earliest && area != holdLockAreaIndex;
                card->SetLockedState(!unlocked);
                Log::Info(
                    "🔒 LOCK STATE VISUAL (by label): areaIdx={0} targetIndex={1} hold={2} → isUnlockedVisual={3}",
                    area, earliest, holdLockAreaIndex, unlocked);
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
    }
}

Routine Source::UpdateAllLockStatesNextFrame() {
    // The refresh reads the label texts, so it waits a frame for changes made to the cards in this
    // one.
    co_await NextFrame();
    RefreshAllLockStates();
}

// Resumes at the end of the next frame, after an UpdateAllLockStatesNextFrame begun in the same
// frame, so this unlock has the last word. It leaves holdLockAreaIndex alone: while that still
// names the area, the next refresh locks the card again.
Routine Source::ForceUnlockAreaAfterFrame(int areaZeroBasedIndex) {
    co_await NextFrame();
    co_await EndOfFrame();
    SetLocked(FindWrapperForArea(areaZeroBasedIndex), false);
}

// Uses the same wait to outlast a pending refresh. The lock survives later refreshes only if
// holdLockAreaIndex names the area or it lies beyond the earliest incomplete one. The progress
// image is scaled to 0 even when no card is found.
Routine Source::ForceHoldLockAreaAfterFrame(int areaZeroBasedIndex) {
    co_await NextFrame();
    co_await EndOfFrame();
    SetLocked(FindWrapperForArea(areaZeroBasedIndex), true);
    SetProgressImageScale(0);
}

// Levels count from 1, so an account without a saved value starts at the first level.
int Source::GetCurrentSavedGameboardLevel() const {
    return PlayerAccountData::Instance().TryGetInt("SavedGameboardLevelIndex", 1);
}

} // namespace Tarv::BQY
