#pragma once

#include "game/binding/enum_enablers.h"
#include "game/core/dynamic_data.h"
#include "services/cloud/leaderboards.h"

namespace Tarv {
class AdaptorList;
class BaseLeaderboardMetadata;
template <class TAvatarMetadata>
class LeaderboardElementBase;
template <class TLeaderboardElementType, class TAvatarMetadata>
class AdaptorLeaderboardItemBase;
} // namespace Tarv

namespace Tarv::BQY {

class PlayerXPLeaderboardService;

/// Shows the global XP leaderboard's top list, one row per entry, and binds the player's own entry to a row of its
/// own. It follows every new top list that the service announces.
class AdaptorPlayerXPLeaderboardSource : public Component {
    FIELDS(autoRefreshOnEnable, showLoadingState, forceRefreshOnEnable, LeaderboardList, LocalPlayerAdaptor, EmptyText)

public:
    using Row = LeaderboardElementBase<BaseLeaderboardMetadata>;
    using Entries = std::vector<Services::LeaderboardEntry>;

    Task<> RefreshLeaderboard();
    void OnLeaderboardUpdated(const Entries& entries);
    static DataList ConvertToLeaderboardElements(const Entries& entries);
    void ManualRefresh();
    void ForceRefresh();
    PlayerXPLeaderboardService& GetLeaderboardService() const;

    bool autoRefreshOnEnable = true;
    bool showLoadingState = true;
    bool forceRefreshOnEnable = false;
    Ref<AdaptorList> LeaderboardList;
    Ref<AdaptorLeaderboardItemBase<Row, BaseLeaderboardMetadata>> LocalPlayerAdaptor;
    /// Shown while the list has no row, to say why.
    Ref<SceneObject> EmptyText;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    /// The process's service, which outlives every list.
    PlayerXPLeaderboardService* _leaderboardService = nullptr;
    bool _isInitialized = false;
};

} // namespace Tarv::BQY

/// The fetch state of an event leaderboard screen; it does nothing yet.
class AdaptorLeaderboardFetch : public Engine::Component {
public:
    NESTED_ENUM(FetchSequence, Unknown, NeedFetch = 1, Success = 2);

    FIELDS(EnableFetchSequence, fetchState)

    void UpdateDisplay() {}
    FetchSequence UpdateState() { return FetchSequence::Unknown; }

    Tarv::AdaptorHelperEnumStateEnabler<FetchSequence> EnableFetchSequence;
    FetchSequence fetchState = FetchSequence::Unknown;
};
