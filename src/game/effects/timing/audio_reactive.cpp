/*
 * Turns the music's spectrum into visible reactions, polled at every update. Both components get
 * their source through ListenTo, which may fill in the component's own `audioSource`.
 * RhythmBasedActivation starts routines that change an image's alpha, and keeps handles in
 * `pulses` so that a running pulse is not started again. AudioActivatedGameObjects switches three
 * objects from single bins and the time when each was last loud.
 */
#include "game/effects/timing/audio_reactive.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "game/effects/effect_helpers.h"
#include "game/sound/core_sound_player.h"

#include <ranges>

REGISTER_COMPONENT(RhythmBasedActivation);
REGISTER_COMPONENT(AudioActivatedGameObjects);

namespace {

/// What is listened to when content names no source: the music. None while nobody hears it (no sound device, no
/// recording): unheard music is silence, and analysing it would cost more than the rest of the frame.
Ref<AudioSource> ListenTo(Ref<AudioSource>& source) {
    // The source found is written back through the reference, so the caller's field stays set even
    // when nullptr is returned for unheard music.
    if (!source && Tarv::CoreSoundPlayer::Exists())
        source = Tarv::CoreSoundPlayer::Instance()->musicAudioSource;
    return Audio::IsHeard() ? source : nullptr;
}

} // namespace

void RhythmBasedActivation::Start() {
    // A mismatch is only logged. Update stops at the shorter list, so the surplus entries are
    // never started.
    if (bassGameObjects.size() != bassDanceModes.size() || melodyGameObjects.size() != melodyDanceModes.size())
        Log::Error("GameObjects arrays and DanceModes arrays must be of the same length.");
}

void RhythmBasedActivation::Update() {
    if (!ListenTo(audioSource))
        return;
    const size_t quarter = Spectrum().size() / 4;
    const auto bins = [&](const auto& objects, const auto& modes, size_t firstBin) {
        // With a quarter of 16, 20 melody objects and 18 modes, this gives bins 16 and 17. With
        // only 10 objects the minimum is 10, and std::max lifts it back to 16 for an empty range:
        // iota must not be given an end below its start.
        return std::views::iota(firstBin,
                                std::max(firstBin, std::min({firstBin + quarter, objects.size(), modes.size()})));
    };
    // Analysing the music costs more than the rest of the frame: only the bins of objects that it could start are
    // analysed, and none while every such object is still pulsing.
    const auto anyReady = [&](const auto& objects, const auto& modes, size_t firstBin) {
        return std::ranges::any_of(bins(objects, modes, firstBin), [&](size_t bin) { return IsReady(objects[bin]); });
    };
    if (!anyReady(bassGameObjects, bassDanceModes, 0) && !anyReady(melodyGameObjects, melodyDanceModes, quarter))
        return;
    const std::array<float, SpectrumSamples> heard = audioSource->HeardSamples();
    const auto listen = [&](const auto& objects, const auto& modes, size_t firstBin, float threshold) {
        for (const size_t bin : bins(objects, modes, firstBin)) {
            // Readiness is asked again for each object, because one ready object is enough to get
            // here, and before AnalyseBin, so that busy objects cost no analysis.
            if (IsReady(objects[bin]) && AnalyseBin(heard, SpectrumWindow::Blackman, bin) > threshold)
                ActivateGameObject(objects[bin], modes[bin]);
        }
    };
    listen(bassGameObjects, bassDanceModes, 0, bassThreshold);
    listen(melodyGameObjects, melodyDanceModes, quarter, melodyThreshold);
}

bool RhythmBasedActivation::IsReady(const Ref<SceneObject>& object) const {
    // A lookup with find adds no entry for an object that has never pulsed; operator[] would, and
    // could not be used in a const method.
    const auto pulse = pulses.find(object);
    return object && (pulse == pulses.end() || !pulse->second.IsRunning());
}

void RhythmBasedActivation::ActivateGameObject(Ref<SceneObject> object, DanceMode mode) {
    if (!object || pulses[object].IsRunning())
        return;
    switch (mode) {
    case DanceMode::SimpleOnOff: object->SetActive(true); break;
    case DanceMode::Flash: StartRoutine(FlashRoutine(object->GetComponent<Image>())); break;
    // Only this mode records a handle, so objects in the other modes count as ready at every
    // check.
    case DanceMode::Pulse: pulses[object] = StartRoutine(PulseRoutine(object->GetComponent<Image>())); break;
    }
}

Routine RhythmBasedActivation::FlashRoutine(Ref<Image> image) {
    Effects::SetAlpha(image, maxTransparency);
    co_await Seconds(0.1);
    Effects::SetAlpha(image, 0);
}

Routine RhythmBasedActivation::PulseRoutine(Ref<Image> image) {
    co_await Effects::FadeAlphaFromStart(image, 0, maxTransparency, pulseDuration);
    co_await Seconds(pulseCooldown);
    co_await Effects::FadeAlphaFromStart(image, maxTransparency, 0, pulseDuration);
    // The last wait is part of the pulse: the handle runs until it ends. With the defaults an
    // object is busy for 2 + 0.5 + 2 + 0.5 = 5 seconds.
    co_await Seconds(pulseCooldown);
}

void AudioActivatedGameObjects::Update() {
    constexpr size_t BinsApart = 16;
    const Ref<AudioSource> heard = ListenTo(audioSource);
    // The field is tested and not `heard`: when the music is merely unheard, the loop below must
    // still run to switch lit objects off.
    if (!audioSource)
        return;
    const Spectrum spectrum = heard ? heard->GetSpectrum(SpectrumWindow::Rectangular) : Spectrum{};
    const std::array objects{basslineObject, melodyObject1, melodyObject2};
    for (size_t band = 0; band < objects.size(); ++band) {
        // The bands read bins 0, 16 and 32. With the defaults a bin has to exceed 0.1 / 100 =
        // 0.001.
        if (spectrum[band * BinsApart] * sensitivity > threshold) {
            // Renewed on every loud frame, so the hold counts from the last one: loud until 10.0,
            // an object goes off once the time has passed 10.5.
            activationTimes[band] = Time::Now();
            Effects::SetActive(objects[band], true);
        } else if (Time::Now() - activationTimes[band] > activationDuration) {
            Effects::SetActive(objects[band], false);
        }
    }
}
