/*
 * Keeps toggle buttons and sprites in step with the sound, music and haptics switches. Reading
 * goes through IsOn, which asks HapticManager about haptics and the stored preferences about the
 * other two, while toggling goes through the sound player or HapticManager. The button repaints
 * itself after its own changes; SpriteSwapper reads a setting when it wakes or when one of its
 * setting methods is called.
 */
#include "game/menus/kit/settings_toggles.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/menus/kit/kit_preferences.h"
#include "game/sound/core_sound_player.h"
#include "game/sound/haptic_manager.h"
#include "services/device/storage.h"

namespace Velvorn::Core {

REGISTER_COMPONENT(GameboardLevelsSettingsToggleButton);
REGISTER_COMPONENT(SpriteSwapper);
REGISTER_CALLABLE(SpriteSwapper, SwapSprite);
REGISTER_CALLABLE(SpriteSwapper, SetMusicSprite);
REGISTER_CALLABLE(SpriteSwapper, SetSoundSprite);
REGISTER_CALLABLE(SpriteSwapper, SetHapticsSprite);

using Tarv::HapticManager;

namespace {

// Anything but Sound maps to the music key, so haptics must be handled before this is called, as
// IsOn and SetSettingValue do.
const char* PreferenceOf(SettingType setting) {
    return setting == SettingType::Sound ? KitPreferences::Sound : KitPreferences::Music;
}

/// A switch that was never stored is on, as it is for the sound player.
bool IsOn(SettingType setting) {
    // Without a manager, haptics read as off.
    if (setting == SettingType::Haptics)
        return HapticManager::Instance() && HapticManager::Instance()->HapticsEnabled();
    return Services::Prefs().GetInt(PreferenceOf(setting), 1) == 1;
}

} // namespace

void ImageSpriteStates::UpdateSprite(bool isEnabled) const {
    if (targetImage)
        targetImage->sprite = isEnabled ? enabledSprite : disabledSprite;
}

void GameboardLevelsSettingsToggleButton::Awake() {
    if (!primaryImageStates.targetImage)
        primaryImageStates.targetImage = GetComponent<Image>();
    if (const Ref<Button> button = GetComponent<Button>()) {
        button->onClick.Add(this, [this] {
            // The toggle must come before the repaint, which reads the setting back.
            ToggleSetting();
            UpdateVisualState();
        });
    }
}

void GameboardLevelsSettingsToggleButton::ToggleSetting() {
    if (settingType == SettingType::Sound)
        Tarv::CoreSoundPlayer::Instance()->ToggleSoundMute();
    else if (settingType == SettingType::Music)
        Tarv::CoreSoundPlayer::Instance()->ToggleMusicMute();
    else
        HapticManager::Instance()->ToggleHaptics();
}

bool GameboardLevelsSettingsToggleButton::GetCurrentSettingValue() const {
    return IsOn(settingType);
}

void GameboardLevelsSettingsToggleButton::SetSettingValue(bool enabled) {
    if (settingType == SettingType::Haptics)
        HapticManager::Instance()->SetHapticsEnabled(enabled);
    else
        Services::Prefs().SetInt(PreferenceOf(settingType), enabled);
    UpdateVisualState();
}

void GameboardLevelsSettingsToggleButton::SetSettingType(SettingType type) {
    settingType = type;
    UpdateVisualState();
}

void GameboardLevelsSettingsToggleButton::UpdateVisualState() {
    // The list holds copies, which is enough because UpdateSprite changes the image they refer to.
    // A set that lacks its image or either sprite is skipped, so the secondary one can be left
    // empty.
    for (const ImageSpriteStates& states : {primaryImageStates, secondaryImageStates}) {
        if (states.IsValid())
            states.UpdateSprite(GetCurrentSettingValue());
    }
}

void SpriteSwapper::Awake() {
    image = GetComponent<Image>();
    // With several flags set the last one wins: haptics over sound, and sound over music.
    if (checkForMusic)
        SetMusicSprite();
    if (checkForSound)
        SetSoundSprite();
    if (checkForHaptics)
        SetHapticsSprite();
}

void SpriteSwapper::SetMusicSprite() {
    ShowEnabled(IsOn(SettingType::Music));
}

void SpriteSwapper::SetSoundSprite() {
    ShowEnabled(IsOn(SettingType::Sound));
}

void SpriteSwapper::SetHapticsSprite() {
    ShowEnabled(IsOn(SettingType::Haptics));
}

void SpriteSwapper::SwapSprite() {
    // Flips only the picture and leaves the setting alone. A sprite other than the enabled one
    // counts as off, so the enabled one comes next.
    if (image)
        ShowEnabled(image->sprite != enabledSprite);
}

void SpriteSwapper::ShowEnabled(bool spriteEnabled) {
    if (image)
        image->sprite = spriteEnabled ? enabledSprite : disabledSprite;
}

} // namespace Velvorn::Core
