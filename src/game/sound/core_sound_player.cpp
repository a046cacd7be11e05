/*
 * Starts, limits and ends sound effects, and ties the player to the mute settings, the mixer and
 * the game clock. PlaySound picks a clip from the library, checks how many copies of the id are
 * counted, and passes a ClipRequest through PlayClip to PlayClipAtPoint, which builds a temporary
 * child object with its own source. One-shots are destroyed by a timer, while loops stay in
 * activeLoopingSounds until StopSound. Awake has to set up muteManager before any effect can play.
 */
#include "game/sound/core_sound_player.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/base/time.h"
#include "engine/scene/register.h"
#include "engine/scene/transform.h"
#include "game/core/global_events.h"
#include "game/sound/audio_log.h"
#include "game/sound/core_mute_manager.h"
#include "game/sound/core_sound_data.h"

namespace Tarv {

REGISTER_COMPONENT(CoreSoundPlayer);
REGISTER_CALLABLE(CoreSoundPlayer, ToggleSoundMute);
REGISTER_CALLABLE(CoreSoundPlayer, ToggleMusicMute);
REGISTER_CALLABLE(CoreSoundPlayer, MuteReload);
REGISTER_CALLABLE(CoreSoundPlayer, PlayMusic);
REGISTER_CALLABLE(CoreSoundPlayer, StopSound);

namespace {

constexpr const char* OneShotName = "One shot audio";
constexpr const char* MusicVolumeParameter = "MusicVolume";

} // namespace

// Expects to be called only when the pause state changes. A second call with true would cache the
// silent level, and resuming would then restore silence.
void AudioMixerGroupWrapper::HandlePauseState(bool isPaused) {
    if (!MuteOnGamePause)
        return;
    // A level of -6 dB is cached here and written back on resume. If the mixer reports no value, 0
    // dB is used.
    if (isPaused)
        _cachedVolume = Group->audioMixer->GetFloat(VolumeParameter).value_or(0);
    Group->audioMixer->SetFloat(VolumeParameter, isPaused ? SilenceDecibels : _cachedVolume);
}

void CoreSoundPlayer::Awake() {
    SingletonComponent::Awake();
    try {
        Init();
        musicPlaybackState.LoadMusicPlaybackState(*musicLibrary);
    } catch (const std::exception& error) {
        RecoverFromFailedInit(error);
    }
    // Init may have failed before the manager was set, so it can still be null here.
    if (muteManager) {
        muteManager->OnSoundVolumeChange.Add(this, &CoreSoundPlayer::OnSoundVolumeChanged);
        muteManager->OnMusicVolumeChange.Add(this, &CoreSoundPlayer::OnMusicVolumeChanged);
    }
    _wasGamePaused = Time::Scale() == 0;
}

void CoreSoundPlayer::Init() {
    // Comes first because the lines below read the mute flag and volume through muteManager.
    InitMute();
    if (!musicAudioSource)
        musicAudioSource = sceneObject->AddComponent<AudioSource>();
    musicAudioSource->mute = muteManager->IsMusicMuted;
    // In the mixer only: on the source too it would count twice, and a launch at 0 would be silent for good.
    OnMusicVolumeChanged(muteManager->MusicVolume);
    GlobalEvents::Instance().onAudioPlayerInitialized.Invoke();
}

void CoreSoundPlayer::InitMute() {
    muteManager = &CoreMuteManager::Instance();
    muteManager->Init();
    muteManager->OnMusicMuteChange.Add(this, &CoreSoundPlayer::HandleMusicMuteChange);
}

void CoreSoundPlayer::RecoverFromFailedInit(const std::exception& error) {
    LogAudioFailure("Exception during CoreSoundPlayer initialization: {0}", error.what());
    ReportAudioError(Format("Initialization: {0} - {1}", SimpleTypeName(typeid(error)), error.what()));
    try {
        // Tries only the mute settings again. If muteManager stays null, PlaySound, the toggles
        // and MuteReload do nothing instead of failing.
        InitMute();
    } catch (const std::exception& again) {
        LogAudioFailure("Critical failure in CoreSoundPlayer fallback initialization: {0}", again.what());
    }
}

void CoreSoundPlayer::ReportAudioError(const std::string& errorMessage) {
    GlobalEvents::Instance().onAudioPlayerError.Invoke(errorMessage);
}

void CoreSoundPlayer::Update() {
    // Calls the handler on a change only, which the volume caching in HandlePauseState depends on.
    if (const bool paused = Time::Scale() == 0; paused != _wasGamePaused)
        HandlePauseStateChange(paused);
}

void CoreSoundPlayer::HandlePauseStateChange(bool paused) {
    audioMixerGroupSoundWrapper.HandlePauseState(paused);
    audioMixerGroupMusicWrapper.HandlePauseState(paused);
    audioMixerGroupUIWrapper.HandlePauseState(paused);
    _wasGamePaused = paused;
}

void CoreSoundPlayer::ToggleSoundMute() {
    if (muteManager)
        muteManager->ToggleSoundMute();
}

void CoreSoundPlayer::ToggleMusicMute() {
    if (muteManager)
        muteManager->ToggleMusicMute();
}

void CoreSoundPlayer::MuteReload() {
    if (!muteManager)
        return;
    muteManager->LoadMuteStates();
    // LoadMuteStates raises no event, so the music source is updated by hand. Effects need no such
    // step, since PlaySound reads IsSoundMuted at every call.
    HandleMusicMuteChange(muteManager->IsMusicMuted);
}

void CoreSoundPlayer::HandleMusicMuteChange(bool muted) {
    if (musicAudioSource)
        musicAudioSource->mute = muted;
}

/// New sounds take the volume as they start, so only the loops need telling.
void CoreSoundPlayer::OnSoundVolumeChanged(float newVolume) {
    for (const auto& [id, sound] : activeLoopingSounds) {
        // An entry can outlive its source, for instance after CleanUpSound. For a live one, a
        // setting of 0.5 and a requested volume of 0.8 give 0.4.
        if (sound.source)
            sound.source->volume = newVolume * sound.requestedVolume;
    }
}

void CoreSoundPlayer::OnMusicVolumeChanged(float newVolume) {
    // The setting is a linear gain but the mixer works in decibels: 0.5 is about -6 dB.
    audioMixerGroupMusicWrapper.Group->audioMixer->SetFloat(MusicVolumeParameter, GainToDecibels(newVolume));
}

void CoreSoundPlayer::PlaySound(const std::string& soundId, SoundTarget target, bool ignoreMax, float startTime,
                                bool loop, std::optional<Vector3> position, float volume, float length,
                                std::optional<float> overridePitch) {
    if (!muteManager || muteManager->IsSoundMuted || soundId.empty())
        return;

    const CoreSoundData::Choice choice = soundLibrary->GetAudioClip(soundId);
    ClipRequest request{choice.clip,
                        target,
                        startTime,
                        loop,
                        position.value_or(Vector3()),
                        volume,
                        length,
                        overridePitch.value_or(choice.pitch)};
    // Reached when a known effect has no clip, or when the id is unknown and there is no default
    // clip. An unknown id with a default clip takes the normal path below. The default played here
    // runs at full length and is not counted as an instance.
    if (!choice.clip) {
        LogAudioError("Sound ID {0} not found. Playing default sound.", soundId);
        request.clip = soundLibrary->defaultAudioClip;
        request.length = 0;
        request.pitch = overridePitch.value_or(1);
        if (request.clip)
            PlayClip(soundId, request);
        return;
    }

    // Looking up a new id inserts a count of 0. The reference stays valid during PlayClip because
    // std::map does not move its elements.
    int& instances = activeSoundInstances[soundId];
    // With a limit of 3, a fourth copy is dropped. Copies started with ignoreMax pass the check
    // but are still counted, so they can hold back later ones.
    if (instances >= (choice.playOnce ? 1 : maxSimultaneousSounds) && !ignoreMax)
        return;
    ++instances;
    PlayClip(soundId, request);
    StartRoutine(ReleaseInstance(soundId, choice.clip->Length()));
}

/// Game time, except that a copy started while the game is paused sounds on, so paused time counts too: a popup's
/// buttons would otherwise fall silent after a few taps.
Routine CoreSoundPlayer::ReleaseInstance(std::string soundId, float afterSeconds) {
    double left = afterSeconds;
    while (left > 0) {
        co_await NextFrame();
        left -= Time::Scale() == 0 ? Time::UnscaledDelta() : Time::Delta();
    }
    // Erasing at zero keeps finished ids from piling up in the map.
    if (--activeSoundInstances[soundId] < 1)
        activeSoundInstances.erase(soundId);
}

void CoreSoundPlayer::PlayClip(const std::string& soundId, const ClipRequest& request) {
    const Ref<AudioSource> source = PlayClipAtPoint(soundId, request);
    if (request.loop) {
        // Ends the id's previous loop before its entry is replaced; otherwise StopSound could no
        // longer reach the old source.
        StopSound(soundId);
        activeLoopingSounds[soundId] = {source, request.volume};
    }
}

Ref<AudioSource> CoreSoundPlayer::PlayClipAtPoint(const std::string& soundId, const ClipRequest& request) {
    const Ref<SceneObject> object = SceneObject::Create(OneShotName, transform);
    object->transform->SetPosition(request.position);

    // The effects group is silent while the game is paused, and what is played then is meant to be heard.
    const bool isInterface = request.target == SoundTarget::UI || Time::Scale() == 0;
    const Ref<AudioSource> source = object->AddComponent<AudioSource>();
    source->outputGroup = (isInterface ? audioMixerGroupUIWrapper : audioMixerGroupSoundWrapper).Group;
    source->cue = soundId;
    source->clip = request.clip;
    // The sound setting is folded in once, at the start. A later change reaches loops through
    // OnSoundVolumeChanged, while one-shots keep their volume.
    source->volume = muteManager->SoundVolume * request.volume;
    source->pitch = request.pitch;
    source->loop = request.loop;
    source->SetPlaybackTime(request.startTime);
    source->Play();
    audioSourcesToVerify.emplace_back(source, source->outputGroup);

    // A requested length of 2 ends the sound after 2 seconds, and 0 lets the clip run out. A loop
    // gets no timer.
    if (!request.loop)
        Destroy(object, request.length > 0 ? request.length : request.clip->Length());
    return source;
}

/// Whatever else touched a new source in the frame it started, it sounds in the group it was routed to.
void CoreSoundPlayer::LateUpdate() {
    for (auto pair = audioSourcesToVerify.rbegin(); pair != audioSourcesToVerify.rend(); ++pair) {
        const auto& [source, group] = *pair;
        // A source may have been destroyed since it started, so it is tested before use.
        if (source && source->outputGroup != group)
            source->outputGroup = group;
    }
    // Each source is checked once, in the frame it started; later changes of group are left alone.
    audioSourcesToVerify.clear();
}

void CoreSoundPlayer::DelayedPlaySound(const std::string& soundId, float delay) {
    if (delay > 0)
        StartRoutine(PlayAfter(soundId, delay));
    else
        PlaySound(soundId);
}

// Takes the id by value, since the caller's string may be gone once the wait is over.
Routine CoreSoundPlayer::PlayAfter(std::string soundId, float delay) {
    co_await RealSeconds(delay);
    PlaySound(soundId);
}

void CoreSoundPlayer::StopSound(const std::string& soundId) {
    // Removes the entry and hands it over in one step. An id with no loop gives an empty result,
    // and nothing happens.
    const auto stopped = activeLoopingSounds.extract(soundId);
    if (const Ref<AudioSource> source = stopped ? stopped.mapped().source : nullptr) {
        source->Stop();
        Destroy(source->sceneObject);
    }
}

void CoreSoundPlayer::CleanUpSound() {
    for (const Ref<AudioSource>& source : GetComponentsInChildren<AudioSource>()) {
        // PlayClipAtPoint puts its objects under this transform with this name; the name check
        // spares other sources there, such as the music source.
        if (source->Name() == OneShotName)
            Destroy(source->sceneObject);
    }
}

} // namespace Tarv
