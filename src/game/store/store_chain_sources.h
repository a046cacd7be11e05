#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/binding/converters.h"
#include "game/binding/list_enabler.h"
#include "game/menus/script_runner.h"
#include "game/store/store_chains.h"

#include <map>

namespace Engine {
class Label;
}

namespace _Tarv {
class UITween;
}

namespace Tarv {

class DynamicButtonScript;
class StoreButtonScript;
class StoreChainButtonMapper;

/// Finds the chain that a panel shows, binds it to the chain panel on its object, shows the time left of its schedule
/// and hides the panel's parts when there is nothing to show. It checks again every few seconds.
class AdaptorStoreChainSourceBase : public Component {
    FIELDS(CheckIntervalSeconds, showTimeRemainingHeader, ActiveEnabler, TimerEnabler, timeRemainingText)

public:
    void SetChain(std::shared_ptr<StoreChainElement> chain, std::shared_ptr<StoreScheduleItem> scheduleItem);
    void UpdateTimeRemainingText(const StoreScheduleItem& scheduleItem) const;
    virtual void CheckChain() = 0;
    virtual Ref<StoreChainButtonMapper> GetTargetButtonMapper() const;
    std::shared_ptr<StoreChainElement> GetCurrentChain() const { return _currentChain; }

    void OnEnable() override;
    void Update() override;

    float CheckIntervalSeconds = 5;
    bool showTimeRemainingHeader = true;
    AdaptorHelperListEnabler ActiveEnabler;
    AdaptorHelperListEnabler TimerEnabler;
    Ref<Engine::Label> timeRemainingText;

protected:
    double _lastCheckTime = -1;
    std::shared_ptr<StoreChainElement> _currentChain;
    std::shared_ptr<StoreScheduleItem> _currentScheduleItem;
};

/// The chain that a store placement sells now. It is off while its feature is locked, while the placement sells
/// nothing and once that chain is bought up.
class AdaptorStoreChainSource : public AdaptorStoreChainSourceBase {
    DERIVED_FIELDS(AdaptorStoreChainSourceBase, Placement, UnlockableKey, EventName, isActive, HasItemsToSellEnabler,
                   StoreChainButtonMapper)

public:
    void CheckChain() override;
    Ref<Tarv::StoreChainButtonMapper> GetTargetButtonMapper() const override;
    bool IsActive() const { return isActive; }

    void OnEnable() override;
    void OnDisable() override;

    std::string Placement;
    std::string UnlockableKey;
    std::string EventName;
    bool isActive = true;
    AdaptorHelperListEnabler HasItemsToSellEnabler;
    Ref<Tarv::StoreChainButtonMapper> StoreChainButtonMapper;
};

/// The chain that a chain panel bound last.
class AdaptorStoreChainPersistentSource : public AdaptorStoreChainSourceBase {
public:
    static constexpr const char* PERSISTENT_CHAIN_KEY = "CurrentStoreChainItem";

    void CheckChain() override;
};

/// One script for each kind of chain, run when its button is pressed.
struct StoreChainTypeScriptMapping {
    FIELDS(ChainType, Script)

    BQY::StoreChainTypes ChainType = BQY::StoreChainTypes::Progressive;
    ButtonScriptSteps Script;
};

/// Runs the script of the bound chain's kind when its button is pressed, such as opening that kind's panel.
class StoreChainButtonMapper : public Component {
    FIELDS(dynamicButtonScript, chainTypeScripts)

public:
    using ChainTypes = BQY::StoreChainTypes;

    void SetCurrentChainElement(std::shared_ptr<StoreChainElement> chain);
    void ExecuteScriptForCurrentChain() { ExecuteScriptForChainType(currentChainType); }
    void ExecuteScriptForChainType(ChainTypes chainType);
    /// By the exact member name, for buttons and animations.
    void ExecuteScriptForChainTypeName(const std::string& typeName);
    std::shared_ptr<StoreChainElement> GetCurrentChainElement() const { return currentChainElement; }
    ChainTypes GetCurrentChainType() const { return currentChainType; }
    /// A chain's type name, lowered, or one of its other names. "1+1" and "1+2" are none.
    static std::optional<ChainTypes> ParseChainType(std::string_view text);

    void Awake() override;
    void OnDestroy() override;

    Ref<DynamicButtonScript> dynamicButtonScript;
    std::vector<StoreChainTypeScriptMapping> chainTypeScripts;

private:
    void BuildMappings();
    void OnButtonClicked();

    std::shared_ptr<StoreChainElement> currentChainElement;
    ChainTypes currentChainType = ChainTypes::Progressive;
    std::optional<std::map<ChainTypes, ButtonScriptSteps>> scriptMappings;
};

/// Plays a named tween on an offer's row once that offer was bought and the purchase confirmation has closed.
class StoreChainUITweenPlayer : public Component {
    FIELDS(storeButton, targetTween, tweenSequenceName)

public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnPurchaseSuccess();
    void OnPurchaseConfirmationPopupDeparture();
    void ExecuteRemovalTween();
    bool HasPendingTween() const { return _hasPendingTween; }

    Ref<StoreButtonScript> storeButton;
    Ref<_Tarv::UITween> targetTween;
    std::string tweenSequenceName = "FadeOutScaleSequence";

private:
    Routine WaitForCardPacks();

    bool _hasPendingTween = false;
};

/// Shows any award set through award widgets.
class AdaptorAwardSet : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, VisualConverter)

public:
    void Adapt(const DataPointer& element) override;

    std::optional<AwardVisualSetConverter> VisualConverter;

private:
    std::optional<AwardSet> _lastAdaptedAwardSet;
};

} // namespace Tarv
