#pragma once

#include "game/binding/adaptor_dynamic_base.h"
#include "game/minigames/attacks/social_attack_target_service.h"
#include "game/minigames/kept_minigame.h"
#include "game/sound/core_sound_var.h"

namespace Engine {
class Button;
class Canvas;
class CanvasGroup;
class Image;
class Label;
class RectTransform;
class Sequence;
} // namespace Engine

namespace Tarv {
class AdaptorSocialAttackPanel;
}

namespace Velvorn::Game::Common {

/// The raid, "Casino Cash-Out": a cash icon carries the player to an opponent, whose bankroll hides behind three
/// choices. Each of three picks takes a share of it; the end screen multiplies the total by the bet, and its OK pays
/// it into the wallet, takes the opponent's share from them, and closes the panel.
class AdaptorRaidMinigame : public Tarv::AdaptorDynamicBase {
public:
    static constexpr const char* LogCategory = "RaidMinigame";
    NESTED_ENUM(RewardTextTiming, OnStartMoving = 0, BeforeWhiteFlash = 1, OnComplete = 2);

    void Adapt(const Tarv::DataPointer&) override {}

    Task<> SetupSocialAttackButtons();
    Task<> SelectInitialTargetAndStartGame();
    Task<> PlayMiniGame();
    void SetupGame();
    int64_t CalculateTargetBankrollAmount() const;
    Task<> OnChoiceSelected(int choiceIndex);
    void HandleRaidMinigameTutorial();
    Task<> OnRaidMinigameCompleted();
    Task<> ExecuteSocialAttackIfApplicable(std::optional<int64_t> ticket);
    std::string GetCurrentTargetName() const;
    Task<> HandleSocialAttackTargetSelected(std::shared_ptr<Tarv::SocialAttackTargetData> targetData);
    Task<> UpdateTargetFromSocialAttack(std::shared_ptr<Tarv::SocialAttackTargetData> targetData);
    Task<> SetupTargetDisplayAsync();
    Task<> LoadTargetAvatarAsync(std::shared_ptr<Tarv::SocialAttackTargetData> targetData);
    Task<> LoadTargetAvatarFromSocialData(std::shared_ptr<Tarv::SocialAttackTargetData> targetData);
    void CleanupSocialAttackButtons();

    // The sequences the rules wait for.
    Task<> PrepareAnimationElements();
    /// What the preparation hides, and the emblem shrunk to nothing before the intro pops it up.
    void HideAnimationElements();
    Task<> Intro();
    Task<> PlayChoiceRewardAnimation(int choiceIndex, int rewardValue);
    Task<> EndGame();
    Task<> AddBetMultiplier();
    Task<> AnimateBottomPanelExit(Vector2 originalPos, Vector2 offScreenPos);
    void SetupDooberStartPositionAtCenter();
    void ComputeDooberPathEndPoint();
    void SetupDooberPathFromOpponentAvatar();
    Ref<Transform> GetSocialAttackPanelAvatarTransform() const;
    Task<> Delay(float delay);
    void InsertHaptics(const Engine::Sequence& sequence, float atPosition, int hapticType);
    Task<> AnimateTextCharacterByCharacter(Ref<Label> text, float duration);

    /// The chance of winning the last reward left, shared by every raid.
    static float _successChance;

    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, choices, chances, choiceGoldValue, choiceBetMultiplier, betMultiplierBadge,
                   betMultiplierText, betBadge, betText, youStoleGold, victoryText, bottomPanel, ok, socialAttackPanel,
                   rewardTextTiming, canvas, raidIcon, topPanel, youStoleInfo, youStoleWhiteFlash, doober,
                   dooberPathStart, dooberPathEnd, dooberWhiteOverlay, dooberAvatar, dooberCanvasGroup, blackScreen,
                   inverseBlackScreen, miniGame, chanceVisuals, choicesGlowGameObjects, choiceSprites, choicesEffects,
                   rewardText, confetti, introSound, choiceSelectSound, rewardSound, emptyRewardSound, victorySound,
                   avatarReachedSound, choiceAppearSound, okButtonClickSound, menuSwooshSound, rewardCollectSound,
                   rewardTextScaleUpDuration, rewardTextPauseDuration, rewardTextMoveDuration,
                   rewardTextScaleDownDuration, whiteFlashFadeInDuration, whiteFlashFadeOutDuration,
                   goldCountAnimationDuration, chanceScaleDownDuration, topPanelMoveOutDuration,
                   bottomPanelMoveInDuration, bottomPanelMoveOutDuration, panelPauseDuration)

