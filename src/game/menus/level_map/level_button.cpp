/*
 * Shows a map button as played, current or locked, and opens the popup that starts its level.
 * UpdateButtonState compares the button's number with the wallet's progress; a current button also
 * writes the next level into the score keeper, where OnPlayButtonPressed later reads it. Both
 * press handlers refuse a locked button and meet in HandleButtonPress. LevelAvatar works on its
 * own: it picks the player's sprite, turns it the way it moves and bobs it once floating is
 * switched on.
 */
#include "game/menus/level_map/level_button.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/menus/kit/base_scene.h"
#include "game/menus/kit/kit_preferences.h"
#include "game/menus/kit/scene_transitions.h"
#include "game/menus/level_map/start_game_popup.h"
#include "game/slots/vavuz_score_keeper.h"
#include "services/device/storage.h"

namespace Velvorn::Game::UI {

REGISTER_COMPONENT(LevelButton);
REGISTER_CALLABLE(LevelButton, OnButtonPressed);
REGISTER_CALLABLE(LevelButton, OnPlayButtonPressed);
REGISTER_COMPONENT(LevelAvatar);
REGISTER_CALLABLE(LevelAvatar, StartFloatingAnimation);

using Popups::AlertPopup;
using Popups::StartGamePopup;
using Tarv::PlayerAccountData;

void LevelButton::Start() {
    ButtonScript::Start();
    UpdateButtonState();
}

void LevelButton::UpdateButtonState() {
    // A number below 1 is shown as 1, but the comparisons below use numLevel as it is.
    const std::string number = ToString(std::max(numLevel, 1));
    numLevelTextBlue->SetText(number);
    numLevelTextPink->SetText(number);

    // With 4 in the wallet, buttons 1 to 4 are played, 5 is current and 6 onwards are locked. The
    // state methods hide number labels and never show them again, so they expect a button with its
    // initial look.
    const int next = Saturate<int>(PlayerAccountData::Instance().wallet.Get(Tarv::BQY::GameCurrencies::SagaLevel) + 1);
    if (bypassLevelRequirement || numLevel == next)
        SetCurrentButtonState(next);
    else if (numLevel < next)
        SetPlayedButtonState();
    else
        SetLockedButtonState();
}

void LevelButton::SetCurrentButtonState(int nextLevel) {
    // Stores the player's next level, not this button's number, so a button that bypasses the
    // requirement does not change what the play button opens.
    if (VavuzScoreKeeper::Exists())
        VavuzScoreKeeper::Instance()->nextLevel = nextLevel;
    buttonImage->sprite = currentButtonSprite;
    SetActiveStars(false, false, false);
    if (shineAnimation)
        shineAnimation->SetActive(true);
    numLevelTextPink->sceneObject->SetActive(false);
}

void LevelButton::SetPlayedButtonState() {
    buttonImage->sprite = playedButtonSprite;
    numLevelTextBlue->sceneObject->SetActive(false);
    SetStars(PlayerAccountData::Instance().GetLevelStars(numLevel));
}

void LevelButton::SetLockedButtonState() {
    // An endless button keeps its sprite and stays visible, so it can still be pressed unless it
    // already had the locked sprite.
    if (useEndlessLevel)
        return;
    buttonImage->sprite = lockedButtonSprite;
    numLevelTextBlue->sceneObject->SetActive(false);
    numLevelTextPink->sceneObject->SetActive(false);
    SetActiveStars(false, false, false);
    sceneObject->SetActive(false);
}

void LevelButton::SetStars(int stars) {
    // With 2 stars, places 1 and 2 turn yellow and place 3 turns gray.
    for (int place = 1; const Ref<SceneObject>& star : {star1, star2, star3})
        star->GetComponent<Image>()->sprite = place++ <= stars ? yellowStarSprite : grayStarSprite;
}

void LevelButton::SetActiveStars(bool first, bool second, bool third) {
    star1->SetActive(first);
    star2->SetActive(second);
    star3->SetActive(third);
}

bool LevelButton::IsLocked() const {
    // The sprite is the only record of the lock, so giving the button another sprite also unlocks
    // it.
    return buttonImage->sprite == lockedButtonSprite;
}

void LevelButton::OnButtonPressed() {
    if (!IsLocked())
        HandleButtonPress(numLevel);
}

void LevelButton::OnPlayButtonPressed() {
    if (!IsLocked())
        HandleButtonPress(Saturate<int>(VavuzScoreKeeper::Instance()->nextLevel));
}

void LevelButton::HandleButtonPress(int level) {
    const Ref<SceneObject> sceneRoot = Engine::Scenes::FindObject("LevelScene");
    const Ref<Core::BaseScene> scene = sceneRoot ? sceneRoot->GetComponent<Core::BaseScene>() : nullptr;
    // The popups are opened by the BaseScene on the object named "LevelScene"; without it a press
    // does nothing.
    if (!scene)
        return;

    const bool isMissing = !Core::FileUtils::FileExists(Format("Levels/{0}", level));
    const bool hasLives = Services::Prefs().GetInt(KitPreferences::Lives) >= 1;
    if (isMissing && (useEndlessLevel || hasLives))
        scene->OpenPopup<AlertPopup>("Popups/AlertPopup",
                                     [](Ref<AlertPopup> alert) { alert->SetText("This level does not exist."); });
    // A level that exists gets here whatever the number of lives.
    if (!isMissing || !hasLives)
        scene->OpenPopup<StartGamePopup>("Popups/StartGamePopup",
                                         [level](Ref<StartGamePopup> popup) { popup->LoadLevelData(level); });
}

void LevelAvatar::Start() {
    avatarImage->sprite = Services::Prefs().GetInt(KitPreferences::Avatar) != 0 ? boyAvatarSprite : girlAvatarSprite;
    previousPosition = transform->Position();
    // The first facing comes from the target, since there is no movement to compare yet. An equal
    // x leaves the facing alone.
    FaceTowards(targetPosition.x);
    if (targetPosition.x > previousPosition.x)
        Log::Info("Initial direction: right");
}

void LevelAvatar::Update() {
    constexpr float BobPerFrame = 0.002f;
    if (!floating)
        return;
    FaceTowards(transform->Position().x);
    // Adds a small step to the height instead of setting it. The phase grows by 2 per second, so
    // one cycle lasts about 3.1 seconds; at 60 frames per second the steps add up to a rise of
    // about 0.12 units before they turn back.
    transform->SetPosition(transform->Position() + Vector3(0, std::sin(runningTime + Time::Delta()) * BobPerFrame, 0));
    runningTime += 2 * Time::Delta();
    previousPosition = transform->Position();
}

void LevelAvatar::FaceTowards(float x) {
    if (x != previousPosition.x)
        FlipObject(x > previousPosition.x);
}

void LevelAvatar::FlipObject(bool isMovingRight) {
    if (!objectToFlip)
        return;
    Vector3 scale = objectToFlip->transform->LocalScale();
    // Moving right mirrors the object: a scale of 1.5 becomes -1.5, and 1.5 again for left. Taking
    // the absolute value first means that repeated calls do not flip it back.
    scale.x = isMovingRight ? -std::abs(scale.x) : std::abs(scale.x);
    objectToFlip->transform->SetLocalScale(scale);
}

} // namespace Velvorn::Game::UI
