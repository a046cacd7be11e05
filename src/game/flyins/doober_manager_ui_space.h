#pragma once

#include "game/flyins/flight_paths.h"
#include "game/slots/payout_names.h"
#include "game/sound/core_sound_var.h"

#include <map>

namespace Engine {
class Canvas;
class Image;
} // namespace Engine
namespace Tarv {
class EventImageSetBase;
}

/// Gives a pooled icon the picture of its reward, and its own back when it returns to its pool.
class DooberUISpaceMapper : public Component {
public:
    FIELDS(images)

    void ChangeSprites(Ref<Sprite> sprite);

    std::vector<Ref<Image>> images;

    void Awake() override;
    void OnDisable() override { ChangeSprites(originalSprite); }

private:
    Ref<Sprite> originalSprite;
};

/// Flies rewards to their counters as sequences of icons ("doobers"), in real time. The icons only show a reward: it
/// takes effect once, when the last of them lands.
///
/// Moves and shields are credited here, exactly once, also if nothing can fly or the scene ends first. Those on their
/// way are kept in the account until they land, so that what is in the air when the game is killed comes with its next
/// start. Every other reward is credited by whoever asks for its fly-in.
class DooberManagerUISpace : public Component {
public:
    using PayoutNames = Velvorn::Game::Common::PayoutNames;
    using Objects = std::vector<Ref<SceneObject>>;
    using Positions = std::vector<Vector3>;
    using Action = std::function<void()>;

    NESTED_ENUM(SpecificDooberType, None, Flamingo, ShieldRush, BonusReel, Coin, Move, Bombarda, BlueGem, PurpleGem,
                RedGem, GreenGem, PlayerLevelCurrency, Marshmallow, ShieldProtection, CompetitiveEvent);

    /// When moves or shields reach the wallet.
    enum class Credit {
        OnArrival,
        ByCaller,
        /// The player's first moves, which were paid at once and marked paid with the credit; their arrival credits
        /// nothing.
        FirstMovesPrepaid,
        /// Kept in the account by the caller before the icons began (`KeepInAccount`), and credited on arrival.
        KeptByCaller,
    };

    /// What a sequence shows and brings.
    struct Reward {
        SpecificDooberType specificType = SpecificDooberType::None;
        int points = 0;
        Ref<Sprite> icon;
        Credit credit = Credit::OnArrival;
        bool showSequenceText = true;
        std::string formattedText; ///< In place of "+points".
    };

    /// A fly-in from an interface element.
    struct DooberSummonParams {
        using Source = Ref<RectTransform>;

        static DooberSummonParams ForMoves(Source source, int amount);
        static DooberSummonParams ForCoins(Source source, int amount);
        static DooberSummonParams ForProgressionPoints(Source source, int amount, Ref<Sprite> icon);
        static DooberSummonParams ForPlayerLevelCasino(Source source, int amount);
        static DooberSummonParams ForPlayerLevel(Source source, int amount);
        /// Only shows the award; the satchel grants it.
        static DooberSummonParams ForPlinkoSatchel(Source source, const std::string& currency, int amount);
        static DooberSummonParams ForCustom(Source source, const std::string& targetKey, const std::string& canvasKey,
                                            int amount, const std::string& iconName, SpecificDooberType specificType);

        Source sourceTransform;
        Ref<SceneObject> targetObject;
        Ref<SceneObject> targetCanvasObject;
        Reward reward;
    };

    /// One icon's flight.
    struct DooberInfo {
        Ref<SceneObject> doober;
        DooberMovementData path;
        int sequenceId = 0; ///< 0 flies alone.
        Action onComplete;  ///< If set, it decides what becomes of the icon.
        double startTime = 0;
    };

    static constexpr const char* IconPool = "DooberUISpace";
    /// The account's Moves, and shields, that are flying to the wallet.
    static constexpr const char* MovesInFlightKey = "MovesInFlight";
    static constexpr const char* ShieldsInFlightKey = "ShieldsInFlight";
    /// It pays what is in flight before the account is saved on quitting.
    static constexpr int ExecutionOrder = -240;

    // Payouts of the slot machines (service/payouts.cpp)

    /// Records a payout's event progress and flies its rewards from the machines, all but the coins. `colorName` is
    /// that of a single paying tile.
    void RewardPayoutsAndDoobers(PayoutNames payoutType, const Positions& tilePositions, int machineCount,
                                 int betMultiplier, Ref<SceneObject> reference, const std::string& colorName = "");
    void CreatePayoutTypeDooberSequence(PayoutNames payoutType, const Positions& tilePositions, int amount,
                                        bool usePointsForDooberCount = false, const std::string& colorName = "");
    /// The shields credited are as many as the bet when they land.
    void CreateShieldProtectionDooberSequence(const Positions& tilePositions, int betMultiplier,
                                              bool usePointsForDooberCount);
    /// Whether the current bounty is for gems of that colour.
    static bool ShouldSpawnGemDoobers(const std::string& color);

