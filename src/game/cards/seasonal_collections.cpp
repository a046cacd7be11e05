/*
 * Runs the seasonal card collections on top of a schedule that supplies the current season's
 * definition, status and save data. SeasonalCollectionsData passes the schedule on and stamps the
 * season onto its collections. When the manager awakes it loads the stars from the account and
 * acts on the status: an expired season is paid out and reset, and the card database is refreshed.
 * The banner reads the definition and the manager's totals, once when enabled and then at an
 * interval. Stars and season progress are saved in the account as JSON under separate keys.
 */
#include "game/cards/seasonal_collections.h"

#include "engine/data/serialise.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/events/event_schedule.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(SeasonalCollectionManager);
REGISTER_COMPONENT(SeasonalBannerView);

namespace {

PlayerAccountData& Account() {
    return PlayerAccountData::Instance();
}

} // namespace

// The saved progress

void SeasonalCollectionSaveData::SaveData() const {
    Account().SetString(SaveKey, ToJsonText(*this));
}

// False means that nothing was saved, and the fields are left as they were. Unreadable text still
// returns true, with the fields set back to their defaults.
bool SeasonalCollectionSaveData::LoadData() {
    const std::string saved = Account().TryGetString(SaveKey, "{}");
    if (saved.empty() || saved == "{}")
        return false;
    try {
        *this = FromJsonText<SeasonalCollectionSaveData>(saved);
    } catch (const std::exception& error) {
        Log::Error("[SeasonalCollectionSaveData] Unreadable {0}, using the defaults: {1}", SaveKey, error.what());
        *this = {};
    }
    return true;
}

// Two answers come back: whether the season counts as completed, and whether the final collection
// is still due. With 3 collections required and 3 completed both are true; once `seasonCompleted`
// is set, the second is false.
bool SeasonalCollectionSaveData::IsEventCompleted(const SeasonalCollectionDefinition* definition,
                                                  bool& needsFinalCollection) const {
    needsFinalCollection = false;
    if (!definition)
        return false;
    if (seasonCompleted)
        return true;
    if (totalCollectionsCompleted >= definition->totalCollectionsRequired) {
        needsFinalCollection = true;
        return true;
    }
    return false;
}

// Each collection counts once: an index already marked, or outside the status list, changes
// nothing. With {true, false} and a total of 1, index 1 raises the total to 2 and saves; a repeat,
// or index 2, is ignored. The list is not grown here, so it must have its size beforehand.
void SeasonalCollectionSaveData::OnCollectionCompleted(int collectionIndex) {
    if (!IsValidIndex(collectionCompletionStatus, collectionIndex) || collectionCompletionStatus[collectionIndex])
        return;
    collectionCompletionStatus[collectionIndex] = true;
    ++totalCollectionsCompleted;
    SaveData();
}

// The schedule

SeasonalCollectionsData::SeasonalCollectionsData() : seasonalSchedule(std::make_shared<SeasonalSchedule>()) {}

ScheduleStatus SeasonalCollectionsData::GetCurrentScheduleStatus() const {
    return seasonalSchedule->GetCurrentScheduleStatus();
}

std::shared_ptr<SeasonalCollectionSaveData> SeasonalCollectionsData::GetSaveData() {
    return seasonalSchedule->GetSaveData();
}

void SeasonalCollectionsData::OnSingletonInitialize() {
    Initialize();
    // The schedule is initialised first, so a refresh that asks for the current season finds it
    // ready. If there is no database yet the refresh is skipped; the manager's Awake requests one
    // too.
    if (CardDatabase::Exists())
        CardDatabase::Instance()->UpdateSeasonalCollections();
}

void SeasonalCollectionsData::Initialize() {
    seasonalSchedule->Initialize();
}

std::shared_ptr<SeasonalCollectionDefinition> SeasonalCollectionsData::GetCurrentDefinition() const {
    return seasonalSchedule->GetCurrentDefinition();
}

TimeSpan SeasonalCollectionsData::GetTimeLeftToEnd() const {
    return seasonalSchedule->GetTimeLeftToEnd();
}

// More than a getter: each call writes the seasonal type, season id and end date into the
// definition's own collections before returning them.
CollectionList SeasonalCollectionsData::GetActiveSeasonalCollections() const {
    const auto definition = GetCurrentDefinition();
    // Only a disabled schedule or a missing definition gives an empty list. An expired season's
    // collections are still returned while its definition is current.
    if (GetCurrentScheduleStatus() == ScheduleStatus::Disabled || !definition)
        return {};
    const DateTime endDate = GetCurrentSeasonEndDate();
    for (const CollectionPointer& collection : definition->collections) {
        collection->CollectionType = CollectionType::Seasonal;
        collection->SetSeasonData(definition->seasonId, endDate);
    }
    return definition->collections;
}

