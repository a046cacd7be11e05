#pragma once

#include "game/account/awards.h"
#include "game/cards/card_databases.h"
#include "game/core/singleton.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Tarv {
class BaseLeaderboardMetadata;
class EventCustomLogicBase;
template <class Definition, class SaveDefinition, class Metadata, class Logic>
class EventSchedule;
enum class ScheduleStatus : int;
} // namespace Tarv

namespace Tarv::BQY {

/// One season: its collections, for as long as the schedule runs it.
// TODO: the events' base definition (internal name, name, description) is not built yet; the season has its own.
class SeasonalCollectionDefinition {
    FIELDS(seasonName, seasonDescription, seasonIcon, seasonId, collections, completionRewards,
           totalCollectionsRequired, cardsPerCollection)

public:
    std::string ToString() const { return "Season: " + seasonName + " (" + seasonId + ")"; }

    std::string seasonName;
    std::string seasonDescription;
    Ref<Sprite> seasonIcon;
    std::string seasonId; ///< Within the seasonal new-card keys, so it holds no "_".
    CollectionList collections;
    Tarv::AwardSet completionRewards; ///< The grand prize; shown, and not paid.
    int totalCollectionsRequired = 9;
    int cardsPerCollection = 9;
};

/// A season's saved progress, under "SeasonalCollection_save".
class SeasonalCollectionSaveData {
    FIELDS(totalCardsCollected, totalCollectionsCompleted, collectionCompletionStatus, seasonCompleted)

public:
    static constexpr const char* SaveKey = "SeasonalCollection_save";

    void Reset(const SeasonalCollectionDefinition&) {}
    void SaveData() const;
    /// False for an absent or empty record; an unreadable one is logged and leaves the defaults.
    bool LoadData();
    bool IsEventCompleted(const SeasonalCollectionDefinition* definition, bool& needsFinalCollection) const;
    bool NeedsAutoCollect(const SeasonalCollectionDefinition&) const { return false; }
    void ConsumeCurrentProgress() {}
    int GetProgress() const { return totalCardsCollected; }
    void OnCollectionCompleted(int collectionIndex);

    int totalCardsCollected = 0;
    int totalCollectionsCompleted = 0;
    std::vector<bool> collectionCompletionStatus = std::vector<bool>(9, false);
    bool seasonCompleted = false;
};

using SeasonalSchedule = EventSchedule<SeasonalCollectionDefinition, SeasonalCollectionSaveData,
                                       BaseLeaderboardMetadata, EventCustomLogicBase>;

/// The seasons' schedule, and the running season's collections.
class SeasonalCollectionsData : public CatalogAssetSingleton<SeasonalCollectionsData> {
public:
    SeasonalCollectionsData();

    void Initialize();
    std::shared_ptr<SeasonalCollectionDefinition> GetCurrentDefinition() const;
    ScheduleStatus GetCurrentScheduleStatus() const;
    TimeSpan GetTimeLeftToEnd() const;
    DateTime GetCurrentSeasonEndDate() const { return Clock::LocalNow() + GetTimeLeftToEnd(); }
    /// Stamped as seasonal, with the season's id and end date.
    CollectionList GetActiveSeasonalCollections() const;
    bool IsCollectionActive(const std::string& seasonId) const;
    bool HasActiveCollections() const;
    bool HasActiveSeason() const;
    std::shared_ptr<SeasonalCollectionSaveData> GetSaveData();
    void StartNextSeason();
    void CheatClearEvent();

    std::shared_ptr<SeasonalSchedule> seasonalSchedule;

protected:
    void OnSingletonInitialize() override;
};

/// Starts and ends seasons with its scene, and keeps the season's stars.
class SeasonalCollectionManager : public SingletonComponent<SeasonalCollectionManager> {
public:
    static constexpr int STARS_PER_COLLECTION = 3;
    static constexpr const char* StarsKey = "SeasonalCollectionStars";

    void Awake() override;

    void LoadCollectionStars();
    void SaveCollectionStars() const;
    void CheckAndStartNewSeason();
    void HandleNewSeason();
    void HandleExpiredSeason();
    void AwardSeasonalRewards();
    void ResetSeasonalProgress();
    void AwardCollectionStars(const std::string& collectionId);
    int GetCollectionStars(const std::string& collectionId) const;
    int GetTotalStars() const;
    bool IsSeasonActive() const;
    TimeSpan GetTimeLeftInSeason() const;
    TimeSpan GetTimeRemaining() const;
    int GetCurrentProgress() const;
    int GetTotalRequired() const;
    Tarv::AwardSet GetCompletionRewards() const;

    std::map<std::string, int> collectionStars;
};

/// The running season's name, time left and progress.
// TODO: the award list widget is not built yet, so the grand prize shows only as text.
class SeasonalBannerView : public Component {
    FIELDS(seasonNameText, timeLeftText, progressText, progressFillImage, grandPrizeRewardsDisplay, autoUpdateEnabled,
           updateIntervalInSeconds, seasonActive)

public:
    void OnEnable() override;
    void OnDisable() override { StopAutoUpdate(); }

    void UpdateView();
    void StartAutoUpdate();
    void StopAutoUpdate();

    Ref<Engine::Label> seasonNameText, timeLeftText, progressText, grandPrizeRewardsDisplay;
    Ref<Engine::Image> progressFillImage;
    bool autoUpdateEnabled = true;
    float updateIntervalInSeconds = 60;
    std::vector<Ref<SceneObject>> seasonActive; ///< Shown only while a season runs.

private:
    Routine AutoUpdate();

    RoutineHandle autoUpdateCoroutine;
};

} // namespace Tarv::BQY
