#pragma once

#include "engine/tween/tween.h"
#include "game/core/dynamic_data.h"
#include "game/levels/adaptor_button_gameboard_level_source.h"
#include "game/levels/gameboard_levels.h"

namespace Engine {
class Image;
class Label;
class ScrollView;
} // namespace Engine

namespace Tarv {
class AdaptorList;
}

namespace Velvorn::Game::UI {
class AdaptorGameboardLevelWrapper;
/// How a scroll position that centres a card is worked out.
ENUM(CenteringMethod, PreciseDimensions, SimpleLinear, BasicIndexBased);
} // namespace Velvorn::Game::UI

namespace Tarv::BQY {

/// The level mode's list of areas.
class AdaptorListGameboardLevelSource : public Component {
public:
    /// One entry of the list: an area, a level, or a stand-in for a level. Made once, it never changes, so a card binds
    /// to it once.
    class GameboardLevelWrapper : public IDynamicData {
    public:
        using GameboardLevelData = Velvorn::Game::Common::GameboardLevelData;

        /// An area's card.
        GameboardLevelWrapper(int areaIndex, const std::string& customHeader, const std::string& customDescription,
                              const std::optional<std::string>& plainAreaName, bool isUnlocked,
                              const std::optional<std::string>& casinoKey, const std::string& progressText);
        /// A level's entry; a level number of 0 without data.
        explicit GameboardLevelWrapper(const GameboardLevelData* levelData);
        /// A stand-in for a level that has no data.
        GameboardLevelWrapper(const GameboardLevelData* levelData, int fallbackLevel);

        DynamicDataSource Source() const override { return DynamicDataSource::Unknown; }
        uint32_t DataVersion() const override { return 1; }
        std::string Key() const override { return key; }
        void SetKey(std::string newKey) override { key = std::move(newKey); }
        std::string Style() const override { return ""; }

        const std::optional<GameboardLevelData>& LevelData() const { return levelData; }
        int Level() const { return level; }
        const std::string& HeaderText() const { return headerText; }
        const std::string& Description() const { return description; }
        const std::string& GameModeName() const { return gameModeName; }
        const std::string& ProgressText() const { return progressText; }
        bool IsUnlocked() const { return isUnlocked; }
        const std::string& CasinoKey() const { return casinoKey; }
        const std::string& CasinoName() const { return casinoName; }

    private:
        std::optional<GameboardLevelData> levelData;
        int level = 0;
        std::string headerText, description, gameModeName, progressText, key;
        bool isUnlocked = true;
        std::string casinoKey, casinoName;
    };

    using Card = Velvorn::Game::UI::AdaptorGameboardLevelWrapper;
    using CenteringMethod = Velvorn::Game::UI::CenteringMethod;

    static constexpr const char* SavedFarthestIndexKey = "GameboardLevels_SavedFarthestUnlockedCasinoIndex";
    static constexpr const char* RadaDudoUnlockFlagKey = "GameboardLevels-RadaDudo-Unlocked-Event";
    static constexpr const char* RevealPendingIndexKey = "GameboardLevels-RevealPendingFinalizeIndex";
    static constexpr const char* DisableNeonToDragonSuppressionKey =
        "🎯AdaptorListGameboardLevelSource.OnEnable.disableNeonToDragonSuppression";

    FIELDS(scrollRect, ScrollDuration, reverseOrder, skipFirstX, snapToCurrentLevel, ensureMinimumEntries,
           minimumEntryCount, centeringAdjustment, centeringMethod, disableNeonToDragonSuppression, progressImage,
           textExperience, positionBuffer, dynamicProgressBarSizing, soundEvents, populateFromCasinoDatabase)

