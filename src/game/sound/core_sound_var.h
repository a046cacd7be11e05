#pragma once

#include "engine/data/fields.h"

#include <string>

namespace Tarv {

/// A sound that content gives to a component. Without an id it plays nothing.
struct CoreSoundVar {
    FIELDS(soundEffectID, soundDelay, NoMax)

    void Play(bool ignoreMax = false) const;

    std::string soundEffectID;
    float soundDelay = 0; ///< Real seconds. A delayed sound always keeps to the limit of copies.
    bool NoMax = false;   ///< Plays however many copies are sounding.
};

struct CoreMusicVar {
    FIELDS(musicTrackID)

    std::string musicTrackID;
};

} // namespace Tarv
