#pragma once

#include "game/core/singleton.h"

namespace Engine {
class Button;
}

namespace Tarv {

/// A button as the registry, and so the tutorials, see it.
class IButtonWrapper {
public:
    virtual ~IButtonWrapper() = default;
    virtual Ref<Button> GetButtonComponent() const = 0;
    virtual ListenerId AddSuccessListener(Owner owner, std::function<void()> callback) = 0;
    virtual void RemoveSuccessListener(ListenerId listener) = 0;
    /// False is exactly a tap; true only runs the script, at once.
    virtual void ForceTriggerButton(bool executeImmediately) = 0;
    virtual std::string GetMetricsID() const = 0;
    virtual std::string GetMetricsDatabaseKey() const = 0;
    virtual std::string GetDebugInfo() const = 0;
};

struct ButtonNode {
    Ref<IButtonWrapper> Owner;
    std::string ID;
    Ref<SceneObject> MaskRedirect; ///< What a tutorial's mask shows in place of the button.
};

/// The started buttons that have an ID. Several may share one.
class ButtonManager : public Singleton<ButtonManager> {
public:
    void Add(std::string id, Ref<IButtonWrapper> owner, Ref<SceneObject> maskRedirect);
    void Remove(std::string_view id, Ref<IButtonWrapper> owner);
    /// An empty `databaseKey` matches every owner.
    std::vector<ButtonNode> Find(std::string_view id, std::string_view databaseKey = "") const;
    std::string GetIDDump() const;
    bool TestValidity() const;

    std::vector<ButtonNode> Buttons;
};

ENUM(ButtonEventType, None, GlobalEvent, GameEvent);

/// The hubs' events that take no argument, by name.
namespace ButtonEventHelper {
std::vector<std::string> GetValidEvents(ButtonEventType hub);
/// Null when the hub has no such event.
Event<>* GetEventInstance(std::string_view name, bool isGlobalEvent);
} // namespace ButtonEventHelper

namespace ButtonIDScanHelper {
/// Of all buttons in the loaded scenes, inactive ones too; each once.
std::vector<std::string> GetButtonMetricsIDs();
} // namespace ButtonIDScanHelper

} // namespace Tarv