    // From buttons and popups (service/summons.cpp)

    void SummonDoobersFromButton(const DooberSummonParams& summon);
    /// For "Moves", which this credits, and "Coins", which it does not.
    void ShowDoobers(const std::string& awardType, int amount, Ref<RectTransform> source);
    void DailyObjectivesTabViewControllerDoobers(const std::string& award, int amount, Ref<RectTransform> source) {
        ShowDoobers(award, amount, source);
    }
    /// The tokens of a store chain. `onComplete` is always called: when they should have landed, or at once.
    void SpawnEvergreenRewardCollectionDoobers(int count, Ref<SceneObject> origin, Ref<SceneObject> target,
                                               Ref<Sprite> sprite, const std::string& chainKey, Action onComplete);
    void CreateProgressionDoober(Ref<SceneObject> source, Ref<SceneObject> target, Action onComplete);
    Routine DelayedProgressionDoober(Ref<SceneObject> source, Ref<SceneObject> target, Action onComplete, float delay);
    Ref<Sprite> GetEventDooberSprite(const Tarv::EventImageSetBase* imageSet, const std::string& chainKey) const;
    /// A text and a burst over an object of the world; empty tags give the usual ones. Returns the extra object.
    Ref<SceneObject> SpawnTextEffectAtPosition(Ref<SceneObject> worldObject, const std::string& displayText,
                                               Ref<Sprite> icon, const std::string& textEffectTag,
                                               const std::string& visualEffectTag, const std::string& extraObjectTag);

    // The other kinds of sequence (service/sequences.cpp). `target` is a rectangle that `targetCanvas` shows; icons
    // fly on `canvasOverride` if that has a canvas.

    Routine SpawnScatteredDooberSequence(Ref<SceneObject> target, Ref<SceneObject> targetCanvas, Ref<Sprite> icon,
                                         Ref<SceneObject> canvasOverride, int points);
    Routine SpawnCenteredDooberSequence(Ref<SceneObject> target, Ref<SceneObject> targetCanvas, Ref<Sprite> icon,
                                        Ref<SceneObject> canvasOverride, int points);
    Routine SpawnFallingDooberSequence(Ref<SceneObject> target, Ref<SceneObject> targetCanvas, Ref<Sprite> icon,
                                       Ref<SceneObject> canvasOverride, std::string formattedValue,
                                       float speedMultiplier);
    /// A shower of coins, with confetti.
    void CreateFallingDooberSequence(const std::string& formattedValue);
    // These start their sequence on the service and return at once.
    void HandleSummonDoobers(Ref<SceneObject> target, Ref<SceneObject> targetCanvas, int count, Ref<Sprite> icon);
    void Example_CreateScatteredDooberSequence(Ref<SceneObject> target, Ref<SceneObject> targetCanvas,
                                               Ref<SceneObject> canvasOverride, Ref<Sprite> icon, int points);
    void CreateFallingDooberSequence(Ref<SceneObject> target, Ref<SceneObject> targetCanvas, Ref<Sprite> icon,
                                     Ref<SceneObject> canvasOverride, const std::string& formattedValue,
                                     float speedMultiplier);
    /// The random coin event's shower, which shows "+1".
    void CreateScatteredDooberSequence();
    void CreateVerticalDropDoober(Ref<SceneObject> target, Ref<SceneObject> targetCanvas, Ref<Sprite> icon, int count,
                                  float minInterval, float maxInterval, bool showSequenceText);
    /// One icon from each position; with `usePointsForDooberCount`, no more than the reward's points.
    void CreateWorldPositionDooberSequence(const Positions& positions, Ref<SceneObject> target,
                                           Ref<SceneObject> targetCanvas, const Reward& reward,
                                           bool usePointsForDooberCount);
    /// Icons that wait for `MoveDoobersToTarget`.
    Objects SpawnDoobersAtCenter(int count, Ref<Sprite> icon, bool useStar);
    /// With `keepActive` the icons stay in the centre, for `MoveDoobersToTarget`.
    Objects SpawnDoobersFromObjectToCenter(Ref<SceneObject> source, int count, Ref<Sprite> icon, bool keepActive);
    void MoveDoobersToTarget(const Objects& doobers, Ref<SceneObject> target, Ref<SceneObject> targetCanvas, int points,
                             SpecificDooberType specificType, Credit credit = Credit::OnArrival);
    /// "1.5k"
    static std::string FormatCoinValue(int value);
    /// The account keeps the Moves or shields of a sequence that begins, and lets go of them when it credits them. A
    /// caller whose icons fly in stages keeps them from the first stage, and the last flies them `KeptByCaller`.
    static void KeepInAccount(const Reward& reward);

    // What sequences are made of (service/flights.cpp)

