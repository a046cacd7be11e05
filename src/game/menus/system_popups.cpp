/*
 * Fills one shared dialog with one to three buttons and uses it to tell the player why a purchase
 * failed. The ShowPopup methods turn their arguments into a list of choices for Show, which writes
 * the labels and stores the callbacks by position. A button's action then calls Press with that
 * same position, which hides the panel and runs the stored callback. Start subscribes to failed
 * purchases, whose handler takes down the processing sign before it shows its own dialog.
 */
#include "game/menus/system_popups.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/config/core_game_config.h"
#include "game/config/core_strings.h"
#include "game/core/crash_reporter.h"
#include "game/core/debug_logs.h"
#include "game/menus/button_script.h"
#include "services/cloud/purchasing.h"

namespace Tarv {

REGISTER_COMPONENT(SystemPopups);
// A component action step of a button script finds these methods by their text, so renaming one
// breaks the steps that name it.
REGISTER_CALLABLE(SystemPopups, Button1Action);
REGISTER_CALLABLE(SystemPopups, Button2Action);
REGISTER_CALLABLE(SystemPopups, Button3Action);

namespace {

// Reasons without a case of their own get the text for an unknown error.
std::string Explain(Services::PurchaseFailureReason reason) {
    const CoreStringsData::PurchaseStrings& texts = CoreGameConfig::Instance()->CoreStrings.Current()->Purchase;
    switch (reason) {
        using enum Services::PurchaseFailureReason;
    case PurchasingUnavailable: return texts.PurchaseCouldNot.GetLocalizedString();
    case ExistingPurchasePending: return texts.PurchasePending.GetLocalizedString();
    case ProductUnavailable: return texts.PurchaseProductUnavailable.GetLocalizedString();
    case SignatureInvalid: return texts.PurchaseInvalidStore.GetLocalizedString();
    case UserCancelled: return texts.PurchaseCanceled.GetLocalizedString();
    case PaymentDeclined: return texts.PurchaseDeclined.GetLocalizedString();
    case DuplicateTransaction: return texts.PurchaseDuplicate.GetLocalizedString();
    default: return texts.PurchaseUnknownError.GetLocalizedString();
    }
}

} // namespace

void SystemPopups::Start() {
    GlobalEvents::Instance().onPurchaseFailed.Add(this, &SystemPopups::OnPurchaseFailed);
}

void SystemPopups::ShowPopupOk(std::string description, Action onOk, std::string okText) {
    Show(description, {{okText, onOk}});
}

void SystemPopups::ShowPopupOkCancel(std::string description, std::string okText, Action onOk, std::string cancelText,
                                     Action onCancel) {
    Show(description, {{okText, onOk}, {cancelText, onCancel}});
}

void SystemPopups::ShowPopupOkCancelRetry(std::string description, std::string okText, Action onOk,
                                          std::string cancelText, Action onCancel, std::string retryText,
                                          Action onRetry) {
    // The order is the button order: Retry comes third, which leaves Cancel at index 1, where Show
    // looks for the Back choice.
    Show(description, {{okText, onOk}, {cancelText, onCancel}, {retryText, onRetry}});
}

// Choices match labels, default texts and actions by index. There are three action slots, and at()
// throws for a fourth choice.
void SystemPopups::Show(const std::string& description, const std::vector<Choice>& choices) {
    AnimatedPanel::SetShown(popupContainer, true);
    descriptionLabel->SetText(description);
    // The authored texts are saved once, before the first dialog overwrites them. Read any later,
    // a blank text would bring back the caption of an earlier dialog.
    if (defaultTexts.empty()) {
        for (const Ref<Label>& label : buttonLabels)
            defaultTexts.push_back(label->Text());
    }
    for (size_t index = 0; index < choices.size(); ++index) {
        const Choice& choice = choices[index];
        buttonLabels.at(index)->SetText(IsBlank(choice.text) ? defaultTexts.at(index) : choice.text);
        _buttonActions.at(index) = choice.action;
    }

    Log::Info("Trying to turn on Android Back Button");
    // Back answers a single-button dialog with its only choice, index 0, and a dialog of two or
    // three buttons with Cancel, index 1.
    const size_t backIndex = choices.size() == 1 ? 0 : 1;
    // Goes over all buttons, not just the choices, to hide those left over from a larger dialog:
    // after three choices, a dialog with one switches off indices 1 and 2.
    for (size_t index = 0; index < buttons.size(); ++index) {
        buttons[index]->SetBackButtonTrigger(index == backIndex);
        buttons[index]->sceneObject->SetActive(index < choices.size());
    }
}

void SystemPopups::Press(size_t index) {
    // The callback comes last, and from a copy, because it may show the next dialog.
    if (AnimatedPanel::IsHiding(popupContainer))
        return; // A dialog on its way out has been answered already.
    const Action action = _buttonActions.at(index);
    AnimatedPanel::SetShown(popupContainer, false);
    if (action)
        action();
}

void SystemPopups::OnPurchaseFailed(std::shared_ptr<Services::Product> product, Services::PurchaseFailureReason reason,
                                    const std::string&) {
    // The product may be null; the log entries then carry an empty id.
    const std::string id = product ? product->id : "";
    HideProcessing();
    if (reason == Services::PurchaseFailureReason::UserCancelled) {
        // The player's own choice, not a fault: it is told, and only noted.
        DebugLogs::Add("Vantel", Format("PurchaseCancelled {0}", id));
        ShowPopupOk(Explain(reason));
        return;
    }
    Log::Error("Failed purchase for {0} due to {1}", id, reason);
    DebugLogs::Add("Vantel", Format("PurchaseFailed {0} due to {1}", id, reason),
                   DebugLogs::ShouldLogToCrashReporter::Yes);
    ShowPopupOk(Explain(reason));
    // The report names the reason alone; the product id is in the log entries above.
    CrashReporterCore::LogException(Format("PurchaseFailed {0}", reason));
}

} // namespace Tarv
