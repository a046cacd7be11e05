/*
 * Checks the sound player, its stored settings, the music and the haptic patterns, with the test
 * itself moving the frames forward. The fixture lists the name of each clip that starts, and
 * sounds still alive are found as children of the player's object. Launch builds a new player
 * while the preferences and the list of clips stay, so a second call acts as a restart of the
 * game. Several tests set the time scale to 0 to tell game time from real time.
 */
#include "engine/audio/audio.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/slider.h"
#include "game/sound/core_mute_manager.h"
#include "game/sound/core_sound_data.h"
#include "game/sound/core_sound_player.h"
#include "game/sound/game_haptics.h"
#include "game/sound/haptic_manager.h"
#include "game/sound/sound_components.h"
#include "services/device/storage.h"
#include "support/services_fixture.h"

namespace Tarv {
namespace {

using Services::Prefs;
using Target = CoreSoundPlayer::SoundTarget;

class Sound : public ServicesFixture {
protected:
    Sound() {
        // Added before the launch, so a clip started by the launch itself would be listed too.
        Audio::OnPlayed().Add(Owner::Forever(),
                              [this](const Audio::PlayedSound& sound) { played.push_back(sound.clip); });
        Launch();
    }

    void Launch() {
        // The old player goes before the new one is made, so that two never answer at the same
        // time. On the first call there is none yet.
        if (player) {
            DestroyImmediate(player->sceneObject);
        }
        player = Instantiate(Assets::Load<Template>("SoundAndHaptics"))->GetComponent<CoreSoundPlayer>();
        RunFrames();
    }

    static float Decibels(const std::string& parameter) {
        return *Assets::Load<AudioMixer>("MainMixer")->GetFloat(parameter);
    }
    // Hands out the list itself and not a copy, so a test can put other clips into it.
    static MusicList& List(const std::string& id) {
        return *Assets::Load<CoreMusicData>("MusicLibrary")->GetMusicList(id);
    }

