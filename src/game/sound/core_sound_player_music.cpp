/*
 * Plays music as one long routine, held in musicCoroutine, that goes through a list pass after
 * pass. PlayMusic saves the old position and calls PlayMusicInternal, which starts LoopMusicList;
 * control then runs down through PlayPass and PlayBaseMusicList to PlayClipFromReference, which
 * loads a clip and waits for its end. Failure is noticed through successfulClipStarts: a pass that
 * does not raise it leads to the fallback list, and if that starts nothing either, to a delayed
 * retry. The currentlyPlaying fields carry the position between these steps and the saved state.
 */
#include "game/sound/core_sound_player.h"

#include "engine/audio/audio_source.h"
#include "engine/base/time.h"
#include "game/core/random_extensions.h"
#include "game/debug/debug_switches.h"
#include "game/sound/audio_log.h"

namespace Tarv {

void CoreSoundPlayer::PlayMusic(const std::string& musicId) {
    LogAudio("----> PlayMusic ID {0}. Successful clip starts: {1}", musicId, successfulClipStarts);
    if (musicId == currentlyPlayingMusicId) {
        LogAudio("Music ID {0} is already playing. Ignoring the request.", musicId);
        return;
    }
    if (musicRetryCoroutine) {
        LogAudio("Stopping the music retry routine.");
        // A retry left running would later replace the newly chosen music with the old id.
        musicRetryCoroutine.Stop();
    }
    LogAudio("Saving current music state");
    // Must come before PlayMusicInternal, which overwrites the id and clears the clip id that are
    // saved here.
    SaveCurrentMusicState();
    PlayMusicInternal(musicId);
}

void CoreSoundPlayer::SaveCurrentMusicState() {
    // The clip id is empty until the first clip has started, so switching during that load keeps
    // the older saved position. After PlayFallbackMusic the music id is empty, and nothing is
    // saved either.
    if (currentlyPlayingMusicId.empty() || currentlyPlayingClipId.empty()) {
        LogAudio("No currently playing music. Saving null state.");
        return;
    }
    LogAudio("SaveCurrentMusicState {0}", currentlyPlayingMusicId);
    musicPlaybackState.SaveMusicPlaybackState(currentlyPlayingMusicId, currentlyPlayingClipId,
                                              musicAudioSource->PlaybackTime());
}

void CoreSoundPlayer::OnPause(bool paused) {
    if (paused) {
        SaveCurrentMusicState();
        LogAudio("App paused, locking isPlaying for 0.2 seconds.");
    } else {
        LogAudio("App unpaused, locking isPlaying for 0.2 seconds.");
    }
    // Set on pausing and on resuming alike, so ShouldContinuePlaying holds the current clip for a
    // moment after both.
    resumeTime = Time::Real();
}

void CoreSoundPlayer::OnQuit() {
    SaveCurrentMusicState();
}

bool CoreSoundPlayer::UsesCommonPool(const MusicList& list) const {
    return list.useCommonPool && !musicLibrary->commonMusicPool.clips.empty();
}

void CoreSoundPlayer::PlayMusicInternal(const std::string& musicId) {
    try {
        MusicList* list = musicLibrary->GetMusicList(musicId);
        // A list without clips of its own is still playable if it may draw on a common pool that
        // has some.
        const bool isPlayable = list && (!list->clips.empty() || UsesCommonPool(*list));
        LogAudio("Searching for music ID {0}: {1} count {2}", musicId, isPlayable,
                 list ? std::to_string(list->clips.size()) : "");
        if (!isPlayable) {
            LogAudioError("Music ID {0} not found or has no clips. Playing fallback list.", musicId);
            PlayFallbackMusic();
            return;
        }
        // With nothing saved, this gives an empty clip id and time 0, which means a start from the
        // beginning.
        const auto saved =
            musicPlaybackState.GetMusicPlaybackState(musicId).value_or(CoreMusicPlaybackState::Position());
        currentlyPlayingMusicId = musicId;
        currentlyPlayingClipTime = saved.clipTime;
        // Stays empty until StartMusicClip sets it, so the old clip is never saved under the new
        // music id.
        currentlyPlayingClipId.clear();
        RestartRoutine(musicCoroutine, LoopMusicList(list, saved.clipId));
    } catch (const std::exception& error) {
        LogAudioFailure("Exception occurred while trying to play music ID {0}: {1}", musicId, error.what());
        PlayFallbackMusic();
        ReportAudioError(Format("{0}: {1}", SimpleTypeName(typeid(error)), error.what()));
    }
}

void CoreSoundPlayer::PlayFallbackMusic() {
    if (musicLibrary)
        RestartRoutine(musicCoroutine, PlayBaseMusicList(&musicLibrary->fallbackMusicList, Order::Stored));
    // With no current id, a later PlayMusic for the same music is not ignored as already playing.
    currentlyPlayingMusicId.clear();
    currentlyPlayingClipId.clear();
}

Routine CoreSoundPlayer::LoopMusicList(MusicList* musicList, std::string startClipUniqueId) {
    while (true) {
        const int startsBefore = successfulClipStarts;
        // Hands the resume clip to the first pass and leaves an empty string behind, so later
        // passes start from their first clip.
        co_await PlayPass(musicList, std::exchange(startClipUniqueId, ""));
        // If the count was 12 before the pass and is still 12, nothing started and the fallback
        // list gets a turn. Should that raise it to 14, the loop goes on and tries the real list
        // again; if it stays at 12, the loop ends.
        if (successfulClipStarts == startsBefore) {
            LogAudioError("No clips could be played for music ID {0}. Playing fallback list.", musicList->id);
            co_await PlayBaseMusicList(&musicLibrary->fallbackMusicList, Order::Stored);
        }
        LogAudio("Played music list {0}. Successful clip starts: {1} vs {2}", musicList->id, successfulClipStarts,
                 startsBefore);
        if (successfulClipStarts == startsBefore)
            break;
        LogAudio("Music list finished, restarting... Currently playing music ID: {0}", currentlyPlayingMusicId);
    }
    LogAudioError("All music tracks failed to play. Stopping loop. Currently playing music ID: {0}",
                  currentlyPlayingMusicId);
    // The handle is kept so that PlayMusic can cancel the retry.
    musicRetryCoroutine = StartRoutine(RetryPlayMusic(currentlyPlayingMusicId));
}

/// The list's own clips, then the common pool.
Routine CoreSoundPlayer::PlayPass(MusicList* musicList, std::string startClipUniqueId) {
    const Order order = musicList->shuffle ? Order::Shuffled : Order::Stored;
    if (musicList->clips.empty())
        LogAudio("No clips found for music list {0}.", musicList->id);
    else
        co_await PlayBaseMusicList(musicList, order, startClipUniqueId);

    if (UsesCommonPool(*musicList)) {
        LogAudio("Playing common pool for music list {0}. Currently playing music ID: {1}", musicList->id,
                 currentlyPlayingMusicId);
        // Gets no start clip, so the pool begins with the first clip of its order.
        co_await PlayBaseMusicList(&musicLibrary->commonMusicPool, order);
    } else {
        LogAudio("No common pool for music list {0}. Currently playing music ID: {1}", musicList->id,
                 currentlyPlayingMusicId);
    }
}

Routine CoreSoundPlayer::PlayBaseMusicList(BaseMusicList* musicList, Order order, std::string startClipUniqueId) {
    // Works on a copy, so shuffling leaves the library's own order alone and each pass is shuffled
    // anew.
    std::vector<ClipEntry> clips = musicList->clips;
    if (order == Order::Shuffled)
        RandomExtensions::Shuffle(clips);

    size_t startIndex = 0;
    if (!startClipUniqueId.empty()) {
        if (const auto found = std::ranges::find(clips, startClipUniqueId, &ClipEntry::uniqueId);
            found != clips.end()) {
            // The search comes after the shuffle because the index must fit the shuffled order. If
            // the order is C, A, B and B was saved, the index is 2: only B plays in this pass, and
            // the others wait for the next one.
            startIndex = found - clips.begin();
            LogAudio("Found clip {0} at index {1}. Starting from time {2}", startClipUniqueId, startIndex,
                     currentlyPlayingClipTime);
        } else {
            LogAudio("Could not find clip with ID {0} in list. Starting from beginning.", startClipUniqueId);
        }
    }
    LogAudio("Trying to continue playing from {0} at start index {1} : from time {2}.",
             startClipUniqueId.empty() ? "null" : startClipUniqueId, startIndex, currentlyPlayingClipTime);

    for (size_t index = startIndex; index < clips.size(); ++index) {
        // Only the opening clip takes the saved time. Resuming B at 42 seconds starts B at 42 and
        // the clip after it at 0.
        co_await PlayClipFromReference(musicList, clips[index], index == startIndex ? currentlyPlayingClipTime : 0);
        if (musicAudioSource->IsPlaying())
            LogAudio("Played clip {0}. Currently playing music ID: {1}", clips[index].uniqueId,
                     currentlyPlayingMusicId);
    }
}

Routine CoreSoundPlayer::PlayClipFromReference(BaseMusicList* musicList, ClipEntry entry, float startTime) {
    // Refers to this routine's own copy of the entry, so it stays valid across the waits below.
    const std::string& address = entry.addressableClip;
    LogAudio("Playing track {0} (ID: {1}). Currently playing music ID: {2} startTime {3}", address, entry.uniqueId,
             currentlyPlayingMusicId, startTime);
    if (DebugToggles::Get("MUSIC_LONG_LOADS")) {
        LogAudio("Simulating long load for clip {0}... Currently playing music ID: {1}", address,
                 currentlyPlayingMusicId);
        co_await RealSeconds(simulatedLoadTime);
    }

    // A switch of music stops this routine, so a load that ends after one starts nothing.
    const Ref<AudioClip> clip = co_await musicList->LoadAndCacheClip(address);
    if (!clip) {
        LogAudioError("Failed to load music clip: {0}. Currently playing music ID: {1}", address,
                      currentlyPlayingMusicId);
        LogAudioError("Skipping track due to loading failure: {0}. Currently playing music ID: {1}", address,
                      currentlyPlayingMusicId);
        // Returns without raising successfulClipStarts, which is how LoopMusicList learns that
        // nothing played.
        co_return;
    }
    StartMusicClip(clip, entry, startTime);

    // At least one frame for each clip: a source that cannot play must not make the list spin.
    do {
        currentlyPlayingClipTime = musicAudioSource->PlaybackTime();
        co_await NextFrame();
    } while (ShouldContinuePlaying());
    LogAudio("Music finished. Currently playing music ID: {0}", currentlyPlayingMusicId);
    // Without this reset, the clip that opens the next pass would start at the time this one last
    // reached.
    currentlyPlayingClipTime = 0;
}

void CoreSoundPlayer::StartMusicClip(Ref<AudioClip> clip, const ClipEntry& entry, float startTime) {
    // Two music ids may share a clip. If it is already sounding it plays on without a break, and
    // startTime is not used.
    if (musicAudioSource->clip == clip && musicAudioSource->IsPlaying()) {
        LogAudio("Already playing {0}. Continuing playback.", entry.addressableClip);
    } else {
        musicAudioSource->clip = clip;
        musicAudioSource->outputGroup = audioMixerGroupMusicWrapper.Group;
        musicAudioSource->Play();
        // A saved time can lie past the end if the clip is now shorter: 95 in a clip of 80 seconds
        // becomes 80.
        musicAudioSource->SetPlaybackTime(Clamp(startTime, 0, clip->Length()));
    }
    // Also counts a clip that was merely continued; otherwise LoopMusicList would take the pass
    // for a failure.
    ++successfulClipStarts;
    currentlyPlayingClipId = entry.uniqueId;
    LogAudio("Loaded clip {0} {1}. Currently playing music ID: {2}", entry.addressableClip, clip->name,
             currentlyPlayingMusicId);
}

/// Just after a pause of the app, a silent source does not mean that the clip has ended.
bool CoreSoundPlayer::ShouldContinuePlaying() const {
    // After a resume at 100.0, this stays true until 100.2 even if the source is silent; from then
    // on the source decides.
    return Time::Real() - resumeTime < RESUME_BLOCK_DURATION || musicAudioSource->IsPlaying();
}

Routine CoreSoundPlayer::RetryPlayMusic(std::string musicId) {
    co_await Seconds(MUSIC_TOTAL_FAILURE_RETRY_DELAY_SECONDS);
    LogAudio("Retrying playback for music ID {0} after {1} seconds.", musicId, MUSIC_TOTAL_FAILURE_RETRY_DELAY_SECONDS);
    // Skips PlayMusic, which would ignore the request because this id is still the current one.
    PlayMusicInternal(musicId);
}

Routine CoreSoundPlayer::FadeMusic(float from, float to, float duration) {
    // The last step falls short of the target: with a duration of 1 and frames of 0.25, it stops
    // at 0.75 of the way, so the callers set the final volume. A duration of 0 skips the loop and
    // with it the division.
    for (float elapsed = 0; elapsed < duration; elapsed += Time::Delta()) {
        musicAudioSource->volume = Lerp(from, to, elapsed / duration);
        co_await NextFrame();
    }
}

Routine CoreSoundPlayer::FadeOutMusic(float fadeDuration) {
    const float startVolume = musicAudioSource->volume;
    co_await FadeMusic(startVolume, 0, fadeDuration);
    musicAudioSource->Stop();
    // Restored after the stop, so the jump back is not heard and the next clip does not start at
    // volume 0.
    musicAudioSource->volume = startVolume;
}

Routine CoreSoundPlayer::FadeInMusic(float fadeDuration) {
    // The volume found on the source is the target, so it must be at its normal level on entry, as
    // FadeOutMusic leaves it.
    const float startVolume = musicAudioSource->volume;
    co_await FadeMusic(0, startVolume, fadeDuration);
    musicAudioSource->volume = startVolume;
}

Routine CoreSoundPlayer::FadeOutInMusic(std::string newMusicId, float fadeDuration) {
    MusicList* list = musicLibrary->GetMusicList(newMusicId);
    if (!list || list->clips.empty()) {
        PlayFallbackMusic();
        co_return;
    }
    co_await FadeOutMusic(fadeDuration);
    LogAudio("----> FadeOutInMusic {0}", newMusicId);
    // Changed only after the fade-out, so a save made during it still records the old music.
    currentlyPlayingMusicId = newMusicId;
    currentlyPlayingClipId.clear();
    // Runs alongside the fade-in. The empty clip id means no saved clip is looked up.
    RestartRoutine(musicCoroutine, LoopMusicList(list, ""));
    co_await FadeInMusic(fadeDuration);
}

} // namespace Tarv
