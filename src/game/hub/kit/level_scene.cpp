/*
 * Sets up the level map when the scene starts. Start reads the player's level from the wallet,
 * picks the button of the next level, scrolls to it and starts the coroutine that places the
 * avatar. The chosen button is kept in latestLevelButton, which the scrolling, the walk and the
 * play popup all use, so Start must have run before any of them.
 */
#include "game/hub/kit/level_scene.h"

#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "engine/ui/scroll_view.h"
#include "game/account/player_account_data.h"
#include "game/board/level/game_configuration.h"
#include "game/core/game_events.h"
#include "game/menus/level_map/level_button.h"
#include "game/menus/level_map/spin_wheel_popup.h"

namespace Velvorn::Game::Scenes {

REGISTER_COMPONENT(LevelScene);
REGISTER_CALLABLE(LevelScene, TriggerLatestLevelButtonLevelPlayPopup);
REGISTER_CALLABLE(LevelScene, OnSpinWheelButtonPressed);

using Common::PuzzleZevodManager;
using UI::LevelButton;

namespace {

Ref<LevelButton> FindButton(const std::vector<Ref<LevelButton>>& buttons, int level) {
    const auto* found = FindFirst(buttons, [&](const Ref<LevelButton>& button) { return button->numLevel == level; });
    return found ? *found : nullptr;
}

Vector3 Above(const LevelButton& button) {
    return button.transform->Position() + Vector3(0, 1, 0);
}

} // namespace

Ref<SceneObject> LevelScene::GetLevelNodesParent() const {
    const auto* found = FindFirst(levelNodesParents, [](const Ref<SceneObject>& parent) { return parent->IsActive(); });
    return found ? *found : nullptr;
}

void LevelScene::Start() {
    // One of the parents has to be active, as the result is dereferenced without a test.
    const Ref<SceneObject> nodes = GetLevelNodesParent();
    Log::Info("Current LevelNodesParent is {0}", nodes->name);
    const auto avatar = Instantiate(avatarPrefab, nodes->transform)->GetComponent<UI::LevelAvatar>();

    const int currentLevel =
        Saturate<int>(Tarv::PlayerAccountData::Instance().wallet.Get(Tarv::BQY::GameCurrencies::SagaLevel));
    const std::vector<Ref<LevelButton>> buttons = scrollView->GetComponentsInChildren<LevelButton>();
    // A wallet level of 7 looks for button 8. When no button has that number, as after the last
    // level, the last button in the list is used instead.
    latestLevelButton = FindButton(buttons, SaturatingAdd(currentLevel, 1));
    if (!latestLevelButton)
        latestLevelButton = buttons.at(buttons.size() - 1);
    Log::Info("Snapping");
    Tarv::BQY::GameEvents::Instance().onSnapToSelectedLevel.Invoke(currentLevel);
    // Comes after the event because it reads the scroll position as it stands at that moment.
    ScrollToLatestButton();

    const Ref<PuzzleZevodManager> kit = PuzzleZevodManager::instance;
    Log::Info("Starting Avatar");
    // The walk starts from the last selected level only when the kit says that a new level was
    // unlocked. Otherwise, or if that button is not found, the avatar gets no starting button and
    // stands on the latest one at once.
    StartRoutine(
        WalkAvatar(avatar, kit && kit->unlockedNextLevel ? FindButton(buttons, kit->lastSelectedLevel) : nullptr));
}

void LevelScene::ScrollToLatestButton() {
    const Ref<Transform> area = scrollRect->transform;
    // Both points are taken into the local space of the scroll area, so their difference is in its
    // units.
    const float wanted = area->InverseTransformPoint(scrollView->Position()).y -
                         area->InverseTransformPoint(latestLevelButton->transform->Position()).y;
    const Vector2 position = scrollView->AnchoredPosition();
    // The content only ever moves towards lower y: from 0, a wanted -400 is applied, while a
    // wanted 250 leaves it at 0.
    scrollView->SetAnchoredPosition({position.x, std::min(position.y, wanted)});
}

// The references are taken by value so that the coroutine keeps its own copies while it is
// suspended.
Routine LevelScene::WalkAvatar(Ref<UI::LevelAvatar> avatar, Ref<LevelButton> from) {
    constexpr float PauseSeconds = 0.5f;
    constexpr float WalkSeconds = 0.8f;
    // Vertical scrolling is off until the avatar has arrived, about 1.3 seconds when it walks.
    scrollRect->vertical = false;
    avatar->transform->SetPosition(Above(from ? *from : *latestLevelButton));
    if (from) {
        co_await Seconds(PauseSeconds);
        co_await Tweens::Move(avatar->transform, Above(*latestLevelButton), WalkSeconds);
    }
    avatar->StartFloatingAnimation();
    scrollRect->vertical = true;
}

void LevelScene::TriggerLatestLevelButtonLevelPlayPopup() {
    latestLevelButton->OnButtonPressed();
}

void LevelScene::OnSpinWheelButtonPressed() {
    OpenPopup<Popups::SpinWheelPopup>("Popups/SpinWheelPopup", [](Ref<Popups::SpinWheelPopup> popup) {
        const Common::GameConfiguration& config = *PuzzleZevodManager::instance->gameConfig;
        popup->SetInfo(config.spinWheelItems, config.spinWheelCost);
    });
}

} // namespace Velvorn::Game::Scenes
