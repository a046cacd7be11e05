/*
 * Declares the singleton through which parts of the game tell one another what happened, with one
 * public event field for each kind of news. The template arguments of a field are its payload:
 * nothing, plain values, references or shared pointers. Senders and listeners need only this
 * header and the payload's own type, not each other. The nested structs and enumerations are
 * payloads defined here, while the classes declared ahead of the hub are defined elsewhere.
 */
#pragma once

#include "game/core/global_events.h"

namespace Velvorn::Game::Common {
// The fixed underlying type makes this a complete type, so SlotSpinResultEvent can hold one by
// value. The full definition must also use int.
enum class PayoutNames : int;
}

namespace Tarv::BQY {

// Declarations are enough because the events pass these classes by reference or shared pointer. A
// listener that reads a payload must include its definition.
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
    // The defaults describe a level that was quit with nothing collected or used, so a sender that
    // forgets Reason never reports a win by accident.
    struct LevelResultEventData {
        NESTED_ENUM(ResultReason, Quit, Loss, Win);

        ResultReason Reason = ResultReason::Quit;
        // Unsigned, so subtracting past zero wraps to a huge number.
        uint64_t GoldCollected = 0;
        uint64_t MovesUsed = 0;
        uint64_t AutoMovesUsed = 0;
        int LevelIndex = 0;
        int MaxBetMultiplierUsed = 0;
        int ContinuesUsed = 0;
        float GameSpeedModifier = 0;
        int BoostsUsed = 0;
    };

    // Extends the metrics payload, so extra fields travel in the base while the action and its
    // data are held here. There is no default constructor: both texts must be given.
    struct LevelActionEvent : GlobalEvents::MetricsEventData {
        // Takes its arguments by value and moves them into place, so a caller can hand over its
        // own strings without a copy.
        LevelActionEvent(std::string action, std::string data, MetricsFieldsPassthrough additionalFields = {});
        std::string ToString() const;

        std::string Action, Data;
    };

    /// One spin of a payout round.
    struct SlotSpinResultEvent {
        // The braces set it to zero, as the member names are not visible here. The sender should
        // choose the real value.
        Velvorn::Game::Common::PayoutNames PayoutType{};
        int CoinsAwarded = 0;
        int SlotMachineCount = 0;
        int BetMultiplier = 0;
        bool IsBonusRound = false;
        int SpinCount = 0;
    };

    NESTED_ENUM(MinigameEvent, CardMatchingMinigame);
    NESTED_ENUM(PlayMinigameSpecialEvent, FreeSpins, Wilds, FreeCoins, BombsCombo);
    // Shares Wilds and FreeSpins with PlayMinigameSpecialEvent but lists them in another order, so
    // convert between the two by name and not by number.
    NESTED_ENUM(ObjectiveTripleFlipReward, Coins, Wilds, FreeSpins);
    NESTED_ENUM(ObjectiveBoostType, Rocket, Bomb, ColorWheel, Dice);

    // The event classes whose names differ from their fields.
    using OnLevelRecordEvent = Event<const LevelResultEventData&>;
    using OnRC4Tutorial1MakeFTUEGloveAppearEvent = Event<>;
    using OnRC4Tutorial1MakeFTUEGloveMoveNextEvent = Event<>;
    using OnResetGoalElementsCanvasSortingEvent = Event<>;
    using OnRC4T1HideGloveEvent = Event<>;
    using OnBuildingUpgradeEvent = Event<const CasinoDataElement&, int, int>;
    using OnCasinoUnlockedEvent = Event<int>;
    using OnBonusGameStateChangedEvent = Event<bool>;
    using OnGoldWinPopupClosedEvent = Event<>;
    using OnFreeSpinEndedEvent = Event<int64_t>;
    using OnCardCollectionCompletedEvent = Event<CardCollectionElement&>;
    using OnCardPackOpenedEvent = Event<PackTier, const std::vector<std::shared_ptr<CardData>>&>;
    using OnPackReceivedEvent = Event<PackTier, int>;
    using OnPackSpentEvent = Event<PackTier, int>;
    using OnPacksOpenCompleteEvent = Event<>;
    using ShowCollectionsViewEvent = Event<>;
    using OnNewCardsIndicatorUpdateEvent = Event<>;
    using OnCollectionDetailViewShowEvent = Event<CardCollectionElement&>;
    using OnCardDetailViewShowEvent = Event<CardData&, CardCollectionElement&>;
    using OnCardUnlockedEvent = Event<CardData&, CardCollectionElement&>;
    using OnCardSentToFriendEvent = Event<CardData&, CardCollectionElement&>;
    using OnCardSentToFriendCompletedEvent = Event<CardData&, CardCollectionElement&>;
    using OnLevelChangedEvent = Event<int, int, int>;
    using OnGameManagerVavuzZevod3LoadedEvent = Event<>;
    using OnMovesSpentEvent = Event<int>;
    using OnShowMinigameViewEvent = Event<>;
    using OnHideMinigameViewEvent = Event<>;
    using OnPurchaseConfirmClosedEvent = Event<>;
    using OnFriendsXPUpdatedEvent = Event<>;
    using OnHeistPlayerAttackEvent = Event<std::shared_ptr<HeistPlayerAttackEventData>>;
    using OnRaidPlayerAttackEvent = Event<std::shared_ptr<RaidPlayerAttackEventData>>;
    using OnHeistPlayerAttackedEvent = Event<std::shared_ptr<HeistPlayerAttackedEventData>>;
    using OnRaidPlayerAttackedEvent = Event<std::shared_ptr<RaidPlayerAttackedEventData>>;

