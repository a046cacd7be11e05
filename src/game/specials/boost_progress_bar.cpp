/*
 * Shows the account's progress as the fill of an image, and trades a full bar for a queued
 * minigame. Account updates and doobers that touch the collider lead to the same refresh, which
 * tweens towards the new fill. The trade waits until that tween has landed at 1, so the bar is
 * seen full before it drops. The progress itself lives in the account; the component keeps only
 * the tween and its target.
 */
#include "game/specials/boost_progress_bar.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/account/player_account_data.h"
#include "game/config/common_settings.h"
#include "game/config/zevod_game_config.h"
#include "game/core/global_events.h"
#include "game/effects/punches/scale_lerp_with_punch.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_systems_manager.h"

using Tarv::PlayerAccountData;
using Velvorn::Game::Common::ZevodGameConfig;

REGISTER_COMPONENT(BoostProgressBar);

namespace {

// At least 1, because this is both a divisor and the price of one minigame.
int ActivationValue() {
    return std::max(ZevodGameConfig::Common()->BombardaActivationValue, 1);
}

} // namespace

void BoostProgressBar::OnEnable() {
    if (PlayerAccountData::Instance().GetBombardaBarProgress() < 0)
        PlayerAccountData::Instance().SetBombardaBarProgress(0);
    GlobalEvents::Instance().onPlayerAccountUpdate.Add(this, &BoostProgressBar::UpdateProgressBar);
    UpdateProgressBar();
}

void BoostProgressBar::OnDisable() {
    // Both steps are needed: the tween's completion would otherwise still start a routine on a
    // disabled bar.
    GlobalEvents::Instance().onPlayerAccountUpdate.RemoveAll(this);
    filling.Kill();
}

void BoostProgressBar::PublicUpdateProgressBar() {
    if (!IsActiveAndEnabled())
        return;
    if (const auto punch = bombardaBar ? bombardaBar->GetComponent<ScaleLerpWithPunch>() : nullptr)
        punch->PulseOutwardsAndReturn(1);
    UpdateProgressBar();
}

void BoostProgressBar::OnTriggerEnter(Ref<Collider2D> other) {
    if (other->Name().find("DooberBombarda") != std::string::npos)
        PublicUpdateProgressBar();
}

void BoostProgressBar::UpdateProgressBar() {
    if (!progressBar)
        return Log::Error("💥 BoostProgressBar.UpdateProgressBar() - ERROR: progressBar is null!");
    const int progress = PlayerAccountData::Instance().GetBombardaBarProgress();
    // In whole numbers 30 of 40 would be 0; as floats it is 0.75. A surplus such as 50 of 40 is
    // clamped to 1.
    const float fill = Clamp01(static_cast<float>(progress) / static_cast<float>(ActivationValue()));
    // The account changes all the time during a payout; starting afresh on each change, the bar would never arrive.
    if (std::exchange(targetFill, fill) == fill && filling)
        return;
    filling.Kill();
    filling = Tweens::Fill(progressBar, fill, fadeDuration).OnComplete(this, [this] {
        if (targetFill >= 1)
            StartRoutine(ResetWhenFull());
    });
}

Routine BoostProgressBar::ResetWhenFull() {
    co_await NextFrame();
    PlayerAccountData& account = PlayerAccountData::Instance();
    // Checked again after the frame, since the progress may have been spent meanwhile.
    if (account.GetBombardaBarProgress() < ActivationValue())
        co_return;
    // Subtracting keeps the surplus: 50 at a price of 40 leaves 10, drawn next as 0.25.
    account.SetBombardaBarProgress(account.GetBombardaBarProgress() - ActivationValue());
    UpdateProgressBar();
    GameManagerVavuzZevod3::Instance()->IncreaseMinigameQueueCount();
    PopupSystemsManager::Instance()->QueueBombardaPopup(PopupSystemsManager::SpecialEvent::BombsCombo);
}
