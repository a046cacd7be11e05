/*
 * Declares the pieces of a scrolling level road: an adaptor that fills one level's view, a list
 * component that scrolls to a level and runs its reveal, and the sounds those moments use. The
 * list keeps its running state (tweens, flags, XP values, captured layout) in private members, so
 * the steps of a sequence share it through the component. Reveal steps receive the level's scene
 * object as an argument instead. Engine types are forward declared because members hold them
 * through Ref.
 */
#pragma once

#include "engine/tween/tween.h"
#include "game/binding/adaptor_dynamic_base.h"
#include "game/sound/core_sound_var.h"

namespace Engine {
class Animator;
class Button;
class Image;
class Label;
class ParticleSystem;
class RectTransform;
class ScrollView;
} // namespace Engine

class UIFadeAndScale;

namespace Tarv {
class AdaptorList;
class ButtonScript;
} // namespace Tarv

namespace Velvorn::Game::UI {

/// One of the road's sounds.
struct SoundEvent {
    // `cachedSoundPlayer` is left out of this list on purpose of scope: it is per-instance runtime
    // state that starts false, while `sound` is the listed value.
    FIELDS(sound)

    void Initialize();
    void Play();

    Tarv::CoreSoundVar sound;
    bool cachedSoundPlayer = false;
};

// Every moment owns a separate SoundEvent, and so a separate `cachedSoundPlayer` flag. A new
// moment has to be named both in FIELDS and in the declaration below to be handled like the
// others.
struct SoundEvents {
    FIELDS(progressBarComplete, cardRevealStart, cardRevealComplete, collectButtonShow, collectButtonClick,
           cardReturnStart, cardReturnComplete, prefabReturnComplete, doorsClose)

    void Initialize();

    SoundEvent progressBarComplete, cardRevealStart, cardRevealComplete, collectButtonShow, collectButtonClick,
        cardReturnStart, cardReturnComplete, prefabReturnComplete, doorsClose;
};

} // namespace Velvorn::Game::UI

namespace Tarv::BQY {

/// One level on the road: its number, requirement, total XP, what it unlocks, and a lock until it is reached.
class AdaptorPlayerLevelWrapper : public AdaptorDynamicBase {
    FIELDS(UpNextAnimator, UpNext, UIFadeAndScale, particleImages, ImageBlackBackground, unlockableNameTagText,
           descriptionText, unlockableNameTagTextDescriptionReveal, levelText, levelRequirementText, unlockableIcons,
           totalXpText, lockedView, prefabContainer, onCardUnlockedEffects)

public:
    void Adapt(const DataPointer& element) override;
    void PauseParticles();
    void TriggerFadeOut();
    Routine ScaleParticleToZero(Ref<Transform> target);

    Ref<Animator> UpNextAnimator;
    Ref<SceneObject> UpNext;
    // The leading `::` names the global class. The member has the same name as its type, so an
    // unqualified use would change meaning within this class, which the language does not allow.
    Ref<::UIFadeAndScale> UIFadeAndScale;
    std::vector<Ref<ParticleSystem>> particleImages;
    Ref<SceneObject> ImageBlackBackground;
    Ref<Label> unlockableNameTagText;
    Ref<Label> descriptionText;
    Ref<Label> unlockableNameTagTextDescriptionReveal;
    Ref<Label> levelText;
    Ref<Label> levelRequirementText;
    std::vector<Ref<Image>> unlockableIcons;
    Ref<Label> totalXpText;
    Ref<SceneObject> lockedView;
    Ref<SceneObject> prefabContainer;
    std::vector<Ref<SceneObject>> onCardUnlockedEffects;
};

/// The player-levels road: a list of levels, a bar up to the last acknowledged one and an XP counter. A newly reached
/// level scrolls in, is revealed and collected, and the doors close.
class AdaptorListPlayerLevelSource : public Component {
    // Names the public settings and references only. The private members further down are absent,
    // so runtime state such as `isScrolling` or `currentXp` starts from its initialiser.
    FIELDS(scrollRect, reverseOrder, skipFirstX, ensureMinimumEntries, minimumEntryCount, progressImage,
           progressFollower, collectButtons, collectButtonScript, textExperience, canvasCenterTransform,
           punchScaleMultiplier, punchScaleDuration, punchScaleVibrato, punchScaleElasticity,
           punchScaleMultiplierAfterLockIsRemoved, positionBuffer, dynamicProgressBarSizing, soundEvents)

public:
    static constexpr const char* SAVED_INDEX_KEY = "SavedLevelScrollIndex";