    /// Gives the id of a sequence that ends when `iconCount` icons have landed or been skipped.
    int BeginSequence(const Reward& reward, int iconCount);
    /// An icon of the sequence, with its picture. If the pool has none, the sequence goes on without it.
    Ref<SceneObject> TakeIcon(int sequenceId, Vector2 position, const std::string& poolTag = IconPool,
                              Ref<Canvas> canvas = nullptr);
    void Launch(DooberInfo flight);
    /// A gently and randomly bent path on a canvas of that size.
    DooberMovementData BentPath(Vector2 start, Vector2 target, Vector2 canvasSize) const;
    DooberMovementData JHookPath(Vector2 start, Vector2 target) const;
    float FlightSeconds() const { return 1 / speed; }
    Vector2 CanvasSize() const;
    bool IsDoobersActive() const { return !activeDoober.empty(); }
    const std::vector<DooberInfo>& IconsInFlight() const { return activeDoober; }

    template <class... Arguments>
    void LogDebug(std::string_view format, const Arguments&... arguments) const {
        if (enableDebugLogs)
            Log::Info("[DooberManagerUISpace] {0}", Format(format, arguments...));
    }

    FIELDS(movingCanvas, speed, screenMarginFactor, maxOffsetFactor, sequenceCompletionMarginFactor, dooberArrivalSound,
           coinCollectSound, movesCollectSound, eventCollectSound, shieldCollectSound, bonusCollectSound,
           bombardaCollectSound, smallSequenceCompleteSound, mediumSequenceCompleteSound, largeSequenceCompleteSound,
           enableDebugLogs)

    Ref<Canvas> movingCanvas;
    float speed = 1; ///< Paths are laid out for one second: at another speed icons jump to their target.
    float screenMarginFactor = 0.1f; ///< Icons keep this far from the edges, so counters must lie within it.
    float maxOffsetFactor = 0.1f;
    float sequenceCompletionMarginFactor = 0.08f;
    Tarv::CoreSoundVar dooberArrivalSound, coinCollectSound, movesCollectSound, eventCollectSound, shieldCollectSound,
        bonusCollectSound, bombardaCollectSound;
    Tarv::CoreSoundVar smallSequenceCompleteSound, mediumSequenceCompleteSound, largeSequenceCompleteSound;
    bool enableDebugLogs = false;
    Ref<Sprite> coinSprite;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnQuit() override { CreditOpenSequences(); }
    void OnDestroy() override { CreditOpenSequences(); }

private:
    struct Sequence {
        Reward reward;
        int iconsLeft = 0;
        int iconsLanded = 0;
        Vector2 lastLanding;
    };

    /// Where an object is on the canvas that icons fly on; none if any of the three is missing.
    static std::optional<Vector2> PointOf(Ref<SceneObject> target, Ref<SceneObject> targetCanvas,
                                          Ref<Canvas> flightCanvas);
    Ref<Canvas> FlightCanvas(Ref<SceneObject> canvasOverride) const;
    Routine LaunchInTurn(std::vector<DooberInfo> flights, float firstWait, float gap);
    void Land(const DooberInfo& flight);
    void CountOffIcon(int sequenceId);
    void OnSequenceComplete(int sequenceId, const Sequence& sequence);
    Vector2 KeepTextOnScreen(Vector2 position) const;
    const Tarv::CoreSoundVar& ArrivalSound(SpecificDooberType type) const;
    void CreditOpenSequences();

    // service/arrivals.cpp
    static void CreditWallet(const Reward& reward);
    /// Credits a sequence's reward, and the account lets go of what it kept for it.
    static void CreditLanded(const Reward& reward);
    /// Pays the Moves and shields that were in the air when the game last stopped without landing them.
    static void PayWhatWasLeftInFlight();
    static void HandleDooberSequenceCompleteInvoke(SpecificDooberType type, int points);

    void RewardShields(const Positions& tilePositions, int machineCount, int betMultiplier, Ref<SceneObject> reference);
    void RewardMoves(const Positions& tilePositions, int amount);
    void RewardCompetitiveEvent(PayoutNames payoutType, const Positions& tilePositions, int machineCount,
                                int betMultiplier, const std::string& collectName = "");
    void FlyPayout(PayoutNames payoutType, const Positions& tilePositions, Reward reward, bool usePointsForDooberCount,
                   const std::string& colorName);

    void HandleClaimReward(const std::string& rewardType, int amount);
    void HandleVictoryMoment(int count, float delay, int coinAmount);
    void ShowerCoins(const std::string& formattedValue);
    Routine SpawnSpreadSequence(Ref<SceneObject> target, Ref<SceneObject> targetCanvas, Ref<Canvas> canvas,
                                Reward reward, std::string poolTag, float spread, float gap);
    Routine SpawnVerticalDropDoober(int sequenceId, Vector2 target, int count, float minInterval, float maxInterval);
    Routine SpawnWorldPositionDooberSequence(int sequenceId, Positions positions, Vector2 target);

    std::vector<DooberInfo> activeDoober; ///< In the order launched.
    std::map<int, Sequence> activeSequences;
    int currentSequenceId = 0;
};