// Compares the id with the current definition and does not look at the status; HasActiveSeason is
// the check that also requires a valid schedule.
bool SeasonalCollectionsData::IsCollectionActive(const std::string& seasonId) const {
    const auto definition = GetCurrentDefinition();
    return definition && definition->seasonId == seasonId;
}

bool SeasonalCollectionsData::HasActiveCollections() const {
    const auto definition = GetCurrentDefinition();
    return definition && !definition->collections.empty();
}

bool SeasonalCollectionsData::HasActiveSeason() const {
    return GetCurrentScheduleStatus() == ScheduleStatus::Valid && HasActiveCollections();
}

void SeasonalCollectionsData::StartNextSeason() {
    if (GetCurrentScheduleStatus() != ScheduleStatus::CanStart)
        return;
    seasonalSchedule->StartNextEvent();
}

void SeasonalCollectionsData::CheatClearEvent() {
    seasonalSchedule->CheatClearEvent();
}

// The manager

void SeasonalCollectionManager::Awake() {
    SingletonComponent::Awake();
    // The stars must be loaded before the season check. An expired season is paid from this map
    // and then saved as empty, so the other order would pay nothing and erase the saved stars.
    LoadCollectionStars();
    CheckAndStartNewSeason();
}

void SeasonalCollectionManager::LoadCollectionStars() {
    collectionStars.clear();
    const std::string saved = Account().TryGetString(StarsKey, "{}");
    try {
        collectionStars = FromJsonText<std::map<std::string, int>>(saved);
    } catch (const std::exception& error) {
        Log::Error("[SeasonalCollectionManager] Unreadable {0}, starting empty: {1}", StarsKey, error.what());
        collectionStars.clear();
    }
}

void SeasonalCollectionManager::SaveCollectionStars() const {
    Account().SetString(StarsKey, ToJsonText(collectionStars));
}

// Statuses other than these three leave everything alone, as does a missing
// SeasonalCollectionsData.
void SeasonalCollectionManager::CheckAndStartNewSeason() {
    if (!SeasonalCollectionsData::Exists())
        return;
    switch (SeasonalCollectionsData::Instance()->GetCurrentScheduleStatus()) {
    case ScheduleStatus::Valid: CardDatabase::Instance()->UpdateSeasonalCollections(); break;
    case ScheduleStatus::Expired: HandleExpiredSeason(); break;
    case ScheduleStatus::CanStart: HandleNewSeason(); break;
    default: break;
    }
}

void SeasonalCollectionManager::HandleNewSeason() {
    CardDatabase::Instance()->UpdateSeasonalCollections();
}

// The reward comes before the reset, which clears the stars it is computed from. The emptied map
// is saved, so another check that finds the season expired has no stars to pay for.
void SeasonalCollectionManager::HandleExpiredSeason() {
    AwardSeasonalRewards();
    ResetSeasonalProgress();
    CardDatabase::Instance()->CleanupExpiredSeasonalCardIndicators();
    CardDatabase::Instance()->UpdateSeasonalCollections();
}

void SeasonalCollectionManager::AwardSeasonalRewards() {
    const int stars = GetTotalStars();
    // Each star is worth 5 Moves: 12 stars pay 60. The cast widens the number before the
    // multiplication, so the product cannot overflow an int.
    if (stars >= 1)
        Account().AddToWallet("Moves", static_cast<int64_t>(stars) * 5, "SeasonalReward", "Claim", "", false);
}

void SeasonalCollectionManager::ResetSeasonalProgress() {
    collectionStars.clear();
    SaveCollectionStars();
}

// Awards a collection's stars once: an id already in the map keeps its value. Loading replaces the
// whole map, which costs nothing as awards and resets are saved at once.
void SeasonalCollectionManager::AwardCollectionStars(const std::string& collectionId) {
    LoadCollectionStars(); // Stars that another place's save brought in since stay.
    if (collectionStars.contains(collectionId))
        return;
    collectionStars[collectionId] = STARS_PER_COLLECTION;
    SaveCollectionStars();
}

int SeasonalCollectionManager::GetCollectionStars(const std::string& collectionId) const {
    // Looked up with find, since an entry added by mere reading would make AwardCollectionStars
    // treat the collection as already awarded.
    const auto found = collectionStars.find(collectionId);
    return found == collectionStars.end() ? 0 : found->second;
}