    void ScrollToIndex(int index, bool shouldDelay, std::string reason, float duration);
    void BlinkGameObject(Ref<SceneObject> go, int times, float interval);
    void ActivateNextTargetUpNext();
    void CloseDoors();

    int GetLastValidIndex() const;
    float CalculateNormalizedFillAmount(int index, bool useModifier) const;
    // Static, so the result cannot depend on `reverseOrder`, `skipFirstX` or the filler count.
    // Pass a zero-based level index, where the first level is 0, not a position in the backfilled
    // list.
    static int CalculateXpForLevel(int zeroBasedIndex);
    int ConvertToActualIndex(int logicalIndex) const;
    void UpdateExperienceText(int xp);
    void AdjustProgressBarContainerSize();
    /// Filler levels copied from the first, put before it, until there are `minimumCount`.
    std::vector<std::shared_ptr<IDynamicData>> BackfillEntries(std::vector<std::shared_ptr<IDynamicData>> entries,
                                                               int minimumCount);
    Routine InitialScrollSetup(int savedIndex, int targetIndex);

    bool IsScrolling() const { return isScrolling; }
    int CurrentXp() const { return currentXp; }

    Ref<ScrollView> scrollRect;
    bool reverseOrder = false;
    int skipFirstX = 0;
    bool ensureMinimumEntries = false;
    // Fillers go in front, so they shift positions: with 7 levels and a minimum of 10, three
    // copies come first and the first real level moves from position 0 to 3.
    int minimumEntryCount = 10;
    Ref<Image> progressImage;
    Ref<RectTransform> progressFollower;
    std::vector<Ref<Button>> collectButtons;
    Ref<ButtonScript> collectButtonScript;
    Ref<Label> textExperience;
    Ref<RectTransform> canvasCenterTransform;
    float punchScaleMultiplier = 1.1f;
    float punchScaleDuration = 0.3f;
    int punchScaleVibrato = 1;
    float punchScaleElasticity = 0.5f;
    float punchScaleMultiplierAfterLockIsRemoved = 1.1f;
    float positionBuffer = 0.3f;
    bool dynamicProgressBarSizing = true;
    Velvorn::Game::UI::SoundEvents soundEvents;

private:
    // These three overrides are private, so they cannot be called through this type, yet virtual
    // calls made through the base class still reach them.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void BuildList();
    Ref<SceneObject> ElementAt(int index) const;
    void SetFill(float fill);
    void MoveFollower();
    void RunScrollAnimation(int index, float startPosition, float targetPosition, float duration);
    // Takes an index, while the steps declared after it take the level's scene object. No member
    // stores that object, so each step has to hand it on to the next.
    void OnScrollComplete(int index);
    void OnLockRemoved(Ref<SceneObject> element);
    void OnCardRevealed(Ref<SceneObject> element);
    void ShowCollectButtons(Ref<SceneObject> element);
    void OnCollect(Ref<SceneObject> element);
    void OnCardReturned(Ref<SceneObject> element);
    Routine Reactivate(Ref<SceneObject> element);
    Routine ReactivateAfter(Ref<SceneObject> element, float seconds);

    Ref<AdaptorList> adaptorList;
    bool cardReturning = false;
    bool useProgressFillModifier = false;
    bool isScrolling = false;
    // Scroll, delay and counter have separate handles, so one can be replaced without losing hold
    // of the others.
    Tween activeScrollTween;
    Tween activeDelayTween;
    Tween counterTween;
    std::string lastScrollReason;
    bool didInitialSnap = false;
    int currentXp = 0;
    int targetXp = 0;
    bool isForcedPlayerLevelSequence = false;
    int backfilledEntriesCount = 0;
    float originalProgressBarHeight = 0;
    float originalProgressBarYPosition = 0;
    // Zero is a possible height or position, so the two values above cannot show by themselves
    // whether they were captured; this flag does.
    bool originalValuesCaptured = false;
    Vector3 cardOriginalPosition{0};
    Vector3 cardOriginalScale{1};
};

} // namespace Tarv::BQY
