#include "engine/audio/audio_source.h"
#include "engine/audio/mix.h"
#include "engine/audio/wav.h"
#include "engine/base/guard.h"
#include "engine/base/maths.h"
#include "engine/data/content.h"
#include "support/frames.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <tuple>

#include <unistd.h>

namespace Engine {
namespace {

Ref<AudioSource> AddSource(std::string_view clip) {
    RunFrames();
    const Ref<AudioSource> source = SceneObject::Create("Source")->AddComponent<AudioSource>();
    source->clip = Assets::Load<AudioClip>(clip);
    return source;
}

TEST(Audio, ASourceFollowsTheRealClockWithoutADevice) {
    const Ref<AudioSource> source = AddSource("velvet_lounge");
    Time::SetScale(0);
    source->pitch = 2;
    source->SetPlaybackTime(10);
    source->Play();
    RunSeconds(1);
    EXPECT_NEAR(source->PlaybackTime(), 12, 0.05);

    Lifecycle::NotifyPause(true);
    RunSeconds(5);
    Lifecycle::NotifyPause(false);
    EXPECT_NEAR(source->PlaybackTime(), 12, 0.05);

    for (const bool loop : {true, false}) {
        source->loop = loop;
        source->SetPlaybackTime(source->clip->Length() - 0.5f);
        RunSeconds(0.5);
        EXPECT_EQ(source->IsPlaying(), loop);
    }
}

// Each playback ends at the end of its own clip: a short one-shot over long music, and music given another clip while
// it plays keeps the one it started.
TEST(Audio, EachPlaybackEndsWithItsOwnClip) {
    const Ref<AudioSource> source = AddSource("velvet_lounge");
    const Ref<AudioClip> alert = Assets::Load<AudioClip>("alert");
    ASSERT_LT(alert->Length() + 1, source->clip->Length());
    source->Play();
    source->PlayOneShot(alert);
    source->clip = alert;
    RunSeconds(alert->Length() + 0.5);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GT(source->PlaybackTime(), alert->Length());

    source->Stop();
    source->PlayOneShot(alert);
    RunSeconds(alert->Length() / 2);
    EXPECT_TRUE(source->IsPlaying());
    RunSeconds(alert->Length() / 2 + 0.1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(Audio, MappedSamplesAreWhatWasWrittenAndOutliveTheirFile) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("mapped-" + std::to_string(getpid()) + ".wav");
    const std::vector<int16_t> written{1, -2, 300, INT16_MIN, INT16_MAX, 0};
    WriteWav(file, 22050, 2, written);
    const auto mapped = MapWavSamples(file);
    std::filesystem::remove(file);
    EXPECT_TRUE(std::ranges::equal(*mapped, written));

    WriteWav(file, 22050, 2, written);
    std::filesystem::resize_file(file, 50);
    EXPECT_THROW(MapWavSamples(file), std::runtime_error);
    std::filesystem::remove(file);
}

// A clip loaded after the formats were read ahead has its file's format, or what reading it threw; one whose file came
// after is read at its load, and one loaded again reads its file again.
TEST(Audio, ClipsReadAheadTakeTheirFilesFormatsAndFaults) {
    const std::filesystem::path folder = Content::BakedFolder() + "/sound";
    const std::string stem = "read-ahead-" + std::to_string(getpid());
    const std::filesystem::path damaged = folder / (stem + "-damaged.wav");
    const std::filesystem::path later = folder / (stem + "-later.wav");
    const Finally removeBoth([&] {
        std::filesystem::remove(damaged);
        std::filesystem::remove(later);
    });
    WriteWav(damaged, 22050, 2, std::vector<int16_t>{1, 2, 3, 4});
    std::filesystem::resize_file(damaged, 50);
    AudioClip::ReadFormatsAhead();
    WriteWav(later, 22050, 1, std::vector<int16_t>{1, 2, 3});

    for (const std::string clip : {"alert", "velvet_lounge"}) {
        const WavFormat expected = ReadWavFormat(folder / (clip + ".wav"));
        const WavFormat& format = Assets::Load<AudioClip>(clip)->GetFormat();
        EXPECT_EQ(std::tuple(format.sampleRate, format.channels, format.frames),
                  std::tuple(expected.sampleRate, expected.channels, expected.frames))
            << clip;
    }
    EXPECT_THROW(Assets::Find<AudioClip>(stem + "-damaged"), std::runtime_error);
    EXPECT_EQ(Assets::Load<AudioClip>(stem + "-later")->GetFormat().frames, 3U);
    EXPECT_FALSE(Assets::Find<AudioClip>(stem + "-missing"));

    WriteWav(damaged, 22050, 2, std::vector<int16_t>{1, 2, 3, 4});
    EXPECT_EQ(Assets::Load<AudioClip>(stem + "-damaged")->GetFormat().frames, 2U);
}

// A clip's file that is rewritten, replaced or removed after the formats were read ahead loads as it is at the load:
// the format read ahead belongs to the file as it was.
TEST(Audio, ClipsReadAheadFollowTheirFilesSince) {
    const std::filesystem::path folder = Content::BakedFolder() + "/sound";
    const std::string stem = "read-ahead-since-" + std::to_string(getpid());
    const auto fileOf = [&](std::string_view name) { return folder / (stem + "-" + std::string(name) + ".wav"); };
    const Finally removeAll([&] {
        for (const std::string_view name : {"rewritten", "replaced", "replacement", "removed"})
            std::filesystem::remove(fileOf(name));
    });
    for (const std::string_view name : {"rewritten", "replaced", "removed"})
        WriteWav(fileOf(name), 22050, 1, std::vector<int16_t>{1, 2, 3, 4});
    AudioClip::ReadFormatsAhead();
    // Taken by a first load, which waits for the read.
    EXPECT_TRUE(Assets::Find<AudioClip>("alert"));

    WriteWav(fileOf("rewritten"), 22050, 2, std::vector<int16_t>{1, 2, 3, 4, 5, 6});
    // The same size, put in its place as a whole.
    WriteWav(fileOf("replacement"), 44100, 1, std::vector<int16_t>{1, 2, 3, 4});
    std::filesystem::rename(fileOf("replacement"), fileOf("replaced"));
    std::filesystem::remove(fileOf("removed"));

    const WavFormat& rewritten = Assets::Load<AudioClip>(stem + "-rewritten")->GetFormat();
    EXPECT_EQ(std::tuple(rewritten.channels, rewritten.frames), std::tuple(2, 3U));
    EXPECT_EQ(Assets::Load<AudioClip>(stem + "-replaced")->GetFormat().sampleRate, 44100);
    EXPECT_FALSE(Assets::Find<AudioClip>(stem + "-removed"));
}

/// The memory that the mapping which holds `samples` takes, from the system's account of this process.
size_t ResidentBytesOf(std::span<const int16_t> samples) {
    const auto address = reinterpret_cast<uintptr_t>(samples.data());
    std::ifstream maps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2)
            inside = from <= address && address < to;
        else if (size_t kilobytes = 0; inside && std::sscanf(line.c_str(), "Rss: %zu kB", &kilobytes) == 1)
            return kilobytes * 1024;
    }
    return 0;
}

TEST(Audio, MusicKeepsOnlyWhereItPlaysInMemory) {
    const Ref<AudioSource> source = AddSource("velvet_lounge");
    source->loop = true;
    source->Play();
    const std::span<const int16_t> samples = *source->clip->Samples();
    const std::vector<int16_t> written(samples.begin(), samples.end()); // As a mixer that has played it all reads it.
    ASSERT_GT(ResidentBytesOf(samples), samples.size_bytes() * 9 / 10);
    // What the source plays where it stands is what the file holds there, and no silence; the frame it stands on is
    // taken from its time, which is rounded, so a neighbour of it will do.
    const auto playsAsWritten = [&] {
        const WavFormat& format = source->clip->GetFormat();
        const auto writtenFrom = [&](ptrdiff_t frame) {
            std::array<float, SpectrumSamples> heard{};
            for (size_t at = static_cast<size_t>(std::max<ptrdiff_t>(frame, 0)) * format.channels, i = 0;
                 i < heard.size() && at < written.size(); ++i, at += format.channels)
                heard[i] = source->volume * written[at] / INT16_MAX;
            return heard;
        };
        const std::array<float, SpectrumSamples> heard = source->HeardSamples();
        const auto frame = static_cast<ptrdiff_t>(static_cast<double>(source->PlaybackTime()) * format.sampleRate);
        return std::ranges::any_of(heard, [](float sample) { return sample != 0; }) &&
               std::ranges::any_of(std::array{frame - 1, frame, frame + 1},
                                   [&](ptrdiff_t each) { return writtenFrom(each) == heard; });
    };

    RunSeconds(2.5);
    // The system may map a stretch of the file that it holds as one large page whole at the first touch, up to
    // 2 MB, so each side of what is kept may be rounded out to one: still far less than the track's 10 MB.
    constexpr size_t FiveSecondsOfStereo = 5 * 44100 * 2 * sizeof(int16_t);
    constexpr size_t Kept = FiveSecondsOfStereo + 2 * 2 * 1024 * 1024;
    ASSERT_GT(samples.size_bytes(), 2 * Kept);
    EXPECT_LT(ResidentBytesOf(samples), Kept);
    source->SetPlaybackTime(20);
    EXPECT_TRUE(playsAsWritten()) << "a stretch that was let go plays from the file again";

    // Round the loop, its start, let go above, plays again, and the end goes.
    source->SetPlaybackTime(source->clip->Length() - 0.5f);
    RunSeconds(1);
    ASSERT_LT(source->PlaybackTime(), 1);
    EXPECT_TRUE(playsAsWritten()) << "round the loop";
    EXPECT_LT(ResidentBytesOf(samples), Kept);
    EXPECT_TRUE(std::ranges::equal(samples, written)) << "all that was let go reads as it was written";
}

TEST(Audio, APileOfVoicesIsLimitedAndStoppedOnesFadeOut) {
    const std::vector<int16_t> loud(100, 20000);
    const auto samples = std::make_shared<const std::span<const int16_t>>(loud);
    std::vector<Voice> voices;
    for (uint64_t id = 1; id <= 8; ++id) {
        voices.push_back({.id = id, .samples = samples, .framesPerSecond = 30000, .loops = true});
    }
    Mix mix;
    std::vector<int16_t> output(2000);
    mix.SetVoices(voices);
    mix.Render(output);
    EXPECT_GT(std::ranges::min(output), 20000);
    EXPECT_LT(std::ranges::max(output), INT16_MAX);

    mix.SetVoices({});
    mix.Render(output);
    EXPECT_GT(output.front(), 20000);
    EXPECT_EQ(output.back(), 0);
}

TEST(Audio, TheSpectrumFindsATone) {
    std::array<float, SpectrumSamples> tone;
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = 0.5f * std::sin(2 * Pi * 20 * i / tone.size());
    }
    const Spectrum spectrum = Analyse(tone, SpectrumWindow::Rectangular);
    EXPECT_NEAR(spectrum[20], 0.5f, 1e-3);
    EXPECT_NEAR(spectrum[21], 0, 1e-3);
}

TEST(Audio, OneBinAloneIsThatBinOfTheWholeSpectrum) {
    std::array<float, SpectrumSamples> music;
    for (size_t i = 0; i < music.size(); ++i)
        music[i] = 0.4f * std::sin(2 * Pi * 2.5f * i / music.size()) + 0.3f * std::cos(2 * Pi * 70 * i / music.size()) +
                   0.1f * std::sin(i * 1.7f);
    for (const SpectrumWindow window : {SpectrumWindow::Rectangular, SpectrumWindow::Blackman}) {
        const Spectrum spectrum = Analyse(music, window);
        for (const size_t bin : {0, 1, 2, 3, 64, 70, 129, 255})
            EXPECT_NEAR(AnalyseBin(music, window, bin), spectrum[bin], 1e-5) << bin;
    }
}

} // namespace
} // namespace Engine
