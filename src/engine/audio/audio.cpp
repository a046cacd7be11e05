/*
 * Once a frame, moves the playing sources on by the time passed, gathers their voices and hands
 * the same list to the recording's mix and the device's. The recording is rendered here, in step
 * with the frames, while SDL's audio thread renders the device's mix at its own pace. Sources join
 * when they start a clip and leave at the first frame that finds them silent.
 */
#include "engine/audio/audio.h"

#include "engine/audio/audio_frame.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mix.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/frame_loop.h"

#include <SDL.h>

namespace Engine {

namespace {

constexpr uint16_t DeviceBufferFrames = 512;

struct Recording {
    Mix mix;
    double seconds = 0;
    std::vector<int16_t> samples;

    // The new size comes from the total time, so what rounding cuts off one frame is made up
    // later: sixteen frames of 1/64 s give 11025 sample frames, where cutting each to 689 would
    // give 11024.
    void Extend(double bySeconds) {
        seconds += bySeconds;
        const size_t kept = samples.size();
        samples.resize(static_cast<size_t>(seconds * Mix::SampleRate) * Mix::Channels);
        mix.Render(std::span(samples).subspan(kept));
    }
};

std::vector<Ref<AudioSource>> playing;
std::vector<Voice> voices;
double lastFrameTime = 0;
bool inBackground = false;

SDL_AudioDeviceID device = 0;
Mix deviceMix; ///< The device's thread renders it: touch it only under the device's lock.
std::optional<Recording> recording;

void FillDeviceBuffer(void*, Uint8* bytes, int length) {
    deviceMix.Render({reinterpret_cast<int16_t*>(bytes), length / sizeof(int16_t)});
}

void SendVoices() {
    if (recording)
        recording->mix.SetVoices(voices);
    if (device != 0) {
        SDL_LockAudioDevice(device);
        deviceMix.SetVoices(voices);
        SDL_UnlockAudioDevice(device);
    }
}

/// In the background every source holds its place, whether or not frames go on.
void OnAppPaused(bool paused) {
    // Both ways the clock is restarted, so the first frame after a pause does not move the sources
    // on by the time away. The empty list fades out whatever sounds.
    inBackground = paused;
    lastFrameTime = Time::Real();
    voices.clear();
    if (paused)
        SendVoices();
}

} // namespace

EVERY_FRAME(Phase::Audio, &AudioFrame::Run);
AT_STARTUP(Lifecycle::OnPause().Add(Owner::Forever(), &OnAppPaused));

void AudioFrame::Follow(Ref<AudioSource> source) {
    // A source listed twice would be advanced twice a frame and run at double speed.
    if (std::ranges::find(playing, source) == playing.end())
        playing.push_back(source);
}

void AudioFrame::Run() {
    const double now = Time::Real();
    const double elapsed = std::max(now - std::exchange(lastFrameTime, now), 0.0);
    // Runs before the sources move, so the time just passed is rendered with the voices sent last
    // frame. In the background it still runs and keeps silence.
    if (recording)
        recording->Extend(elapsed);
    if (inBackground)
        return;

    // One pass drops the sources that fell silent since the last frame and moves the others on: moving one on touches
    // no other.
    std::erase_if(playing, [elapsed](const Ref<AudioSource>& source) {
        AudioSource* const playable = source.Get();
        if (!playable || !playable->IsPlaying())
            return true;
        playable->Advance(elapsed);
        return false;
    });
    // The sources have moved on by now, so clips end on time unheard; listing voices would read
    // their samples.
    if (!Audio::IsHeard())
        return;
    voices.clear();
    for (const Ref<AudioSource>& source : playing)
        source->ListVoices(voices);
    SendVoices();
}

bool Audio::OpenDevice() {
    const SDL_AudioSpec wanted{.freq = Mix::SampleRate,
                               .format = AUDIO_S16SYS,
                               .channels = Mix::Channels,
                               .samples = DeviceBufferFrames,
                               .callback = FillDeviceBuffer};
    if (device == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        Log::Warning("No audio device; playing without sound ({0})", SDL_GetError());
        return false;
    }
    // SDL opens a device paused, so no callback runs before this.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void Audio::CloseDevice() {
    if (device != 0)
        SDL_CloseAudioDevice(std::exchange(device, 0));
}

bool Audio::IsHeard() {
    return device != 0 || recording.has_value();
}

void Audio::StartRecording() {
    recording = Recording();
}

void Audio::SaveRecording(const std::string& path) {
    if (!recording)
        throw std::logic_error("No sound is being recorded");
    // If the write throws, the recording is still there and goes on.
    WriteWav(path, Mix::SampleRate, Mix::Channels, recording->samples);
    recording.reset();
}

Event<const Audio::PlayedSound&>& Audio::OnPlayed() {
    static Event<const PlayedSound&> event;
    return event;
}

} // namespace Engine
