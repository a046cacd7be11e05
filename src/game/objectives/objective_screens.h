/*
 * Declares the adaptors that turn schedules and owned objectives into a badge, tabs and cards,
 * with the two enums that choose a card's look. Data comes in through Adapt, and Start does the
 * one-time listening and button wiring.
 */
#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/binding/converters.h"
#include "game/binding/enum_enablers.h"

namespace Engine {
class Image;
class Label;
class Slider;
} // namespace Engine

namespace Tarv {

class DynamicButtonScript;

// Collected shows only at full progress: the collected flag is not looked at while the ratio is
// below 1.
ENUM(ObjectiveCompletionState, Active, Completed, Collected);
// None covers a complete objective, one without a deeplink and one whose deeplink is unknown; the
// other two tell whether a known deeplink can run now.
ENUM(DeeplinkCapability, None, Disabled, Available);

/// A badge: whether any schedule has an objective ready to collect.
class AdaptorObjectiveGlobal : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, CanCollectAnyEnabler)

public:
    void Adapt(const DataPointer& element) override;

    AdaptorHelperListEnabler CanCollectAnyEnabler;

private:
    void Start() override;
};

/// One schedule's tab: its title, colour and badge.
class AdaptorObjectiveTab : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, Name, ImageForColor, CanCollectAnyEnabler)

public:
    void Adapt(const DataPointer& element) override;

    Ref<Label> Name;
    Ref<Image> ImageForColor;
    AdaptorHelperListEnabler CanCollectAnyEnabler;

private:
    void Start() override;
};

/// One owned objective's card: text, progress, prize, and the collect and go-to buttons.
class AdaptorOwnedObjective : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, Name, ProgressBar, ProgressNumber, EventPointsValue, Prize, CollectButton,
                   DeeplinkButton, GivesPointsEnabler, StateEnabler, DeeplinkEnabler)

public:
    void Adapt(const DataPointer& element) override;
    void OnCollectPressed();
    void OnDeeplinkPressed();

    Ref<Label> Name;
    Ref<Slider> ProgressBar;
    Ref<Label> ProgressNumber;
    std::vector<Ref<Label>> EventPointsValue;
    // Optional, like GivesPointsEnabler: a card layout without this part leaves it empty, and
    // Adapt skips it.
    std::optional<AwardVisualSetConverter> Prize;
    Ref<DynamicButtonScript> CollectButton, DeeplinkButton;
    std::optional<AdaptorHelperListEnabler> GivesPointsEnabler;
    AdaptorHelperEnumStateEnabler<ObjectiveCompletionState> StateEnabler;
    AdaptorHelperEnumStateEnabler<DeeplinkCapability> DeeplinkEnabler;

private:
    void Start() override;
};

} // namespace Tarv
