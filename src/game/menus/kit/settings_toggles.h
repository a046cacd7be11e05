#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Image;
}

namespace Velvorn::Core {

ENUM(SettingType, Sound, Music, Haptics);

struct ImageSpriteStates {
    FIELDS(targetImage, enabledSprite, disabledSprite)

    bool IsValid() const { return targetImage && enabledSprite && disabledSprite; }
    void UpdateSprite(bool isEnabled) const;

    Ref<Image> targetImage;
    Ref<Sprite> enabledSprite, disabledSprite;
};

/// A button that switches the sound, the music or the vibration, and shows how it stands.
class GameboardLevelsSettingsToggleButton : public Component {
    FIELDS(settingType, primaryImageStates, secondaryImageStates)

public:
    void ToggleSetting();
    bool GetCurrentSettingValue() const;
    /// For sound and music it only stores the switch.
    void SetSettingValue(bool enabled);
    SettingType GetSettingType() const { return settingType; }
    void SetSettingType(SettingType type);
    void UpdateVisualState();

    void Awake() override;
    void OnEnable() override { UpdateVisualState(); }
    void Start() override { UpdateVisualState(); }

    SettingType settingType = SettingType::Sound;
    ImageSpriteStates primaryImageStates; ///< Its target is by default the image on this object.
    ImageSpriteStates secondaryImageStates;
};

/// Shows one of two sprites in the image on its object.
class SpriteSwapper : public Component {
    FIELDS(enabledSprite, disabledSprite, checkForMusic, checkForSound, checkForHaptics)

public:
    void SetMusicSprite();
    void SetSoundSprite();
    void SetHapticsSprite();
    void SwapSprite();
    void ShowEnabled(bool spriteEnabled);

    void Awake() override;

    Ref<Sprite> enabledSprite, disabledSprite;
    // Which setting it shows when it wakes.
    bool checkForMusic = false;
    bool checkForSound = false;
    bool checkForHaptics = false;

private:
    Ref<Image> image;
};

} // namespace Velvorn::Core
