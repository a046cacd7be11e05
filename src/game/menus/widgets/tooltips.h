#pragma once

#include "game/account/persistent_data.h"
#include "game/core/global_events.h"
#include "game/core/localized_string.h"

namespace Engine {
class Button;
class Label;
} // namespace Engine

namespace Tarv {

/// Makes an element explain itself when it is tapped.
class TooltipSource : public Component {
    FIELDS(TooltipTouchOwner, Message, Location)

public:
    using TooltipLocation = Tarv::TooltipLocation;

    void Init();
    void SetMessage(SerializableLocalizedString message);

    void OnEnable() override { Init(); }

    Ref<SceneObject> TooltipTouchOwner;
    SerializableLocalizedString Message;
    TooltipLocation Location = TooltipLocation::Above;
};

/// The tooltip itself: places the bubble beside the element that was tapped, and shows its text.
class AdaptorTooltip : public Component, public IPersistentDataListener<std::string> {
    FIELDS(Description, CloseButton, PrefabStateToClose, SizingObject)

public:
    static constexpr const char* TooltipTextKey = "AUTO_TOOLTIP_TEXT";

    void OnShowTooltip(const std::string& text);
    void OnCloseButton();

    void OnEnable() override;
    void OnDisable() override;
    void OnPersistentDataChange(const PersistentDataNode<std::string>& node) override;

    /// Its x and y are the element's *centre*. In screen pixels, which is the world of an overlay canvas.
    static inline Rect LastTooltipSourceRect;
    static inline TooltipLocation LastTooltipSourceLocation = TooltipLocation::Above;

    Ref<Label> Description;
    Ref<Button> CloseButton;
    std::string PrefabStateToClose;
    Ref<SceneObject> SizingObject;

private:
    void PlaceBubble();
};

} // namespace Tarv

namespace Tarv::PippowHero::Game {

/// Opens a menu state machine's tooltip state whenever a tooltip is asked for.
class PrefabStateMachineTooltipLink : public Component {
    FIELDS(PrefabStateMachineTooltipState)

public:
    void OnShowTooltip(const std::string& text, Ref<Transform> sourceTransform, TooltipLocation location);

    void OnEnable() override;
    void OnDisable() override;

    std::string PrefabStateMachineTooltipState;
};

} // namespace Tarv::PippowHero::Game