    // What the rules use.
    std::vector<Ref<RectTransform>> choices, chances;
    std::vector<Ref<Label>> choiceGoldValue, choiceBetMultiplier;
    Ref<SceneObject> betMultiplierBadge;
    Ref<Label> betMultiplierText;
    Ref<SceneObject> betBadge;
    Ref<Label> betText, youStoleGold, victoryText;
    Ref<RectTransform> bottomPanel;
    Ref<Button> ok;
    Ref<Tarv::AdaptorSocialAttackPanel> socialAttackPanel;
    RewardTextTiming rewardTextTiming = RewardTextTiming::OnComplete;

    // What the sequences use.
    Ref<Canvas> canvas;
    Ref<RectTransform> raidIcon, topPanel, youStoleInfo;
    Ref<CanvasGroup> youStoleWhiteFlash;
    Ref<SceneObject> doober, dooberPathStart, dooberPathEnd, dooberWhiteOverlay;
    Ref<Image> dooberAvatar;
    Ref<CanvasGroup> dooberCanvasGroup;
    Ref<RectTransform> blackScreen, inverseBlackScreen, miniGame;
    Ref<SceneObject> chanceVisuals;
    std::vector<Ref<SceneObject>> choicesGlowGameObjects;
    std::vector<Ref<Image>> choiceSprites;
    std::vector<Ref<SceneObject>> choicesEffects;
    Ref<SceneObject> rewardText, confetti;
    Tarv::CoreSoundVar introSound, choiceSelectSound, rewardSound, emptyRewardSound, victorySound, avatarReachedSound,
        choiceAppearSound, okButtonClickSound, menuSwooshSound, rewardCollectSound;
    float rewardTextScaleUpDuration = 0.5f, rewardTextPauseDuration = 0.25f, rewardTextMoveDuration = 0.5f,
          rewardTextScaleDownDuration = 0.125f, whiteFlashFadeInDuration = 0.25f, whiteFlashFadeOutDuration = 0.125f,
          goldCountAnimationDuration = 0.25f, chanceScaleDownDuration = 0.25f, topPanelMoveOutDuration = 0.5f,
          bottomPanelMoveInDuration = 0.5f, bottomPanelMoveOutDuration = 0.5f, panelPauseDuration = 0.5f;

    bool _isPlaying = false;
    std::vector<int> _availableRewards;
    int64_t _totalGoldStolen = 0;
    /// Names this raid in the credit of its coins: the raids set up in this run are counted.
    int raidId = 0;
    static inline int raidsSetUp = 0;
    int _chancesRemaining = 3;
    bool _canSelectChoice = false;
    int64_t _baseValue = 0;
    int _activeAnimations = 0;

private:
    void OnEnable() override;
    void OnDisable() override;
    std::string ResultLine(int64_t total) const;
    void AllowPicks() { _canSelectChoice = true; }

    /// The picks so far are kept with the match that opened the raid, for a game that ends before its OK.
    void KeepPick(int reward);

    int64_t shownTotal = 0;
    int lastBetMultiplier = 1;
    /// The bet of the match that opened the raid.
    int bet = 1;
    /// The raid as the last game left it, once it had picks made: it goes on from there.
    std::optional<KeptMinigame> resumed;
};

} // namespace Velvorn::Game::Common
