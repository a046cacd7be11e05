#pragma once

#include "game/core/global_events.h"
#include "game/menus/animated_panel.h"

namespace Engine {
class Label;
}

namespace Tarv {

class DynamicButtonScript;

/// The dialog for errors and confirmations, and the sign that a purchase or a cloud call is under way. A new dialog
/// replaces the one on screen. A blank button text keeps the authored one, and a callback may be null.
class SystemPopups : public SingletonComponent<SystemPopups> {
    FIELDS(popupContainer, descriptionLabel, buttonLabels, buttons, processingContainer)

public:
    using Action = std::function<void()>;

    void ShowPopupOk(std::string description, Action onOk = nullptr, std::string okText = "");
    void ShowPopupOkCancel(std::string description, std::string okText, Action onOk, std::string cancelText = "",
                           Action onCancel = nullptr);
    void ShowPopupOkCancelRetry(std::string description, std::string okText, Action onOk, std::string cancelText,
                                Action onCancel, std::string retryText, Action onRetry);
    void Button1Action() { Press(0); }
    void Button2Action() { Press(1); }
    void Button3Action() { Press(2); }

    void ShowProcessing() { AnimatedPanel::SetShown(processingContainer, true); }
    void HideProcessing() { AnimatedPanel::SetShown(processingContainer, false); }
    void OnPurchaseFailed(std::shared_ptr<Services::Product> product, Services::PurchaseFailureReason reason,
                          const std::string& message);

    void Start() override;

    Ref<SceneObject> popupContainer;
    Ref<Label> descriptionLabel;
    // OK, Cancel, Retry.
    std::vector<Ref<Label>> buttonLabels;
    std::vector<Ref<DynamicButtonScript>> buttons;
    Ref<SceneObject> processingContainer;

private:
    struct Choice {
        std::string text;
        Action action;
    };

    void Show(const std::string& description, const std::vector<Choice>& choices);
    void Press(size_t index);

    std::array<Action, 3> _buttonActions;
    std::vector<std::string> defaultTexts;
};

} // namespace Tarv
