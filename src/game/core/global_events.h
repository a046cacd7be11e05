#pragma once

#include "game/core/callback.h"
#include "game/core/metrics_fields.h"
#include "game/core/singleton.h"

namespace Services {
struct AdInfo;
struct Experiment;
struct ExperimentResult;
struct Product;
enum class PurchaseFailureReason : int;
} // namespace Services

namespace Tarv {

class AwardSet;
class AwardVisual;
class DebugCommandBase;
class ServiceMetrics;
class StoreBaseItemElement;
class SurveyConfig;
class SurveyResponse;

// These two are declared here because events carry them; CloudLogin and TooltipSource give them their own names.
ENUM(LoginType, Guest, Apple, Google, TarvG, Facebook, FacebookLimited);
ENUM(TooltipLocation, Above, Below, Right, Left);

} // namespace Tarv

/// The framework's event hub. Features raise and listen to these instead of holding references to each other.
class GlobalEvents : public Tarv::Singleton<GlobalEvents> {
public:
    using Text = const std::string&;

    /// The base of the records that analytics consumes.
    struct MetricsEventData {
        MetricsFieldsPassthrough AdditionalFields;
    };

    struct PurchaseFinalizedEvent : MetricsEventData {
        PurchaseFinalizedEvent(std::string itemType, std::string storeKey,
                               MetricsFieldsPassthrough additionalFields = {});
        std::string ToString() const;

        std::string ItemType, StoreKey;
    };

    struct UIEvent : MetricsEventData {
        UIEvent(std::string menu, std::string source, std::string action, std::string data = "",
                MetricsFieldsPassthrough additionalFields = {});
        std::string ToString() const;

        std::string Menu, Source, Action, Data;
    };

    NESTED_ENUM(TimedEventAction, Start, Ended, Progress);

    struct TimedEventData : MetricsEventData {
        TimedEventData(std::string eventName, std::string startDate, std::string source, TimedEventAction action,
                       std::string data = "", MetricsFieldsPassthrough additionalFields = {});
        std::string ToString() const;

        std::string EventName, StartDate, Source, Action, Data;
    };

    struct CurrencyEvent : MetricsEventData {
        CurrencyEvent(std::string currency, int64_t amount, std::string source, std::string action,
                      int64_t currentBalance, MetricsFieldsPassthrough additionalFields = {}, std::string batchId = "");
        std::string ToString() const;

        std::string CurrencyType;
        int64_t Amount;
        std::string Source, Action;
        int64_t CurrentBalance;
        std::string BatchId;
    };

    /// A step of the first session.
    struct FTUEEvent : MetricsEventData {
        explicit FTUEEvent(std::string stepName, std::string additionalData = "",
                           MetricsFieldsPassthrough additionalFields = {});
        std::string ToString() const;

        std::string StepName, AdditionalData;
    };

    struct ServerTimeSyncResult {
        bool Success = false;
        std::string Source;
        std::optional<DateTime> ServerTime;
        std::string ErrorMessage;
    };

    // The event classes whose names differ from their fields.
    using OnPrePurchaseGrantedEvent = Event<const Tarv::AwardSet&, Text, Text>;
    using OnPurchaseGrantedEvent = Event<const Tarv::AwardSet&, Text, Text>;
    using OnPurchaseFinalizedEvent = Event<const PurchaseFinalizedEvent&>;
    using OnPurchaseFailedEvent = Event<std::shared_ptr<Services::Product>, Services::PurchaseFailureReason, Text>;
    using OnLocalPurchaseFinalizedEvent = Event<std::shared_ptr<Tarv::StoreBaseItemElement>>;
    using OnPlayerResetEvent = Event<>;
    using OnPlayerResetFinalizeEvent = Event<>;
    using OnSessionRestartEvent = Event<>;
    using OnSessionRestartCompleteEvent = Event<>;
    using OnAccountCurrencyEvent = Event<const CurrencyEvent&>;
    using SendTutorialTrigger = Event<Text>;
    using DoRefreshLocalInterstitials = Event<>;
    using OnTriggerFiredEvent = Event<Text>;
    using OnAudioPlayerInitializedEvent = Event<>;
    using OnAudioPlayerErrorEvent = Event<Text>;

    GlobalEvents();
    ~GlobalEvents() override;

    // Questions for the store and the game's configuration.
    static Tarv::Callback<std::shared_ptr<Services::Product>(Text)> OnRequestProductById;
    static Event<Text, Text> OnInitiatePurchase;
    static Tarv::Callback<std::optional<int>(Text)> OnGetPackSizeFromCurrency;
    static Tarv::Callback<std::string(const Tarv::AwardVisual&)> OnGetCurrencyKeyFromAwardVisual;

