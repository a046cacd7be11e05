#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/binding/list_enabler.h"
#include "game/core/database.h"
#include "game/core/debug_logs.h"
#include "game/events/leaderboards/leaderboard_records.h"

namespace Engine {
class Image;
}

namespace Tarv {

/// Whether a cloud entry is the signed-in player's.
bool IsSignedInPlayerId(const std::string& playerId);
/// The account's current name, for the local row.
std::string AccountPlayerName();
/// Subscribes to the scene's profile-name changes; false when there is no scene manager.
bool ListenToProfileNameChanges(Object& owner, std::function<void()> handler);
void StopListeningToProfileNameChanges(Object& owner);
/// A name from another player, safe for a rich-text label.
std::string PlayerNameText(std::string_view rawName);
/// What the player's own row reads before they have chosen a name.
std::string LocalPlayerWithoutName();

/// One row of a leaderboard. Its key is the player's id.
template <class TAvatarMetadata>
class LeaderboardElementBase : public DynamicElementBase {
public:
    LeaderboardElementBase() = default;
    /// From a cloud entry; the metadata is the caller's to set.
    explicit LeaderboardElementBase(const LeaderboardEntry& entry)
        : IsLocalPlayer(IsSignedInPlayerId(entry.playerId)), PlayerId(entry.playerId), Name(entry.playerName),
          Score(static_cast<int64_t>(entry.score)), Rank(entry.rank) {}

    std::string Key() const override { return PlayerId; }
    void SetKey(std::string newKey) override { PlayerId = std::move(newKey); }
    std::string ToString() const override {
        return Format("Name: {0}, PlayerId: {1}, Score: {2}, Rank: {3}, IsLocalPlayer: {4}", Name, PlayerId, Score,
                      Rank, IsLocalPlayer);
    }

    bool IsLocalPlayer = false;
    std::string PlayerId;
    std::string Name;
    int64_t Score = 0;
    int32_t Rank = 0;
    TAvatarMetadata AvatarMetadata;
};

/// The rows of one event leaderboard, in the order of the cloud page. Screens query it by name.
template <class TAvatarMetadata>
class LeaderboardDatabaseBase : public DynamicFloatingDatabase<LeaderboardElementBase<TAvatarMetadata>>, public Object {
public:
    using Row = LeaderboardElementBase<TAvatarMetadata>;
    using RowPointer = std::shared_ptr<Row>;
    static constexpr const char* LogName = "Leaderboard";

    LeaderboardDatabaseBase() {
        ListenToProfileNameChanges(*this, [this] { OnPlayerProfileNameChanged(); });
    }
    ~LeaderboardDatabaseBase() override { StopListeningToProfileNameChanges(*this); }

    void OnPlayerProfileNameChanged() {
        if (const RowPointer local = GetLocalPlayer())
            local->Name = AccountPlayerName();
    }

    using IStaticDatabase::Query;
    DataList Query(const std::string& query, const std::string& context, const std::string& autoSetQuery,
                   DataPointer& autoSet) override {
        DebugLogs::Add(LogName, "[LeaderboardDB] Query called with: query={0}, context={1}, autoSetQuery={2}", query,
                       context, autoSetQuery);
        autoSet = nullptr;
        if (query == "Ranked") {
            RowPointer local;
            const std::vector<RowPointer> ranked = GetInRankedOrder(local, false);
            DebugLogs::Add(LogName, "[LeaderboardDB] Ranked query returned {0} elements", ranked.size());
            if (autoSetQuery == "LocalPlayer") {
                autoSet = local;
                DebugLogs::Add(LogName, "[LeaderboardDB] LocalPlayer autoSet: {0}", local != nullptr);
            }
            return ToDataList(ranked);
        }
        if (query == "LocalPlayer") {
            const RowPointer local = GetLocalPlayer();
            DebugLogs::Add(LogName, "[LeaderboardDB] LocalPlayer query - found player: {0}", local != nullptr);
            return local ? DataList{local} : DataList{};
        }
        DebugLogs::Add(LogName, "[LeaderboardDB] Default query returned {0} elements", this->Elements.size());
        return ToDataList(this->Elements);
    }

    RowPointer GetLocalPlayer() const {
        const auto found =
            std::ranges::find_if(this->Elements, [](const RowPointer& row) { return row->IsLocalPlayer; });
        return found == this->Elements.end() ? nullptr : *found;
    }

