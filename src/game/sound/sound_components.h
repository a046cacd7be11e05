#pragma once

#include "engine/scene/component.h"
#include "game/core/prelude.h"
#include "game/sound/core_sound_var.h"

namespace Engine {
class Slider;
}

namespace Tarv {

/// Plays a sound when it is enabled, and another when it is disabled on an object that stays active.
class SoundAutoPlay : public Component {
    FIELDS(enableSound, disableSound)

public:
    void OnEnable() override;
    void OnDisable() override;

    CoreSoundVar enableSound;
    CoreSoundVar disableSound;

private:
    /// What is made and hidden again at once, as pools and scenes do, must stay silent.
    static constexpr float enableDelay = 0.05f;

    Routine PlayInitialSound();

    RoutineHandle enableSoundCoroutine;
    bool hasPlayedInitialSound = false;
};

/// Answers the press of any control that is not `silent` with a click.
class ControlPressFeedback : public Component {
    FIELDS(sound)

public:
    void OnEnable() override;
    void OnDisable() override;

    std::string sound = "Button";

private:
    void OnPressed();
};

/// Asks for a music id when its scene starts.
class CoreMusicPlayOnStart : public Component {
    FIELDS(musicTrackReference)

public:
    void Start() override;

    CoreMusicVar musicTrackReference;
};

/// Ties two sliders to the sound and music volumes, both ways.
class VolumeSliderManager : public Component {
    FIELDS(soundVolumeSlider, musicVolumeSlider)

public:
    void Start() override;

    Ref<Slider> soundVolumeSlider;
    Ref<Slider> musicVolumeSlider;

private:
    void OnSoundVolumeChanged(float volume);
    void OnMusicVolumeChanged(float volume);
    void UpdateSoundSlider(float volume);
    void UpdateMusicSlider(float volume);
};

} // namespace Tarv