    static std::shared_ptr<Services::Product> RequestProductById(Text productId);
    static void InitiatePurchase(Text itemType, Text storeKey);
    static std::optional<int> GetPackSizeFromCurrency(Text currencyType);
    static std::string GetCurrencyKeyFromAwardVisual(const Tarv::AwardVisual& awardVisual);

    // Start-up. A lone float is seconds since launch.
    Event<Text, Text, int, int> onSequenceProgress; ///< Sequence, description, step, total steps.
    Event<Text, Text> onInitializationError;        ///< Context, message.
    Event<int, float> onGameLoadStep;               ///< Step index, seconds since launch.
    Event<> onLoadingScreenLoaded;
    Event<float> onLoadingStarting;
    Event<> onOrvaneServicesReady;
    Event<> onVantelInitialized;
    Event<Text> onVantelInitFailed;
    Event<> onSdksReady;
    Event<> onSdksPermissionsReady;
    Event<float> onSDKsReady;
    Event<float> onLoginScreenShown;
    Event<> onDatabasesLoaded;
    Event<> onGameConfigsReady;
    Event<> onGameConfigsUpdated;
    Event<> onExperimentsInitialized;
    Event<> onObjectivesInitialized;
    Event<> onAudioManagerInitialized;
    OnAudioPlayerInitializedEvent onAudioPlayerInitialized;
    OnAudioPlayerErrorEvent onAudioPlayerError;
    Event<> onGameStarted;

    // Signing in.
    Event<Tarv::LoginType> onLoginComplete;
    Event<bool> onFacebookLogin;
    Event<> onFacebookLinked;
    Event<> onFacebookLogout;
    Event<Ref<Sprite>> onFacebookProfilePictureFetched;
    Event<bool> onAppleLogin;
    Event<> onAppleLinked;
    Event<> onAppleLogout;

    // The account.
    Event<> onPlayerAboutToLoad;
    /// Another place's save was merged into the account: what a feature keeps of its properties is read again.
    Event<> onPlayerRecordMerged;
    Event<> onPlayerSaveLoaded;
    Event<> onPlayerAccountUpdate;
    Event<Text> onPlayerNameUpdated;
    OnAccountCurrencyEvent onCurrencyEvent;
    Event<> onRequestImmediateSave;
    Event<> onPlayerGoingToReset;
    OnPlayerResetEvent onPlayerReset;
    OnPlayerResetFinalizeEvent onPlayerResetFinalize;

    // Sessions and services.
    Event<int64_t> onSessionResume; ///< Minutes since the last session started.
    Event<int64_t> onSessionExit;   ///< The session's length in ticks.
    OnSessionRestartEvent onSessionRestart;
    OnSessionRestartCompleteEvent onSessionRestartComplete;
    Event<const ServerTimeSyncResult&> onServerTimeSyncCompleted;
    Event<Text, const Tarv::ServiceMetrics&> onServicePerformanceIssue; ///< Service name, its figures.
    Event<Text, Text> onNetworkConnectivityIssue;                       ///< Service name, message.
    Event<const Services::Experiment&, const Services::ExperimentResult&> onExperimentViewedEvent;

    // Purchases.
    OnPrePurchaseGrantedEvent onPrePurchaseGranted; ///< Awards, SKU, batch id.
    OnPurchaseGrantedEvent onPurchaseGranted;       ///< Awards, SKU, batch id.
    OnPurchaseFinalizedEvent onPurchaseFinalized;
    OnPurchaseFailedEvent onPurchaseFailed;
    OnLocalPurchaseFinalizedEvent onLocalPurchaseFinalized;

    // Ads and surveys.
    Event<Text> onAdTriggered;                           ///< Ad unit id.
    Event<Text> onAdWatched;                             ///< Ad unit id.
    Event<const Services::AdInfo&, Text> onAdImpression; ///< The ad, the name of its type.
    Event<> onAdClick;
    DoRefreshLocalInterstitials onRefreshLocalInterstitials;
    Event<const Tarv::SurveyConfig&> onSurveyQueued;
    Event<const Tarv::SurveyConfig&> onSurveyShown;
    Event<const std::vector<Tarv::SurveyResponse>&> onSurveyResponse;
    Event<> onSurveyCancelled;

    // The interface and cues for other features.
    Event<const UIEvent&> onUIEvent;
    Event<const FTUEEvent&> onFTUEEvent;
    Event<const TimedEventData&> onScheduledEventAction;
    Event<Text, Ref<SceneObject>> onPrefabStateReady; ///< State key, and its object if it has one.
    Event<Text, Ref<Transform>, Tarv::TooltipLocation> onShowTooltip;
    SendTutorialTrigger onTutorialTrigger;
    OnTriggerFiredEvent onTriggerFired;
    Event<Tarv::DebugCommandBase&> onCheatFavoriteToggled;
};
