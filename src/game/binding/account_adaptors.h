#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/binding/converters.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Tarv {

class ButtonScript;

/// Shows one award: what it is, how much, and its icon.
class AdaptorAward : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, AwardTypeText, additionalAwardTypeTexts, AwardAmountText, AwardIcon)

public:
    void Adapt(const DataPointer& element) override;
    static Ref<Sprite> GetCurrencyIcon(const std::string& currency, int64_t amount);

    Ref<SceneObject> AwardTypeText;
    std::vector<Ref<Label>> additionalAwardTypeTexts;
    Ref<SceneObject> AwardAmountText;
    Ref<Image> AwardIcon;
};

/// An award on a progress track, which its owner marks as waiting, ready to collect, or collected.
class AdaptorCollectableAwardItem : public AdaptorAward {
    DERIVED_FIELDS(AdaptorAward, CollectedIcon, CollectibleGlow, CollectButton)

public:
    NESTED_ENUM(State, Idle, Collectable, Collected);

    void SetState(State state);
    /// The collect button's only listener.
    void SetButtonCallback(Ref<Object> owner, std::function<void()> callback);

    Ref<SceneObject> CollectedIcon;
    Ref<SceneObject> CollectibleGlow;
    Ref<ButtonScript> CollectButton;
    State CurrentState = State::Idle;
};

/// The player's wallet, id and chargers. It binds itself to the account unless given something else, and moves the
/// chargers' countdowns every frame.
class AdaptorPlayerDataCore : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, WalletConversion, ChargerConversion, AccountID)

public:
    void Adapt(const DataPointer& element) override;
    void AdaptContinuous(const DataPointer& element);

    void Start() override;
    void Update() override;

    WalletConverter WalletConversion;
    ChargerConverter ChargerConversion;
    Ref<SceneObject> AccountID;
};

/// Fills the list on its object with the awards of the last purchase, and shows its title and description.
class AdaptorLastPurchaseAwardSource : public Component {
    FIELDS(Title, Description)

public:
    static constexpr const char* TitleKey = "LastPurchaseTitle";
    static constexpr const char* DescriptionKey = "LastPurchaseDescription";
    /// Holds an `AwardSet`; it stays, so that the popup shows the same awards when it opens again.
    static constexpr const char* AwardSetKey = "LastPurchaseAwardSet";

    void OnEnable() override;

    Ref<SceneObject> Title;
    Ref<SceneObject> Description;
};

} // namespace Tarv

namespace Tarv {

class IEventSchedule;

/// The time left to the end of a timed event, checked every second.
class AdaptorEventCountdown : public Component {
    FIELDS(EventName, countdownText, useSimpleFormat, hideDays, hideSeconds)

public:
    void OnEnable() override;
    void OnDisable() override;

    std::string EventName;
    Ref<Label> countdownText;
    bool useSimpleFormat = false;
    bool hideDays = false;
    bool hideSeconds = false;

private:
    Routine CountDown();

    std::shared_ptr<IEventSchedule> schedule;
    std::string lastText;
    RoutineHandle counting;
};

} // namespace Tarv
