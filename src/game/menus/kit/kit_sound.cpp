/*
 * Plays sounds along two separate paths. `PlaySound` passes ids on to the game's
 * `CoreSoundPlayer`. The kit's own path starts at `SoundManager`, which finds a clip by name,
 * checks the sound preference and the clip's cooldown, and takes a `SoundFx` object from its pool;
 * that object plays the clip and hands itself back. Music has a single `BackgroundMusic` source,
 * which the manager looks up in `Start` and then mutes or fades to another clip. The manager and
 * the music each keep one instance across scenes.
 */
#include "game/menus/kit/kit_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/register.h"
#include "game/menus/kit/kit_preferences.h"
#include "game/menus/kit/object_pool.h"
#include "game/sound/core_sound_player.h"
#include "services/device/storage.h"

namespace Velvorn::Core {

REGISTER_COMPONENT(PlaySound);
REGISTER_CALLABLE(PlaySound, Play);
REGISTER_CALLABLE(PlaySound, PlayLooped);
REGISTER_CALLABLE(PlaySound, Stop);
REGISTER_COMPONENT(SoundFx);
REGISTER_COMPONENT(BackgroundMusic);
REGISTER_COMPONENT(SoundManager);

using Services::Prefs;
using Tarv::CoreSoundPlayer;

namespace {

/// Makes `candidate` the lasting instance, or destroys its object if there is one already.
template <class T>
bool BecomeInstance(T* candidate) {
    // The first to wake wins. A later copy, as when a scene that places one loads again, is
    // destroyed, and the false result tells its `Awake` to leave its fields unset.
    if (T::instance) {
        Destroy(candidate->sceneObject);
        return false;
    }
    T::instance = candidate;
    Scenes::KeepAcrossScenes(candidate->sceneObject);
    return true;
}

} // namespace

// Plays each time the object is enabled, not just the first time.
void PlaySound::OnEnable() {
    if (PlaySoundOnEnable)
        Play(_sfxToPlay);
}

void PlaySound::Play(const std::string& soundName) {
    if (CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->PlaySound(soundName);
}

void PlaySound::PlayLooped(const std::string& soundName) {
    if (CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->PlaySound(soundName, CoreSoundPlayer::SoundTarget::Main, true);
}

void PlaySound::Stop(const std::string& soundName) {
    if (CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->StopSound(soundName);
}

// The pool makes its objects inactive, so this runs once `GetObject` activates one; `Play` relies
// on it.
void SoundFx::Awake() {
    audioSource = GetComponent<AudioSource>();
}

void SoundFx::Play(Ref<AudioClip> clip, bool loop) {
    constexpr float TailSeconds = 0.1f;
    if (!clip)
        return;
    audioSource->clip = clip;
    audioSource->loop = loop;
    audioSource->Play();
    // A clip of 2 seconds goes back to the pool after 2.1. Disabling the object cancels this call,
    // so a sound stopped early can't have its old timer cut off the next clip played on the same
    // object.
    CallAfter(clip->Length() + TailSeconds, [this] { DisableSoundFx(); });
}

void SoundFx::DisableSoundFx() {
    GetComponent<PooledObject>()->pool->ReturnObject(sceneObject);
}

void BackgroundMusic::Awake() {
    if (BecomeInstance(this))
        audioSource = GetComponent<AudioSource>();
}

void BackgroundMusic::Start() {
    // Still unset on a copy that lost to an earlier instance.
    if (!audioSource)
        return;
    // Muted but still started, so that `SetMusicEnabled` can bring the music in later just by
    // clearing the mute.
    if (Prefs().GetInt(KitPreferences::Music) == 0)
        audioSource->mute = true;
    audioSource->Play();
}

Routine BackgroundMusic::FadeOutIn(Ref<AudioClip> newClip, float fadeDuration) {
    const float volume = audioSource->volume;
    co_await Fade(volume, 0, fadeDuration);
    audioSource->Stop();
    audioSource->clip = newClip;
    audioSource->Play();
    co_await Fade(0, volume, fadeDuration);
    // `Fade` stops short of its target, so the exact volume is put back here; otherwise each
    // transition would leave the music a little quieter.
    audioSource->volume = volume;
}

// The target itself is not reached: over 0.5 seconds with frames of 0.2, the steps lie at 0, 40
// and 80 percent of the way. With a duration of 0 the loop is skipped, so nothing is divided by
// zero.
Routine BackgroundMusic::Fade(float from, float to, float seconds) {
    for (float t = 0; t < seconds; t += Time::Delta()) {
        audioSource->volume = Lerp(from, to, t / seconds);
        co_await NextFrame();
    }
}

void SoundManager::Awake() {
    if (BecomeInstance(this))
        soundPool = GetComponent<ObjectPool>();
}

void SoundManager::Start() {
    if (sounds.empty())
        Log::Warning("Sounds list is null or empty.");
    AddSounds(sounds);
    bgMusic = Scenes::FindComponent<BackgroundMusic>();
    if (!bgMusic)
        Log::Warning("No BackgroundMusic component found in the scene.");
}

void SoundManager::AddSounds(const std::vector<Ref<AudioClip>>& clips) {
    for (const Ref<AudioClip>& clip : clips) {
        if (clip)
            nameToSound[clip->name] = clip;
        else
            Log::Warning("One of the sounds in the list is null.");
    }
}

void SoundManager::RemoveSounds(const std::vector<Ref<AudioClip>>& clips) {
    for (const Ref<AudioClip>& clip : clips) {
        nameToSound.erase(clip->name);
        // Forgetting the cooldown too lets a clip added later under the same name play at once.
        soundCooldowns.erase(clip->name);
    }
}

void SoundManager::PlaySound(Ref<AudioClip> clip, bool loop, Ref<SceneObject> sourceObject) {
    if (sourceObject)
        Log::Info("[PlaySound()]: {0}", sourceObject->name);
    // The clip is tested before its name is read, and before an object leaves the pool, since
    // `SoundFx::Play` schedules no return for a null clip. A name not yet played gets a cooldown
    // of 0 and so passes.
    if (Prefs().GetInt(KitPreferences::Sound) != 1 || !clip || soundCooldowns[clip->name] > Time::Now())
        return;
    soundPool->GetObject()->GetComponent<SoundFx>()->Play(clip, loop);
    // With the default of 0.5, a clip played at 10.0 is refused until 10.5. Refused calls don't
    // reach this line, so they don't prolong the wait.
    soundCooldowns[clip->name] = Time::Now() + soundCooldown;
}

void SoundManager::PlaySound(const std::string& soundName, bool loop) {
    if (nameToSound.contains(soundName))
        PlaySound(nameToSound.at(soundName), loop);
}

void SoundManager::StopSound(const std::string& soundName) {
    if (!nameToSound.contains(soundName))
        return;
    // Stops every sounding copy of the clip. A free object keeps its last clip and could match
    // too, but the pool ignores the return of an object that is already free.
    for (const Ref<SoundFx>& sound : soundPool->GetComponentsInChildren<SoundFx>()) {
        if (sound->audioSource->clip == nameToSound.at(soundName))
            sound->DisableSoundFx();
    }
}

void SoundManager::SetSoundEnabled(bool soundEnabled) {
    // Affects later calls to `PlaySound`; sounds already playing run to their end.
    Prefs().SetInt(KitPreferences::Sound, soundEnabled);
}

void SoundManager::SetMusicEnabled(bool musicEnabled) {
    Prefs().SetInt(KitPreferences::Music, musicEnabled);
    if (bgMusic)
        bgMusic->audioSource->mute = !musicEnabled;
}

void SoundManager::ToggleSound() {
    SetSoundEnabled(Prefs().GetInt(KitPreferences::Sound) != 1);
}

void SoundManager::ToggleMusic() {
    SetMusicEnabled(Prefs().GetInt(KitPreferences::Music) != 1);
}

void SoundManager::TransitionBackgroundMusic(float fadeDuration, int numLevel) {
    if (levelMusicClips.empty())
        return Log::Error("levelMusicClips array is null.");
    if (!bgMusic)
        return Log::Error("bgMusic is null.");
    // Levels count from 0 here: with three clips, levels 0 to 2 have their own, while 3 or -1 gets
    // a random one. `std::ssize` is signed, which keeps the comparison with an `int` sound.
    const bool hasOwnMusic = numLevel >= 0 && numLevel < std::ssize(levelMusicClips);
    if (!hasOwnMusic)
        Log::Info("No music found for level {0}, playing a random clip instead.", numLevel);
    const size_t index = hasOwnMusic ? numLevel : Random::Range(0, levelMusicClips.size());
    StartRoutine(bgMusic->FadeOutIn(levelMusicClips.at(index), fadeDuration));
}

} // namespace Velvorn::Core
