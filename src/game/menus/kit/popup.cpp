/*
 * Opens and closes popups. Start calls the virtual Open, so a GamePopup adds its sound before the
 * shared event fires. Closing goes through AnnounceClose, which blocks input, tells the listeners
 * and then the parent scene; after that the object goes at once, or the animator plays and the
 * DestroyPopup routine removes it later. PopupController is separate and only has its two methods
 * registered here.
 */
#include "game/menus/kit/popup.h"

#include "engine/animation/animator.h"
#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "game/board/game_board.h"
#include "game/hub/game_manager.h"
#include "game/menus/kit/base_scene.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Velvorn::Core {

REGISTER_COMPONENT(Popup);
REGISTER_CALLABLE(Popup, Close);

void Popup::Awake() {
    // Stays empty on a popup without an animator, and Close then takes its immediate path.
    animator = GetComponent<Animator>();
}

void Popup::Close(float delayDestroyPopup) {
    AnnounceClose();
    if (!animator)
        return Destroy(sceneObject);
    animator->Play("Close");
    StartRoutine(DestroyPopup(delayDestroyPopup));
}

void Popup::AnnounceClose() {
    constexpr float PanelFadeOutSeconds = 0.2f;
    // A popup on its way out takes no second tap.
    sceneObject->GetOrAddComponent<CanvasGroup>()->interactable = false;
    // Listeners run before the parent scene is told, so they act while the scene still counts this
    // popup as open.
    onClose.Invoke();
    if (parentScene)
        parentScene->ClosePopup(PanelFadeOutSeconds, sceneObject);
}

Routine Popup::DestroyPopup(float delayDestroyPopup) {
    co_await Seconds(delayDestroyPopup);
    // The lock is held until the closing delay is over. The score keeper, or its board, may be
    // absent, so both are checked first.
    if (VavuzScoreKeeper::Exists() && VavuzScoreKeeper::Instance()->_gameBoard)
        VavuzScoreKeeper::Instance()->_gameBoard->SetInputLock(Tarv::BQY::InputLockState::InFreeSequence, false);
    Destroy(sceneObject);
}

} // namespace Velvorn::Core

namespace Velvorn::Game::Popups {

REGISTER_COMPONENT(GamePopup);
REGISTER_CALLABLE(GamePopup, InvokeConfetti);
REGISTER_CALLABLE(GamePopup, InvokeFireworks);

void GamePopup::Open() {
    OpenSound.Play();
    Popup::Open();
}

void GamePopup::Close(float) {
    // The sound starts before the base Close, which destroys the object immediately when there is
    // no animator.
    CloseSound.Play();
    Popup::Close(DefaultCloseDelay);
}

void GamePopup::InvokeConfetti() {
    constexpr int Bursts = 3;
    constexpr float BurstSeconds = 0.2f;
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->spawnConfetti.Invoke(Bursts, BurstSeconds);
}

void GamePopup::InvokeFireworks() {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->spawnFireworks.Invoke();
}

} // namespace Velvorn::Game::Popups

namespace Sorbel3Kit::Scripts::Game::Common {

REGISTER_COMPONENT(PopupController);
REGISTER_CALLABLE(PopupController, ShowPanel);
REGISTER_CALLABLE(PopupController, HidePanel);

} // namespace Sorbel3Kit::Scripts::Game::Common