    Ref<ScrollView> scrollRect;
    /// Seconds of the reveal's scroll.
    float ScrollDuration = 0.5f;
    bool reverseOrder = false;
    int skipFirstX = 0;
    bool snapToCurrentLevel = true;
    bool ensureMinimumEntries = false;
    int minimumEntryCount = 10;
    /// Taken off every scroll position that centres a card.
    float centeringAdjustment = 0.1f;
    CenteringMethod centeringMethod = CenteringMethod::PreciseDimensions;
    /// The first unlock (the first area to the second) is shown by a scroll too. Kept on the account.
    bool disableNeonToDragonSuppression = false;
    /// The overall bar of the area road.
    Ref<Image> progressImage;
    /// The name of the casino in the centre.
    Ref<Label> textExperience;
    float originalProgressBarHeight = 0;
    float originalProgressBarYPosition = 0;
    float positionBuffer = 0.3f;
    bool dynamicProgressBarSizing = true;
    bool originalValuesCaptured = false;
    Ref<AdaptorList> adaptorList;
    Tween activeScrollTween;
    bool didInitialSnap = false;
    /// An unlocked area kept locked until its reveal; -1 for none.
    int holdLockAreaIndex = -1;
    /// An area whose lock is fading out; -1 for none.
    int fadingAreaIndex = -1;
    /// The area being revealed; -1 for none.
    int revealDestinationAreaIndex = -1;
    Velvorn::Game::UI::GameboardSoundEvents soundEvents;
    /// One card for each casino (true), or one for each level.
    bool populateFromCasinoDatabase = true;
    int backfilledEntriesCount = 0;

    // Entries and area queries.
    DataList CreateCasinoAreaEntries();
    DataList CreateGameboardLevels();
    void BackfillEntries(DataList& entries, int minimumCount);
    std::string GetAreaNameByZeroBasedIndex(int index) const;
    int GetFarthestUnlockedAreaZeroBasedIndex() const;
    int GetEarliestIncompleteAreaZeroBasedIndex() const;
    static std::string GetCasinoAreaProgressText(const std::string& casinoKey, const std::string& casinoName);
    static bool TryParseProgress(const std::string& text, int& completed, int& total);
    int GetLastValidIndex() const;
    Ref<Card> FindWrapperForArea(int areaZeroBasedIndex) const;
    int MapAreaIndexToAdaptorIndex(int areaZeroBasedIndex) const;
    void RefreshAllAreaCardProgressTexts();
    void AdjustProgressBarContainerSize();
    void EnsureLockForAreaIndex(int areaZeroBasedIndex);
    void RefreshAllLockStates();
    int GetCurrentSavedGameboardLevel() const;
    void UpdateSavedGameboardLevel(int newLevel);

    // Centring.
    float CalculatePreciseCentering(int targetIndex, int savedGameboardLevel) const;
    float CalculateVerticalLayoutScrollPosition(int targetIndex, int savedGameboardLevel) const;
    float CalculateFallbackScrollPosition(int targetIndex) const;
    float CenteringPosition(int index) const;
    float ResolveScrollNormalizedPosition(float proposedNormalizedPos, int areaZeroBasedIndex);
    float DistanceFromViewportCenter(const Ref<RectTransform>& card) const;
    int DetectRadaDudoIndex() const;

    // Diagnostics and editor actions.
    static void SummaryLog(const std::string& details);
    void LogComprehensiveGameboardSummary(const std::string& context, int targetIndex, int savedIndex) const;
    void DebugLogWrapper(const std::string& tag, int areaIdx, const Ref<Card>& card, int uiIndex) const;
    void ContextMenu_ResetNeonToDragonSavedIndex();
    void ContextMenu_PrepareNeonToDragon_WithScroll();
    void ContextMenu_PrepareNeonToDragon_WithImmediateSnap();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Show();
    void OnAdaptorListPopulated(const DataList& elements, const std::string& database);
    Ref<Card> CardAt(int listPosition) const;
    void SetLocked(const Ref<Card>& card, bool locked) const;
    void SnapTo(int index);
    void ShowCasinoName(int areaIndex);
    void SetProgressImageScale(float scale);
    void WriteShowingSummary(int initialIndex) const;
    static int SavedFarthestIndex(int earliestIncomplete);

    Routine UpdateAllLockStatesNextFrame();
    Routine ForceUnlockAreaAfterFrame(int areaZeroBasedIndex);
    Routine ForceHoldLockAreaAfterFrame(int areaZeroBasedIndex);
    Routine CenterThenScrollIfNewerUnlocked(int savedIndex, int currentIndex);
    Routine SnapToFirstLevelDelayed();
    Routine SnapAfterPopulateNextFrame();
    Routine FinalizeRevealNextFrame(int areaIndex);
    Routine ClearFadingAfterDelay(int areaIndex, float delay);
};

} // namespace Tarv::BQY
