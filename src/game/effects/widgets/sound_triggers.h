#pragma once

#include "game/core/prelude.h"

/// Lets an event play a sound of the interface.
class CoreSoundPlayerUI : public Component {
public:
    void InvokePlaySoundUI();

    std::string _string; ///< The sound's id.
    FIELDS(_string)
};

/// Plays a sound at half volume at every enabling.
class PlayCoreSoundOneOff : public Component {
public:
    void OnEnable() override;

    std::string _stringCoreSound;
    FIELDS(_stringCoreSound)
};

/// Has its object's audio source play by itself only while sound is switched on.
class PlaySoundBasedOnMuteSetting : public Component {
public:
    /// Before the source is enabled.
    static constexpr int ExecutionOrder = -1;

    void OnEnable() override;
};