int SeasonalCollectionManager::GetTotalStars() const {
    int total = 0;
    for (const auto& [id, stars] : collectionStars)
        total += stars;
    return total;
}

bool SeasonalCollectionManager::IsSeasonActive() const {
    return SeasonalCollectionsData::Exists() &&
           SeasonalCollectionsData::Instance()->GetCurrentScheduleStatus() == ScheduleStatus::Valid;
}

// Asks the schedule directly and, unlike GetTimeRemaining, needs SeasonalCollectionsData to exist.
TimeSpan SeasonalCollectionManager::GetTimeLeftInSeason() const {
    return SeasonalCollectionsData::Instance()->GetTimeLeftToEnd();
}

TimeSpan SeasonalCollectionManager::GetTimeRemaining() const {
    if (!IsSeasonActive())
        return TimeSpan::Zero;
    // The end date is compared with the local clock, so it has to be in local time as well.
    return SeasonalCollectionsData::Instance()->GetCurrentSeasonEndDate() - Clock::LocalNow();
}

// Adds up the unlocked cards of all the season's collections. With 3 of 9 in one and 5 of 9 in
// another, this gives 8 and GetTotalRequired gives 18.
int SeasonalCollectionManager::GetCurrentProgress() const {
    int progress = 0;
    for (const CollectionPointer& collection : CardDatabase::Instance()->GetActiveSeasonalCollections())
        progress += collection->GetUnlockedCardCount();
    return progress;
}

int SeasonalCollectionManager::GetTotalRequired() const {
    int total = 0;
    for (const CollectionPointer& collection : CardDatabase::Instance()->GetActiveSeasonalCollections())
        total += Engine::Count(collection->Cards);
    return total;
}

Tarv::AwardSet SeasonalCollectionManager::GetCompletionRewards() const {
    const auto definition =
        SeasonalCollectionsData::Exists() ? SeasonalCollectionsData::Instance()->GetCurrentDefinition() : nullptr;
    return definition ? definition->completionRewards : Tarv::AwardSet();
}

// The banner

void SeasonalBannerView::OnEnable() {
    // AutoUpdate waits before its first refresh, so without this call the banner would show old
    // values for a whole interval.
    UpdateView();
    StartAutoUpdate();
}

void SeasonalBannerView::UpdateView() {
    const auto definition =
        SeasonalCollectionsData::Exists() ? SeasonalCollectionsData::Instance()->GetCurrentDefinition() : nullptr;
    // The banner appears whenever the current definition has collections, whatever the schedule's
    // status.
    const bool active = definition && !definition->collections.empty();
    for (const Ref<SceneObject>& object : seasonActive) {
        if (object)
            object->SetActive(active);
    }
    // The texts and the bar keep their last values when there is no season or no manager.
    if (!active || !SeasonalCollectionManager::Exists())
        return;
    const Ref<SeasonalCollectionManager> manager = SeasonalCollectionManager::Instance();
    if (seasonNameText)
        seasonNameText->SetText(definition->seasonName);
    const int progress = manager->GetCurrentProgress();
    const int required = manager->GetTotalRequired();
    if (progressText)
        progressText->SetText(Format("{0}/{1}", progress, required));
    // Seasonal collections without cards would divide by zero: the bar stays empty.
    if (progressFillImage)
        progressFillImage->fillAmount = required > 0 ? static_cast<float>(progress) / static_cast<float>(required) : 0;
    // This is zero unless the season is valid, and the label then reads "0d 0h".
    const TimeSpan left = manager->GetTimeRemaining();
    if (timeLeftText)
        timeLeftText->SetText(Format("Time left: {0}d {1}h", left.Days(), left.Hours()));
    if (grandPrizeRewardsDisplay)
        grandPrizeRewardsDisplay->SetText(manager->GetCompletionRewards().ToString());
}

void SeasonalBannerView::StartAutoUpdate() {
    if (!autoUpdateEnabled)
        return;
    // Restarting replaces the loop that is already running, so enabling the banner repeatedly does
    // not stack up refreshes. `autoUpdateEnabled` is read just here; a running loop is ended with
    // StopAutoUpdate.
    RestartRoutine(autoUpdateCoroutine, AutoUpdate());
}

void SeasonalBannerView::StopAutoUpdate() {
    autoUpdateCoroutine.Stop();
}

Routine SeasonalBannerView::AutoUpdate() {
    while (true) {
        // The interval is read again on each round, so a changed value takes effect from the next
        // wait.
        co_await Seconds(updateIntervalInSeconds);
        UpdateView();
    }
}

} // namespace Tarv::BQY
