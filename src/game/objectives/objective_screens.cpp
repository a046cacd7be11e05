/*
 * Fills the objective widgets from the player's data: a badge for anything collectable, a tab for
 * one schedule and a card for one owned objective. Tab and card cast the element handed to Adapt
 * and leave their widgets alone when it has another type. The card works out one completion ratio,
 * from which its state and then its deeplink capability follow. Its button handlers fetch the
 * element again at the press.
 */
#include "game/objectives/objective_screens.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/slider.h"
#include "game/menus/button_script.h"
#include "game/objectives/player_objectives_data.h"
#include "game/tutorials/deeplinks.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorObjectiveGlobal);
REGISTER_COMPONENT(AdaptorObjectiveTab);
REGISTER_COMPONENT(AdaptorOwnedObjective);

void AdaptorObjectiveGlobal::Start() {
    AdaptorDynamicBase::Start();
    AddExtraListener("ObjectivesOwnedDatabase");
    AddExtraListener("EquipmentOwned");
}

void AdaptorObjectiveGlobal::Adapt(const DataPointer&) {
    // Adapt reads the schedules directly and ignores its element, so null is a fine argument.
    // While no schedules exist the badge keeps its last state.
    if (ObjectivesSchedule::Exists())
        CanCollectAnyEnabler.Update(ObjectivesSchedule::Instance()->CanCollectAny());
}

void AdaptorObjectiveTab::Start() {
    AdaptorDynamicBase::Start();
    AddExtraListener("ObjectivesOwnedDatabase");
}

void AdaptorObjectiveTab::Adapt(const DataPointer& element) {
    const auto schedule = std::dynamic_pointer_cast<ObjectivesScheduleElement>(element);
    if (!schedule)
        return;
    if (Name)
        Name->SetText(schedule->Title.GetLocalizedString());
    CanCollectAnyEnabler.Update(schedule->CanCollectAny());
    if (ImageForColor)
        ImageForColor->color = schedule->TabColor;
}

void AdaptorOwnedObjective::Start() {
    AdaptorDynamicBase::Start();
    // The handlers are added here and not in Adapt, which can run many times for one card and
    // would add them again on each run.
    if (CollectButton)
        CollectButton->OnSuccess.Add(this, &AdaptorOwnedObjective::OnCollectPressed);
    if (DeeplinkButton)
        DeeplinkButton->OnSuccess.Add(this, &AdaptorOwnedObjective::OnDeeplinkPressed);
}

void AdaptorOwnedObjective::Adapt(const DataPointer& element) {
    const auto objective = std::dynamic_pointer_cast<ObjectiveOwnedElement>(element);
    if (!objective)
        return;
    const auto definition = objective->GetDefinition();
    if (!definition)
        return;
    if (Name) {
        const std::string goal = Format("{0:N0}", definition->Goal);
        std::string text;
        // If formatting the localized description throws, the card falls back to the English text
        // with a plain replacement of "{0}", so one bad translation does not stop the rest of the
        // card from being filled.
        try {
            text = definition->Description.GetLocalizedString({{"0", goal}});
        } catch (const std::exception&) {
            text = Replace(definition->Description.GetEnglishLocalizedString(), "{0}", goal);
        }
        Name->SetText(text);
    }
    int start = 0, end = 0, progress = 0;
    objective->CalcProgress(start, end, progress);
    // Progress 3 on a range of 0 to 5 gives 0.6. An empty range gives 0, which avoids a division
    // by zero and also keeps the objective from counting as complete below.
    const float percent = end - start < 1 ? 0.0f : static_cast<float>(progress) / static_cast<float>(end - start);
    if (ProgressBar)
        ProgressBar->SetValue(percent);
    if (ProgressNumber)
        ProgressNumber->SetText(Format("{0:N0}", progress));

    ObjectiveCompletionState state = ObjectiveCompletionState::Active;
    DeeplinkCapability capability = DeeplinkCapability::None;
    if (percent >= 1) {
        state = objective->Collected ? ObjectiveCompletionState::Collected : ObjectiveCompletionState::Completed;
    } else if (!definition->Deeplink.empty()) {
        DeeplinkDatabase::LoadInstance();
        const auto sequence = DeeplinkDatabase::Instance()->TryFind(definition->Deeplink);
        // A deeplink name that the database does not know leaves the capability at None, while a
        // known one that cannot run now gives Disabled. A complete objective never gets this far
        // and stays at None.
        if (sequence)
            capability = sequence->CanDeeplink() ? DeeplinkCapability::Available : DeeplinkCapability::Disabled;
    }
    StateEnabler.Update(state);
    DeeplinkEnabler.Update(capability);

    if (ObjectivesSchedule::Exists() &&
        ObjectivesSchedule::Instance()->FindObjectiveEntry(objective->Type, objective->Key())) {
        for (const Ref<Label>& label : EventPointsValue) {
            if (label)
                label->SetText(std::to_string(definition->ProgressionPoints));
        }
        if (GivesPointsEnabler)
            GivesPointsEnabler->Update(definition->ProgressionPoints > 0);
    }
    if (Prize)
        Prize->Convert(objective->GetPrize());
}

void AdaptorOwnedObjective::OnCollectPressed() {
    const auto objective = std::dynamic_pointer_cast<ObjectiveOwnedElement>(GetElement());
    if (!objective)
        return Log::Error("No Objective exists to collect");
    // A press on an objective already collected does nothing, so its prize is not asked for twice.
    if (!objective->Collected)
        objective->Collect();
}

void AdaptorOwnedObjective::OnDeeplinkPressed() {
    const auto objective = std::dynamic_pointer_cast<ObjectiveOwnedElement>(GetElement());
    const auto definition = objective ? objective->GetDefinition() : nullptr;
    if (!definition)
        return Log::Error("No Objective exists to deeplink");
    DeeplinkDatabase::LoadInstance();
    DeeplinkDatabase::Instance()->StartDeeplink(definition->Deeplink);
}

} // namespace Tarv
