/*
 * Declares the components behind the XP bar, the level-up panel, its animation and the moves bar,
 * along with an asset that describes a single level. Each FIELDS list names public members only,
 * while handles, caches and counters stay out of it as run-time state. The components hold the
 * scene objects they drive through Ref members and take their cues from engine callbacks such as
 * Start, OnEnable and Update, or from public calls. The asset stands apart from them: its unlock
 * keys have normalised copies, made when it is loaded.
 */
#pragma once

#include "game/account/awards.h"
#include "game/core/prelude.h"

namespace Engine {
// Forward declarations are enough while this header only names these types inside Ref; code that
// uses their members has to include the real headers.
class Button;
class Image;
class Label;
class RectTransform;
class ScrollView;
} // namespace Engine

namespace Tarv {
class DynamicButtonScript;
}

namespace Tarv::BQY {

/// The XP bar: the level's XP against its requirement, and the lifetime XP. A tap opens the player-levels panel.
class PlayerLevelBarAdaptor : public Component {
    FIELDS(levelRatioText, levelNumberText, fillImage, levelBarButton, showOnlyCurrentXP)

public:
    void updateBar();
    void OnLevelChanged(int level, int xp, int culm);
    void OnDoorsOpened();
    void ScreenClosed();
    void OnLevelBarButtonClicked();

    Ref<Label> levelRatioText;
    Ref<Label> levelNumberText; ///< The lifetime XP, not the level.
    Ref<Image> fillImage;
    Ref<DynamicButtonScript> levelBarButton;
    bool showOnlyCurrentXP = false;

private:
    void Start() override;
    void OnEnable() override;
    // Only raises the flag, so any teardown work that must not run during shutdown has to test
    // isQuitting itself.
    void OnQuit() override { isQuitting = true; }
    void OnDestroy() override;

    bool isOpen = false;
    bool isQuitting = false;
    int doorsOpenCount = 0;
    bool listening = false;
};

/// The level-up panel's breathing light and XP icon.
class LevelUpPanelAnimator : public Component {
    FIELDS(lightObject, xpIcon, lightPulseDuration, lightPulseScaleMin, lightPulseScaleMax, lightPulseAlphaMin,
           lightPulseAlphaMax, xpIconScaleDuration, xpIconScaleMin, xpIconScaleMax, autoStartAnimations, loopAnimations)

public:
    void StartAnimations();
    void StopAllAnimations();
    void SetLightObject(Ref<SceneObject> light);
    void SetXPIcon(Ref<SceneObject> icon);
    void SetAnimationSettings(float lightDuration, float xpIconDuration, bool loop);
    Routine AnimateLightPulse();
    Routine AnimateXPIconScale();

    Ref<SceneObject> lightObject;
    Ref<SceneObject> xpIcon;
    float lightPulseDuration = 1;
    // The default limits lie a fifth either side of full size, and the alpha limits below end at
    // fully opaque.
    float lightPulseScaleMin = 0.8f;
    float lightPulseScaleMax = 1.2f;
    float lightPulseAlphaMin = 0.3f;
    float lightPulseAlphaMax = 1;
    float xpIconScaleDuration = 2;
    // A default swing of 5 percent either side of full size, a quarter of the light's 20 percent.
    float xpIconScaleMin = 0.95f;
    float xpIconScaleMax = 1.05f;
    bool autoStartAnimations = true;
    bool loopAnimations = true;

private:
    void Awake() override;
    void Start() override;
    // The two routines work on objects held by this component, so they are stopped before it goes
    // away.
    void OnDestroy() override { StopAllAnimations(); }

    RoutineHandle lightPulseRoutine;
    RoutineHandle xpIconRoutine;
    Ref<Image> lightImage;
    Ref<RectTransform> lightRect;
    Ref<RectTransform> xpIconRect;
};

/// A plain panel with a scrolling list of its content's children.
class PlayerLevelUpView : public Component {
    FIELDS(Container, ScrollRect, Content, CloseButton, ScrollDuration, UnlockAnimationDelay)

public:
    void Show();
    void Hide();
    void PopulateContentList();
    /// Nothing happens, and nothing is called, for an index past the list.
    void ScrollToIndex(int index, std::function<void()> onComplete = nullptr);
    void UpdateMapViewState() {}