    /// Highest score first, ties in stored order; rows below 0 are left out. The stored rows stay as they are.
    std::vector<RowPointer> GetInRankedOrder(RowPointer& localPlayer, bool excludeLocalPlayer) const {
        DebugLogs::Add(LogName, "[LeaderboardDB] GetInRankedOrder - initial elements: {0}", this->Elements.size());
        std::vector<RowPointer> rows = this->Elements;
        std::ranges::stable_sort(rows, std::greater{}, [](const RowPointer& row) { return row->Score; });
        DebugLogs::Add(LogName, "[LeaderboardDB] After sorting: {0} elements", rows.size());
        if (excludeLocalPlayer) {
            const size_t removed = std::erase_if(rows, [](const RowPointer& row) { return row->IsLocalPlayer; });
            DebugLogs::Add(LogName, "[LeaderboardDB] Removed {0} local player entries", removed);
        }
        const size_t invalid = std::erase_if(rows, [](const RowPointer& row) { return row->Score < 0; });
        DebugLogs::Add(LogName, "[LeaderboardDB] Removed {0} invalid score entries", invalid);
        const auto local = std::ranges::find_if(rows, [](const RowPointer& row) { return row->IsLocalPlayer; });
        localPlayer = local == rows.end() ? nullptr : *local;
        return rows;
    }

    RowPointer Find(const std::string& playerId) const {
        const auto found =
            std::ranges::find_if(this->Elements, [&](const RowPointer& row) { return row->PlayerId == playerId; });
        return found == this->Elements.end() ? nullptr : *found;
    }
};

/// How a scroll tracker finds the local player's item.
class ILeaderboardItemTracker {
public:
    virtual ~ILeaderboardItemTracker() = default;
    virtual bool IsLocalPlayerItem() const = 0;
    virtual Ref<Transform> GetRectTransform() const = 0;
};

/// Shows one leaderboard row: name, score, rank from 1, and the local player's look.
template <class TLeaderboardElementType, class TAvatarMetadata>
class AdaptorLeaderboardItemBase : public AdaptorDynamicBase, public ILeaderboardItemTracker {
    DERIVED_FIELDS(AdaptorDynamicBase, PlayerName, Score, RankIndex, IsPlayer, AvatarIcon, AvatarBorder)

public:
    void Adapt(const DataPointer& element) override {
        const auto row = std::dynamic_pointer_cast<TLeaderboardElementType>(element);
        if (!row)
            return;
        _lastShownLeaderboardEntry = row;
        UpdateBasicInfo(*row);
        UpdateAvatarDisplay(*row);
        OnAdaptComplete(*row);
    }

    virtual void UpdateBasicInfo(const TLeaderboardElementType& row) {
        SendText(PlayerName,
                 row.IsLocalPlayer && row.Name.empty() ? LocalPlayerWithoutName() : PlayerNameText(row.Name));
        SendText(Score, HelperFormatNumber(row.Score));
        SendText(RankIndex, std::to_string(int64_t{row.Rank} + 1));
        if (!IsPlayer.Empty())
            IsPlayer.Update(row.IsLocalPlayer);
    }
    virtual void UpdateAvatarDisplay(const TLeaderboardElementType&) {}
    virtual void OnAdaptComplete(const TLeaderboardElementType&) {}
    void OnMoreInfoButtonPressed() {}

    bool IsLocalPlayerItem() const override {
        return _lastShownLeaderboardEntry && _lastShownLeaderboardEntry->IsLocalPlayer;
    }
    Ref<Transform> GetRectTransform() const override { return transform; }

    Ref<Label> PlayerName;
    Ref<Label> Score;
    Ref<Label> RankIndex;
    AdaptorHelperListEnabler IsPlayer;
    Ref<Image> AvatarIcon;
    Ref<Image> AvatarBorder;

protected:
    std::shared_ptr<TLeaderboardElementType> _lastShownLeaderboardEntry;
    bool isDataLoading = false;
};

/// The row display of leaderboards whose rows carry no avatar metadata: the avatar comes from the player's profile.
class AdaptorLeaderboardItemBasic
    : public AdaptorLeaderboardItemBase<LeaderboardElementBase<BaseLeaderboardMetadata>, BaseLeaderboardMetadata> {
public:
    void UpdateAvatarDisplay(const LeaderboardElementBase<BaseLeaderboardMetadata>& row) override;
    /// The first three places show their medals ("Medal1" to "Medal3" among the row's children) in place of a number.
    void OnAdaptComplete(const LeaderboardElementBase<BaseLeaderboardMetadata>& row) override;
};

/// Fills the list on its object with the rows of a named event's leaderboard, each time it is enabled.
class AdaptorLeaderboardSource : public Component {
    FIELDS(EventName, Query, LocalPlayerAdaptor)

public:
    void OnEnable() override;

    std::string EventName;
    std::string Query = "Ranked";
    Ref<AdaptorLeaderboardItemBase<LeaderboardElementBase<AvatarMetadata>, AvatarMetadata>> LocalPlayerAdaptor;
};

} // namespace Tarv
