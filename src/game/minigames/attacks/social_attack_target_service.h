#pragma once

#include "game/core/dynamic_data.h"
#include "game/minigames/attacks/active_players_service.h"
#include "game/minigames/attacks/social_attack_records.h"

namespace Tarv::BQY {
class FakeFriend;
}

namespace Tarv {

/// The two minigames that attack another player.
ENUM(MinigameType, VaultHeist = 0, RaidMinigame = 1);

/// The opponent of a vault heist or raid, real or made up; the element that the target panel and the minigames show.
class SocialAttackTargetData : public IDynamicData {
public:
    std::string PlayerId; ///< "bot_" and the entry's key for a made-up opponent.
    std::string PlayerName;
    AttackTargetType TargetType = AttackTargetType::Random;
    int64_t LastAttackTime = 0; ///< Unix seconds of their last attack on this player; revenge targets only.
    std::string AvatarUrl;
    std::string AvatarFilename;
    bool IsRealPlayer = false;
    std::string ProfileImageUrl;
    Ref<Sprite> BotSprite;
    std::optional<ActivePlayerData> SourceActivePlayerData;
    std::shared_ptr<BQY::FakeFriend> SourceFakeFriend;
    std::string key;
    uint32_t dataVersion = 1;

    DynamicDataSource Source() const override { return DynamicDataSource::Floating; }
    uint32_t DataVersion() const override { return dataVersion; }
    std::string Key() const override { return key; }
    void SetKey(std::string newKey) override { key = std::move(newKey); }
    DataList Children() const override { return {}; }
    std::string Style() const override { return std::string(EnumName(TargetType)); }

    static std::shared_ptr<SocialAttackTargetData> FromAttackTargetInfo(const AttackTargetInfo& info);
    AttackTargetInfo ToAttackTargetInfo() const;
    bool IsRandomTarget() const { return TargetType == AttackTargetType::Random; }
    bool IsFriendTarget() const { return TargetType == AttackTargetType::Friend; }
    bool IsRevengeTarget() const { return TargetType == AttackTargetType::Revenge; }
    std::string GetTimeAgoText() const;
    Task<Ref<Sprite>> GetAvatarAsync() const;
    /// "Attacking Ann's Vault"; throws std::out_of_range for a type it does not know.
    std::string GetDisplayText(MinigameType minigameType) const;
};

/// What shows a chosen target; nothing in the game implements it.
class ITargetDisplayHandler {
public:
    virtual ~ITargetDisplayHandler() = default;
    virtual Task<> SetupTargetDisplayAsync(std::shared_ptr<SocialAttackTargetData> targetData) = 0;
    virtual std::string GetDisplayText(const SocialAttackTargetData& targetData) = 0;
};

/// Chooses the opponent of each vault heist and raid: a real, recently active player once the player has finished the
/// first casino, else a made-up one. A real player attacked successfully is not chosen again while the game runs.
class SocialAttackTargetService : public Singleton<SocialAttackTargetService> {
public:
    static constexpr const char* LogCategory = "SocialAttackTarget";

    /// Never none.
    Task<std::shared_ptr<SocialAttackTargetData>> SelectTargetForMinigameAsync();
    void SetSelectedTarget(std::shared_ptr<SocialAttackTargetData> targetData);
    void MarkCurrentTargetAsUsed();
    void ResetSessionTargets();
    int32_t GetUsedTargetsCount() const { return static_cast<int32_t>(_usedTargetsThisSession.size()); }
    std::vector<std::string> GetUsedTargetIds() const {
        return {_usedTargetsThisSession.begin(), _usedTargetsThisSession.end()};
    }
    const std::shared_ptr<SocialAttackTargetData>& SelectedTarget() const { return _selectedTarget; }
    bool HasSelectedTargetForCurrentMinigame() const { return _hasSelectedTargetForCurrentMinigame; }
    Task<> SetupTargetDisplayAsync(ITargetDisplayHandler* displayHandler);

    /// "Unknown Player" for no name; a name's "#" tag is left out.
    static std::string DisplayName(const std::string& name);
    static std::shared_ptr<SocialAttackTargetData> MakeBot();

private:
    Task<std::shared_ptr<SocialAttackTargetData>> TryRealPlayer();

    std::set<std::string> _usedTargetsThisSession;
    std::shared_ptr<SocialAttackTargetData> _selectedTarget;
    bool _hasSelectedTargetForCurrentMinigame = false;
};

/// Shows a random made-up opponent's name and picture wherever it is placed.
class AdaptorFakeFriend : public Component {
    FIELDS(FriendNameText, FriendIconImage)

public:
    void Start() override;

    Ref<SceneObject> FriendNameText;
    Ref<SceneObject> FriendIconImage;
};

} // namespace Tarv
