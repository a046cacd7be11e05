#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/minigames/attacks/social_attack_target_service.h"
#include "game/sound/core_sound_var.h"

namespace Engine {
class Image;
class Label;
class RectTransform;
class Sprite;
} // namespace Engine

namespace Tarv {
class AdaptorSocialAttackPanel;
class VaultHeistConfig;
} // namespace Tarv

namespace Velvorn::Game::Common {

class GoldBag;

/// The vault heist: slams an opponent's vault shut and open again, lets the player open one of four gold bags, shows
/// the loot, pays it through the win popup and straight into the wallet, takes the opponent's share from them, and
/// closes itself. A shield behind the first bag cuts the loot. The tuning and the heist's state are the game
/// configuration's `VaultHeist`.
class AdaptorVaultHeistMinigame : public Tarv::AdaptorDynamicBase {
public:
    static constexpr const char* LogCategory = "VaultHeist";
    static constexpr const char* RaycastBlockerKey = "AfterBagRevealedRaycastBlocker";

    bool IsInputLocked() const;
    void LockInput();
    void UnlockInput();
    int GetEarned() const;
    bool WasShieldBroken() const;
    int Earned() const { return GetEarned(); }
    void ResetCoinOverrideValue();
    void ResetTutorialSequence();
    /// The callback learns whether a shield was broken.
    void BagRevealed(int value, bool skipShieldCheck, std::function<void(bool)> onShieldStateChanged);
    std::string GetCurrentTargetName() const;
    Ref<Transform> GetCurrentTargetAvatarTransform() const;
    void Adapt(const Tarv::DataPointer&) override {}

    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, leftDoor, rightDoor, doorsParent, miniGameIcon, fakeFriendImage,
                   fakeFriendName1, fakeFriendName2, socialAttackPanel, miniGame, bags, bagClosedEffects, totalEarn,
                   currText, currTextParent, currTextRayObj, additionalTextComponents, shieldNormal, shieldBroken,
                   Shield, InitGameSound, StartGameSound, CoinBagSound, EmptyBagSound, ShieldBagSound, VictorySound,
                   ShieldLossSound, doorSlamSound, doorOpenSound)

    Ref<RectTransform> leftDoor, rightDoor;
    Ref<SceneObject> doorsParent;
    Ref<RectTransform> miniGameIcon;
    Ref<Image> fakeFriendImage;
    Ref<Label> fakeFriendName1, fakeFriendName2;
    Ref<Tarv::AdaptorSocialAttackPanel> socialAttackPanel;
    Ref<SceneObject> miniGame;
    std::vector<Ref<GoldBag>> bags;
    std::vector<Ref<SceneObject>> bagClosedEffects;
    Ref<Label> totalEarn, currText;
    Ref<SceneObject> currTextParent, currTextRayObj;
    std::vector<Ref<Label>> additionalTextComponents;
    Ref<Sprite> shieldNormal, shieldBroken;
    Ref<Image> Shield;
    Tarv::CoreSoundVar InitGameSound, StartGameSound, CoinBagSound, EmptyBagSound, ShieldBagSound, VictorySound,
        ShieldLossSound, doorSlamSound, doorOpenSound;

private:
    void OnEnable() override;
    void OnDisable() override;

    Tarv::VaultHeistConfig* Config() const;
    Task<> SetupSocialAttackButtons();
    Task<> PlayMiniGame();
    Task<> SetupBonusGame();
    Task<> SetupOpponentDisplay();
    void DrawBagValues();
    Task<> PlayIntro();
    Task<> PlayDoorAnimations();
    void PrepareAnimationElements();
    Task<> SlamDoors();
    Task<> AnimateIcon();
    Task<> OpenDoors();
    Task<> WaitForTutorialFlag(std::string flag, std::string name);
    /// Until the flag is set, a tap on a bag that closes the guide's bubble over it opens that bag.
    Task<> PassTapToBag(std::string flag);
    /// "You stole: " and the amount.
    void ShowStolen(int64_t amount);
    void HandleTutorial();
    Task<> HandleBagRevealed(int value, bool skipShieldCheck, std::function<void(bool)> onShieldStateChanged);
    Task<> Reveal(int value, bool skipShieldCheck, std::function<void(bool)> onShieldStateChanged);
    bool ShieldRule(int tutorialStep) const;
    Task<> ShieldPath(int value, int tutorialStep, std::function<void(bool)> onShieldStateChanged);
    Task<> FirstPickPath(int value, std::function<void(bool)> onShieldStateChanged);
    Task<> LaterPickPath(int value);
    void ShowEmptyResult();
    void ShowCoinResult(int value);
    void SetResultTexts(const std::string& text);
    Task<> EndSequence();
    Task<> PlayOutro();
    Task<> ExitWithoutConfiguration();
    void OnAttackTargetSelected(std::shared_ptr<Tarv::SocialAttackTargetData> target);
    Task<> UpdateTarget(std::shared_ptr<Tarv::SocialAttackTargetData> target);
    void RefreshBags();
    void Trigger(const Ref<SceneObject>& object, const char* trigger) const;
    /// The loot is known: from here on the account holds what the heist pays, and a game that ends before it has
    /// paid pays it at its next start, and reports its attack on the opponent, whose shield it broke or not. Once a
    /// heist only.
    void KeepOutcome(int64_t earned, bool shieldBroken) const;

    bool _isPlaying = false;
    bool outroStarted = false;
    /// The bags hold their values and take taps: the doors open on them only then.
    bool bagsDealt = false;
    /// Names this heist in the credit of its coins: the heists opened in this run are counted.
    int heistId = 0;
    static inline int heistsOpened = 0;
    int _attempts = 3;
    /// The bet of the match that opened the heist, which multiplies its win popup.
    int bet = 1;
    /// The guide's heist step that the bag opened sets, or -1.
    int nextTutorialStep = -1;
    Vector2 leftDoorHome{}, rightDoorHome{};
    std::shared_ptr<Tarv::VaultHeistConfig> _config;
};

} // namespace Velvorn::Game::Common