    Ref<SceneObject> Container;
    Ref<ScrollView> ScrollRect;
    Ref<SceneObject> Content;
    Ref<Button> CloseButton;
    float ScrollDuration = 0.5f;
    float UnlockAnimationDelay = 1;

private:
    void Awake() override;

    std::vector<Ref<SceneObject>> _contentObjects;
};

/// A charged currency against its charger's maximum: "1,234/50".
class PlayerMovesBarAdaptor : public Component {
    FIELDS(movesRatioText, additionalMovesRatioTexts, fillImage, selectedCurrency)

public:
    static constexpr float CHARGER_CHECK_INTERVAL = 1.0f;

    int64_t MaxMoves() const { return _maxMovesValue; }
    void SetMaxMoves(int64_t value);
    /// Whether the maximum changed.
    bool UpdateMaxMovesFromChargers();
    void UpdateMovesDisplay(int64_t moves);

    Ref<Label> movesRatioText;
    std::vector<Ref<Label>> additionalMovesRatioTexts;
    Ref<Image> fillImage;
    std::string selectedCurrency = "Moves";

private:
    void OnEnable() override;
    void Update() override;

    int64_t _previousMoves = 0;
    // A member rather than a local, so the string's capacity can be reused from one display update
    // to the next.
    std::string _movesTextBuilder;
    // The text form of _maxMovesValue; both start at zero and have to change together, or the
    // label shows an outdated maximum.
    std::string _cachedMaxMovesString = "0";
    int64_t _maxMovesValue = 0;
    float _lastChargerCheckTime = 0;
};

/// One player level described on its own.
class PlayerLevelAsset : public Asset {
public:
    // Held by value in the asset, so every level has an entry even where nothing was filled in:
    // empty strings, priority 0 and no popup.
    struct TutorialEntry {
        FIELDS(textKey, priority, showPopup, titleText, description, save)

        std::string textKey;
        int priority = 0;
        bool showPopup = false;
        std::string titleText;
        std::string description;
        std::string save; ///< The account flag that records it.
    };

    FIELDS(playerLevel, levelReq, movesToGrand, tileUpgrade1, tileUpgrade2, tileUpgrade3, tileUpgrade4, levelUpAwards,
           unlocksAtThisLevel, SecondaryUnlocksAtThisLevel, triggersAtThisLevel, unlocks, saveIdentifier, DoOnceShowIAP,
           tutorial)

    void SetSaveState();
    bool CheckUnlock(const std::string& unlockKey, const std::string& normalizedKey, std::string* logBuilder);
    /// Makes the normalised keys.
    void OnLoaded() override;

    // Levels count from 1 in the level road, so the default 0 matches no level there.
    int playerLevel = 0;
    int levelReq = 0;
    int movesToGrand = 0;
    bool tileUpgrade1 = false;
    bool tileUpgrade2 = false;
    bool tileUpgrade3 = false;
    bool tileUpgrade4 = false;
    AwardSet levelUpAwards;
    std::string unlocksAtThisLevel;
    std::vector<std::string> SecondaryUnlocksAtThisLevel;
    std::vector<std::string> triggersAtThisLevel;
    std::vector<std::string> unlocks;
    // The optional tells keys that have not been normalised yet (no value) from a list that is
    // really empty. These three are derived from the fields above and absent from FIELDS, so a
    // change to a source key leaves them outdated until they are made again.
    std::optional<std::vector<std::string>> normalizedUnlocks;
    std::optional<std::string> normalizedUnlocksAtThisLevel;
    std::optional<std::vector<std::string>> normalizedSecondaryUnlocks;
    std::string saveIdentifier;
    std::vector<std::string> DoOnceShowIAP;
    TutorialEntry tutorial;
};

} // namespace Tarv::BQY
