#pragma once

#include "engine/base/event.h"

#include <string>

/// Where the sound goes. Until a device is opened or a recording begun, nothing is loaded or mixed.
namespace Engine::Audio {

struct PlayedSound {
    std::string cue; ///< The game's name for the sound; the clip's name if it has none.
    std::string clip;
};

/// Sends the mix to the default device. Without one it logs why, and the game plays on in silence.
bool OpenDevice();
void CloseDevice();

/// Whether a device or a recording takes the mix. Without either nothing is mixed, and what plays is heard by nobody.
bool IsHeard();

/// Keeps the mix from now on, at the pace of the clock.
void StartRecording();
/// Writes what was kept as a WAV file and ends the recording. Throws if there is none, or on failure.
void SaveRecording(const std::string& path);

/// Raised whenever a source that is not muted starts a clip.
Event<const PlayedSound&>& OnPlayed();

} // namespace Engine::Audio