    Ref<CoreSoundPlayer> player;
    std::vector<std::string> played;
};

TEST_F(Sound, CopiesOfOneIdAreLimitedUntilTheyEnd) {
    // Asks for four copies within one frame, then waits long enough for them to end, so that the
    // next burst finds the places free again. The result is how many really started.
    const auto burst = [&](const std::string& id, bool ignoreMax) {
        played.clear();
        for (int i = 0; i < 4; ++i) {
            player->PlaySound(id, Target::Main, ignoreMax);
        }
        RunSeconds(3);
        return played.size();
    };
    EXPECT_EQ(burst("Coin", false), 3u);
    EXPECT_EQ(burst("Coin", false), 3u);
    EXPECT_EQ(burst("Coin", true), 4u);
    EXPECT_EQ(burst("Error", false), 1u);
    // An unknown id isn't dropped: it plays the library's default clip, under the same limit of
    // three.
    EXPECT_EQ(burst("No such id", false), 3u);
    EXPECT_EQ(played.at(0), player->soundLibrary->defaultAudioClip->name);

    // Sound goes on while the game is paused, and so does the end of each copy.
    Time::SetScale(0);
    EXPECT_EQ(burst("Button", false), 3u);
    EXPECT_EQ(burst("Button", false), 3u);
    Time::SetScale(1);
    RunSeconds(3);
    // An ended copy must take its object with it, or the children would pile up.
    EXPECT_EQ(player->transform->ChildCount(), 0);
}

TEST_F(Sound, ASoundStaysInTheGroupItWasRoutedTo) {
    const auto group = [](const char* name) { return Assets::Load<AudioMixerGroup>(name); };
    // The last case is a pause: at scale 0 even a sound meant for Main goes to the interface
    // group.
    const std::tuple<Target, float, Ref<AudioMixerGroup>> cases[] = {
        {Target::Main, 1, group("EffectsGroup")},
        {Target::UI, 1, group("InterfaceGroup")},
        {Target::Main, 0, group("InterfaceGroup")},
    };
    for (const auto& [target, scale, expected] : cases) {
        Time::SetScale(scale);
        player->PlaySound("SlotSpin", target, false, 0, true);
        const Ref<AudioSource> source = player->transform->GetChild(0)->GetComponent<AudioSource>();
        EXPECT_EQ(source->outputGroup, expected);
        // The group is changed by hand to see whether the player puts it back. It does so in the
        // next frame, but not after the second change below.
        source->outputGroup = group("MusicGroup");
        RunFrames();
        EXPECT_EQ(source->outputGroup, expected);
        source->outputGroup = group("MusicGroup");
        RunFrames();
        EXPECT_EQ(source->outputGroup, group("MusicGroup")) << "checked only in the frame it starts";
        // Stopped and given a frame to go away, so that GetChild(0) finds the new source in the
        // next case.
        player->StopSound("SlotSpin");
        RunFrames();
    }
    Time::SetScale(1);
}

TEST_F(Sound, ALoopIsReplacedFollowsTheVolumeAndIsSilentWhilePaused) {
    player->PlaySound("SlotSpin", Target::Main, false, 0, true);
    player->PlaySound("SlotSpin", Target::Main, false, 0, true, {}, 0.5f);
    RunSeconds(3);
    ASSERT_EQ(player->transform->ChildCount(), 1);
    const Ref<AudioSource> loop = player->transform->GetChild(0)->GetComponent<AudioSource>();
    CoreMuteManager::Instance().SetSoundVolume(0.5f);
    // The loop's own 0.5 times the sound volume of 0.5. The loop was already playing, so a change
    // of volume has to reach running sounds as well.
    EXPECT_EQ(loop->volume, 0.25f);

    for (const float scale : {0.0f, 1.0f}) {
        Time::SetScale(scale);
        RunFrames(2);
        // The pause silences the loop through the gain of its group, 0 at scale 0 and 1 at scale
        // 1, while the source lives on.
        EXPECT_EQ(loop->outputGroup->Gain(), scale);
    }
    player->StopSound("SlotSpin");
    RunFrames();
    EXPECT_FALSE(loop);
}

TEST_F(Sound, SettingsAreStoredAndHoldAfterALaunch) {
    const auto sliders = SceneObject::Create("Settings")->AddComponent<VolumeSliderManager>();
    sliders->soundVolumeSlider = SceneObject::CreateRect("Sound")->AddComponent<Slider>();
    sliders->musicVolumeSlider = SceneObject::CreateRect("Music")->AddComponent<Slider>();
    RunFrames();
    sliders->soundVolumeSlider->SetValue(0.42f);
    sliders->musicVolumeSlider->SetValue(0);
    player->ToggleSoundMute();
    EXPECT_EQ(Prefs().GetFloat("sound_volume"), 0.42f);
    // The default of 1 makes sure that the 0 was really stored.
    EXPECT_EQ(Prefs().GetInt("sound_enabled", 1), 0);

    // Cleared in memory, so that the mute after the launch can come from the preferences alone.
    CoreMuteManager::Instance().IsSoundMuted = false;
    Launch();
    player->PlaySound("Coin");
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(Decibels("MusicVolume"), SilenceDecibels);
    // The sliders sit on an object of their own, so they outlive the launch and now act on the new
    // player's music.
    sliders->musicVolumeSlider->SetValue(0.5f);
    // Half the volume is 20 * log10(0.5), about -6.02 dB. It is applied in the mixer, so the
    // source itself stays at 1.
    EXPECT_NEAR(Decibels("MusicVolume"), -6.02f, 0.01f);
    EXPECT_EQ(player->musicAudioSource->volume, 1);
}

TEST_F(Sound, MusicPlaysInPassesAndResumesAfterBackgroundAndLaunch) {
    player->PlayMusic("Casino");
    RunSeconds(10);
    Lifecycle::NotifyPause(true);
    RunSeconds(100);
    Lifecycle::NotifyPause(false);
    RunSeconds(1);
    // The hundred seconds in the background neither move the music on to another clip nor start
    // the same one again.
    EXPECT_EQ(played.size(), 1u);
    EXPECT_EQ(Prefs().GetString("Casino_clip"), "clip_neon_bossa");

    Launch();
    player->PlayMusic("Casino");
    RunFrames(2);
    // The place to resume from is the ten seconds reached when the pause came, not the eleven
    // played by the launch.
    EXPECT_NEAR(player->musicAudioSource->PlaybackTime(), 10, 0.1);
    RunSeconds(125);
    // The first entry is from before the launch and the second is the resumed clip. The 125
    // seconds cover its rest and the whole of the other clip, so the pass starts over.
    EXPECT_EQ(played, (std::vector<std::string>{"neon_bossa", "neon_bossa", "midnight_strip", "neon_bossa"}));
}

TEST_F(Sound, ALoadThatEndsAfterASwitchStartsNothing) {
    player->PlayMusic("Casino");
    // No frame runs between the two calls, so the first load can't have started its clip before
    // the switch. Its late end must not play over the new music.
    player->PlayMusic("Bonus");
    RunSeconds(1);
    EXPECT_EQ(played, std::vector<std::string>{"lucky_stroll"});
}

TEST_F(Sound, WhenEveryClipFailsTheIdIsTriedAgainAfterThirtyGameSeconds) {
    int failures = 0;
    const int listener = Log::Listen([&](LogLevel level, std::string_view line) {
        failures += level == LogLevel::Error && line.starts_with("All music tracks failed to play");
    });
    // The fallback list has to fail too, or its music would play in place of the missing clip.
    List("Bonus").clips = {{"missing"}};
    player->musicLibrary->fallbackMusicList.clips = {{"missing"}};
    player->PlayMusic("bonus");
    RunSeconds(29);
    // These ten seconds add nothing to the wait: it stands at 29 game seconds, and the two after
    // the pause bring it to 31, past the thirty.
    Time::SetScale(0);
    RunSeconds(10);
    EXPECT_EQ(failures, 1);
    Time::SetScale(1);
    RunSeconds(2);
    EXPECT_EQ(failures, 2);
    // The listener holds a reference to the local counter, so it must not outlive the test.
    Log::StopListening(listener);
}

TEST_F(Sound, MusicWithEveryEffectOnTopNeverClips) {
    Audio::StartRecording();
    player->PlayMusic("Level12");
    RunSeconds(2);
    for (const std::string& id : player->soundLibrary->GetAllSoundIDs()) {
        player->PlaySound(id);
        RunFrames();
    }
    RunSeconds(2);
    Audio::SaveRecording(folder / "mix.wav");

    const std::vector<int16_t> mix = ReadWavSamples(folder / "mix.wav");
    const auto peak = [](std::span<const int16_t> part) {
        return std::ranges::max(part | std::views::transform([](int sample) { return std::abs(sample); }));
    };
    // The first third is music alone as long as the effects take no more than two seconds to
    // start: with half a second for them, the recording is 4.5 s long and its third ends at 1.5 s.
    const int musicAlone = peak(std::span(mix).first(mix.size() / 3));
    EXPECT_GT(musicAlone, 1000);
    EXPECT_GT(peak(mix), 2 * musicAlone);
    EXPECT_LT(peak(mix), INT16_MAX);
}

/// Writes a letter for each preset that reaches it.
struct RecordingMotor : Services::HapticDevice {
    bool IsSupported() const override { return supported; }
    void PlayPreset(HapticPreset preset) override { felt += preset == HapticPreset::LightImpact ? 'l' : 'm'; }
    void PlayConstant(float, float, float) override { felt += 'c'; }
    // Emphasis and clips leave no letter, so an empty string speaks of presets and constants
    // alone.
    void PlayEmphasis(float, float) override {}
    void PlayClip(const std::string&) override {}
    void Stop() override {}

