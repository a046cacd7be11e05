#pragma once

#include "game/core/global_events.h"

namespace Velvorn::Game::Common {
enum class PayoutNames : int;
}

namespace Tarv::BQY {

class CardCollectionElement;
class CardData;
class CasinoDataElement;
class CoinHistoryEntry;
class HeistPlayerAttackedEventData;
class HeistPlayerAttackEventData;
class MinigameEventData;
class MinigameResultData;
class RaidPlayerAttackedEventData;
class RaidPlayerAttackEventData;
enum class PackTier : int;

/// The event hub of this game, as GlobalEvents is the framework's.
class GameEvents : public Singleton<GameEvents> {
public:
    struct LevelResultEventData {
        NESTED_ENUM(ResultReason, Quit, Loss, Win);

        ResultReason Reason = ResultReason::Quit;
        uint64_t GoldCollected = 0;
        uint64_t MovesUsed = 0;
        uint64_t AutoMovesUsed = 0;
        int LevelIndex = 0;
        int MaxBetMultiplierUsed = 0;
        int ContinuesUsed = 0;
        float GameSpeedModifier = 0;
        int BoostsUsed = 0;
    };

    struct LevelActionEvent : GlobalEvents::MetricsEventData {
        LevelActionEvent(std::string action, std::string data, MetricsFieldsPassthrough additionalFields = {});
        std::string ToString() const;

        std::string Action, Data;
    };

    /// One spin of a payout round.
    struct SlotSpinResultEvent {
        Velvorn::Game::Common::PayoutNames PayoutType{};
        int CoinsAwarded = 0;
        int SlotMachineCount = 0;
        int BetMultiplier = 0;
        bool IsBonusRound = false;
        int SpinCount = 0;
    };

    NESTED_ENUM(MinigameEvent, CardMatchingMinigame);
    NESTED_ENUM(PlayMinigameSpecialEvent, FreeSpins, Wilds, FreeCoins, BombsCombo);
    NESTED_ENUM(ObjectiveTripleFlipReward, Coins, Wilds, FreeSpins);
    NESTED_ENUM(ObjectiveBoostType, Rocket, Bomb, ColorWheel, Dice);

    GameEvents();
    ~GameEvents() override;

    // The board and its levels.
    Event<> onGameManagerVavuzZevod3Loaded;
    Event<> onRequestDelaySave;
    Event<const GlobalEvents::UIEvent&> onLevelStartEvent;
    Event<const LevelActionEvent&> onLevelActionEvent;
    Event<const LevelResultEventData&> onPostLevelRecordEvent;
    Event<int> onSnapToSelectedLevel;
    Event<> onPlayerVictoryEvent;
    Event<> onSkipPlayerVictoryEvent;
    Event<> onQuitLevelButton;
    Event<int> onMovesSpent;
    Event<> onResetGoalElementsCanvasSorting;

    // Payouts and bonus rounds.
    Event<const SlotSpinResultEvent&> onSlotSpinResultEvent;
    Event<const CoinHistoryEntry&> onMovesMetricsEvent;
    Event<Ref<SceneObject>> onScoreDooberPrimeDisabledEvent;
    Event<bool> onBonusGameStateChanged; ///< Whether one is in progress.
    Event<> onGoldWinPopupClosed;
    Event<int64_t> onFreeSpinEnded; ///< Coins won.

    // Minigames.
    Event<MinigameEvent> onMinigameEvent;
    Event<PlayMinigameSpecialEvent> onSpecialMinigameEvent;
    Event<> onShowMinigameView;
    Event<> onHideMinigameView;
    Event<const MinigameEventData&> onMinigameStarted;
    Event<const MinigameResultData&> onMinigameEnded;

    // Progress of objectives. A trailing int is the bet multiplier.
    Event<int> onObjectiveHeistMinigameTriggered;
    Event<int> onObjectiveRaidMinigameTriggered;
    Event<ObjectiveTripleFlipReward, int> onObjectiveTripleFlipRewardCompleted;
    Event<ObjectiveBoostType, int> onObjectiveBoostActivated;
    /// Casino, building index, new level, whether the casino is now complete.
    Event<const CasinoDataElement&, int, int, bool> onObjectiveBuildingUpgradeWithCompletionStatus;

    // Casinos and the player's level.
    Event<const CasinoDataElement&, int, int> onBuildingUpgrade; ///< Casino, building index, new level.
    Event<int> onCasinoUnlocked;
    Event<int, int, int> onLevelChanged; ///< Level, XP, cumulative XP.

    // Cards. The int of a pack event is a count.
    Event<PackTier, int> onPackReceived;
    Event<PackTier, int> onPackSpent;
    Event<PackTier, const std::vector<std::shared_ptr<CardData>>&> onCardPackOpened;
    Event<> onPacksOpenComplete;
    Event<> onShowCollectionsView;
    Event<> onNewCardsIndicatorUpdate;
    Event<CardCollectionElement&> onCardCollectionCompleted;
    Event<CardCollectionElement&> onCollectionDetailViewShow;
    Event<CardData&, CardCollectionElement&> onCardDetailViewShow;
    Event<CardData&, CardCollectionElement&> onCardUnlocked;
    Event<CardData&, CardCollectionElement&> onCardSentToFriend;
    Event<CardData&, CardCollectionElement&> onCardSentToFriendCompleted;

    // Other players, and the store.
    Event<std::shared_ptr<HeistPlayerAttackEventData>> onHeistPlayerAttack;
    Event<std::shared_ptr<RaidPlayerAttackEventData>> onRaidPlayerAttack;
    Event<std::shared_ptr<HeistPlayerAttackedEventData>> onHeistPlayerAttacked;
    Event<std::shared_ptr<RaidPlayerAttackedEventData>> onRaidPlayerAttacked;
    Event<> onFriendsXPUpdated;
    Event<> onPurchaseConfirmClosed;

    // Tutorial cues.
    Event<> onIntroCinematicComplete;
    Event<> onRC4Tutorial1MakeFTUEGloveAppear;
    Event<> onRC4Tutorial1MakeFTUEGloveMoveNext;
    Event<> onRC4T1HideGlove;
};

} // namespace Tarv::BQY
