#pragma once

#include "game/binding/adaptor_dynamic_base.h"

namespace Engine {
class Animator;
class Graphic;
class Image;
class Label;
class ParticleSystem;
} // namespace Engine

class UIFadeAndScale;

namespace Velvorn::Game::UI {

/// One area's card on the area tower: its label and casino, a progress text with a bar read from it, the casino's
/// tower picture, and a locked view while the area is closed. The list decides the lock; the card only shows it.
class AdaptorGameboardLevelWrapper : public Tarv::AdaptorDynamicBase {
public:
    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, UpNextAnimator, UpNext, UIFadeAndScale, particleImages, progressText,
                   progressBar, progressBarContainer, _imageAreaPreview, _lockedImageAreaPreview, ImageBlackBackground,
                   unlockableNameTagText, descriptionText, unlockableNameTagTextDescriptionReveal, levelText,
                   levelRequirementText, unlockableIcons, totalXpText, legacyLockedView, lockedViews, prefabContainer,
                   onCardUnlockedEffects, progressBarScaleOverride)

    Ref<Animator> UpNextAnimator;
    Ref<SceneObject> UpNext;
    Ref<::UIFadeAndScale> UIFadeAndScale;
    std::vector<Ref<ParticleSystem>> particleImages;
    Ref<Label> progressText;
    Ref<Image> progressBar;
    Ref<SceneObject> progressBarContainer;
    bool isProgressBarInitialized = false;
    bool _areaCompletedByProgress = false;
    Ref<Image> _imageAreaPreview;
    Ref<Image> _lockedImageAreaPreview;
    int _areaZeroBasedIndex = -1;
    std::string currentCasinoName;
    Ref<SceneObject> ImageBlackBackground;
    Ref<Label> unlockableNameTagText;
    Ref<Label> descriptionText;
    Ref<Label> unlockableNameTagTextDescriptionReveal;
    Ref<Label> levelText;
    Ref<Label> levelRequirementText;
    std::vector<Ref<Image>> unlockableIcons;
    /// The area's label ("Area 3").
    Ref<Label> totalXpText;
    Ref<SceneObject> legacyLockedView;
    std::vector<Ref<SceneObject>> lockedViews;
    Ref<SceneObject> prefabContainer;
    std::vector<Ref<SceneObject>> onCardUnlockedEffects;
    /// Lock changes leave the bar's holder alone.
    bool progressBarScaleOverride = false;

    /// "Area 2: Dragon Palace" -> "Area 2".
    static std::string ExtractAreaLabel(const std::string& header, int fallbackIndex);
    /// "Area 2: Dragon Palace" -> "Dragon Palace".
    static std::string ExtractPlainAreaName(const std::string& header);
    /// The tower icon of a casino: its name without spaces or apostrophes, and the suffix.
    static std::string TowerIconName(const std::string& casinoName, bool active);

    void Adapt(const Tarv::DataPointer& element) override;
    void SetLockedState(bool isLocked);
    void SetProgressText(const std::string& newText);
    void FadeOutLockedView(float duration);
    /// The first locked view, else the single one.
    Ref<SceneObject> lockedView() const;
    void SetProgressBarFill(float fillAmount);
    void SetProgressBarScale(float scale, bool allowOverride);
    void PauseParticles();
    void TriggerFadeOut();

private:
    void OnEnable() override;
    void UpdateProgressBarFromText(const std::string& text);
    void ShowTowerPictures(bool isLocked);
    std::vector<Ref<Graphic>> LockedGraphics() const;
    void NormalizeLockedGraphicsAlpha(float alpha);
    Routine AnimateProgressBarFill(float fromFill, float toFill, float duration);
    Routine FadeOutLockedViewRoutine(float duration);
    Routine ShrinkParticle(Ref<Transform> target);

    RoutineHandle progressBarAnimationCoroutine;
};

} // namespace Velvorn::Game::UI