    bool supported = true;
    std::string felt;
};

TEST_F(Sound, GameMomentsVibrateAsTheirPatterns) {
    const auto motor = std::make_shared<RecordingMotor>();
    Services::Install<Services::HapticDevice>(motor);
    // The cases share one motor and one manager, so their order matters: the last one switches
    // haptics off and would silence any case put after it. In the first, three calls within a few
    // frames are felt once. BuildingAnimation(2, 0.2f) gives 2 / 0.2 = 10 pulses, and a Bomb soon
    // after BombBomb cuts the long build-up short.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { GameHaptics::Zevod(), GameHaptics::Zevod(), RunFrames(2), GameHaptics::Zevod(); }, "l"},
        {GameHaptics::IncorrectZevod, "ll"},
        {[] { GameHaptics::BuildingAnimation(2, 0.2f); }, std::string(10, 'l')},
        {[] { GameHaptics::BombBomb(1.5f); }, std::string(30, 'l') + 'm'},
        {[] { GameHaptics::BombBomb(1.5f), RunFrames(), GameHaptics::Bomb(); }, "llm"},
        {[] { GameHaptics::ColorBombCombo(0.3f, 40), GameHaptics::ColorBomb(0); }, std::string(15, 'l')},
        {[] { GameHaptics::BonusReel(); }, "ccc"},
        {[] { HapticManager::Instance()->ToggleHaptics(), GameHaptics::Bomb(); }, ""},
    };
    // Patterns have to play to their end even while game time stands still.
    Time::SetScale(0);
    for (const auto& [moment, expected] : cases) {
        motor->felt.clear();
        moment();
        RunSeconds(3);
        EXPECT_EQ(motor->felt, expected);
    }
    EXPECT_EQ(Prefs().GetInt("haptics_enabled", 1), 0);

    motor->supported = false;
    // A new launch is needed for the missing support to show in the preference.
    Launch();
    EXPECT_EQ(Prefs().GetInt("haptics_can_play", 1), 0);
}

} // namespace
} // namespace Tarv
