#pragma once

#include "engine/base/curves.h"
#include "game/binding/adaptor_dynamic_base.h"
#include "game/slots/bonus/bonus_reel_parts.h"
#include "game/sound/core_sound_var.h"
#include "services/device/haptics.h"

namespace YourGame::GameplayFeatures {

/// The bonus reel: the player pulls a drum of prizes down, and gets the bonus round that it stops on. It plays once,
/// so its menu state makes a new one each time.
class PopupBonusReelAdaptor : public Tarv::AdaptorDynamicBase {
public:
    static constexpr const char* FIRST_TRIPLE_FLIP_REWARD_KEY = "FIRST_TRIPLE_FLIP_BONUS_REEL_GRANTED";

    /// Starts the bonus round and closes the popup.
    void GrantBonusReward(BonusRewardType type);
    void Adapt(const Tarv::DataPointer&) override {}

    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, bonusReelItems, dragSensitivity, minSpinTime, maxSpinTime, minSpinVelocity,
                   maxSpinVelocity, spinEasingCurve, fullRotations, rewardGrantDelay, reelItemPassHaptic, drum,
                   cylinderPoint, bonusReelPanel, bonusIcon, blackScreen, inverseBlackScreen, spinButton, hint, lights,
                   StartVocal, menuSwooshSound, introSound, reelItemPassSound, landingSound, SureWinVocal, onLanded)

    std::vector<BonusReelItem> bonusReelItems;
    /// Degrees of tilt for each pixel that the drum is pushed up.
    float dragSensitivity = 0.3f;
    float minSpinTime = 1.5f, maxSpinTime = 2;
    float minSpinVelocity = 400, maxSpinVelocity = 800;
    KeyCurve spinEasingCurve = KeyCurve::EaseInOut(0, 0, 1, 1);
    int fullRotations = 2;
    /// Real seconds.
    float rewardGrantDelay = 1;
    Services::HapticPreset reelItemPassHaptic = Services::HapticPreset::SoftImpact;

    Ref<BonusReelDrum> drum;
    /// The whole machine: cabinet, drum and pointers.
    Ref<RectTransform> cylinderPoint;
    Ref<SceneObject> bonusReelPanel;
    Ref<Transform> bonusIcon;
    /// A growing disc, and a growing hole.
    Ref<RectTransform> blackScreen, inverseBlackScreen;
    Ref<SceneObject> spinButton;
    Ref<SwipeHint> hint;
    Ref<BlinkingLights> lights;
    Tarv::CoreSoundVar StartVocal, menuSwooshSound, introSound, reelItemPassSound, landingSound, SureWinVocal;
    Event<> onLanded;

private:
    void OnEnable() override;
    void Start() override;

    Routine PlayBonusReel();
    Routine ShowBadge();
    Routine RumbleUnderBadge();
    Routine Wipe(Ref<RectTransform> mask);
    float CanvasHeight() const;
    Routine WaitForPull();
    float DrawSpinDuration() const;
    int ChooseItem() const;
    bool ShouldGrantFirstTripleFlipReward() const;
    /// -1 when there is none.
    int GetTripleFlipRewardIndex() const;
    Routine Spin(int itemIndex, float duration);
    void CheckForRotationSegmentFeedback();
    void GrantSureWin();

    float lastFeedbackAngle = 0;
};

} // namespace YourGame::GameplayFeatures