    GameEvents();
    ~GameEvents() override;

    // The board and its levels.
    OnGameManagerVavuzZevod3LoadedEvent onGameManagerVavuzZevod3Loaded;
    // An event without arguments says only that something happened; a listener has to look up any
    // state it needs.
    Event<> onRequestDelaySave;
    Event<const GlobalEvents::UIEvent&> onLevelStartEvent;
    // The reference owns nothing. A listener that needs the action later should copy it.
    Event<const LevelActionEvent&> onLevelActionEvent;
    OnLevelRecordEvent onPostLevelRecordEvent;
    Event<int> onSnapToSelectedLevel;
    Event<> onPlayerVictoryEvent;
    Event<> onSkipPlayerVictoryEvent;
    Event<> onQuitLevelButton;
    OnMovesSpentEvent onMovesSpent;
    OnResetGoalElementsCanvasSortingEvent onResetGoalElementsCanvasSorting;

    // Payouts and bonus rounds.
    Event<const SlotSpinResultEvent&> onSlotSpinResultEvent;
    Event<const CoinHistoryEntry&> onMovesMetricsEvent;
    Event<Ref<SceneObject>> onScoreDooberPrimeDisabledEvent;
    OnBonusGameStateChangedEvent onBonusGameStateChanged; ///< Whether one is in progress.
    OnGoldWinPopupClosedEvent onGoldWinPopupClosed;
    // A 64-bit amount: a listener that narrows it to int cannot represent more than 2,147,483,647.
    OnFreeSpinEndedEvent onFreeSpinEnded; ///< Coins won.

    // Minigames.
    Event<MinigameEvent> onMinigameEvent;
    Event<PlayMinigameSpecialEvent> onSpecialMinigameEvent;
    OnShowMinigameViewEvent onShowMinigameView;
    OnHideMinigameViewEvent onHideMinigameView;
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
    OnBuildingUpgradeEvent onBuildingUpgrade; ///< Casino, building index, new level.
    OnCasinoUnlockedEvent onCasinoUnlocked;
    // Three plain ints, so the compiler cannot catch a wrong order. Level 5 with 120 XP and 4300
    // in total is sent as 5, 120, 4300.
    OnLevelChangedEvent onLevelChanged; ///< Level, XP, cumulative XP.

    // Cards. The int of a pack event is a count.
    OnPackReceivedEvent onPackReceived;
    OnPackSpentEvent onPackSpent;
    // The list is read-only but the cards in it are not. Copying a pointer keeps that card alive
    // after the event.
    OnCardPackOpenedEvent onCardPackOpened;
    OnPacksOpenCompleteEvent onPacksOpenComplete;
    ShowCollectionsViewEvent onShowCollectionsView;
    OnNewCardsIndicatorUpdateEvent onNewCardsIndicatorUpdate;
    // The collection is passed as mutable, so a change made by one listener is visible to whoever
    // reads it next.
    OnCardCollectionCompletedEvent onCardCollectionCompleted;
    OnCollectionDetailViewShowEvent onCollectionDetailViewShow;
    OnCardDetailViewShowEvent onCardDetailViewShow;
    OnCardUnlockedEvent onCardUnlocked;
    OnCardSentToFriendEvent onCardSentToFriend;
    OnCardSentToFriendCompletedEvent onCardSentToFriendCompleted;

    // Other players, and the store.
    OnHeistPlayerAttackEvent onHeistPlayerAttack;
    OnRaidPlayerAttackEvent onRaidPlayerAttack;
    OnHeistPlayerAttackedEvent onHeistPlayerAttacked;
    OnRaidPlayerAttackedEvent onRaidPlayerAttacked;
    OnFriendsXPUpdatedEvent onFriendsXPUpdated;
    OnPurchaseConfirmClosedEvent onPurchaseConfirmClosed;

    // Tutorial cues.
    Event<> onIntroCinematicComplete;
    OnRC4Tutorial1MakeFTUEGloveAppearEvent onRC4Tutorial1MakeFTUEGloveAppear;
    OnRC4Tutorial1MakeFTUEGloveMoveNextEvent onRC4Tutorial1MakeFTUEGloveMoveNext;
    OnRC4T1HideGloveEvent onRC4T1HideGlove;
};

} // namespace Tarv::BQY
