/*
 * Plays the game by text commands and checks what a player would feel and hear. The fixture
 * installs a recording motor as the haptic device before the stage starts, and one test reads the
 * presets that reached it after each swap. The other records about a minute of swapping to a file
 * and compares the loudness of the music alone with that of the whole.
 */
#include "engine/audio/wav.h"
#include "game/game_test.h"
#include "services/device/haptics.h"
#include "services/registry.h"

#include <filesystem>

namespace {

using namespace Engine;
using Services::HapticPreset;

/// Writes a letter for each preset that reaches it, and when.
struct RecordingMotor : Services::HapticDevice {
    bool IsSupported() const override { return true; }
    void PlayPreset(HapticPreset preset) override {
        // Every preset but LightImpact is written as m, so that letter doesn't tell which one
        // came.
        felt += preset == HapticPreset::LightImpact ? 'l' : 'm';
        times.push_back(Time::UnscaledNow());
    }
    void PlayConstant(float, float, float) override { felt += 'c'; }
    void PlayEmphasis(float, float) override {}
    void PlayClip(const std::string&) override {}
    void Stop() override {}

    std::string felt;
    std::vector<double> times;
};

class InGameSound : public GameTest {
protected:
    void SetUp() override {
        Driver();
        Services::Install<Services::HapticDevice>(motor);
        Run("stage veteran");
        Run("start");
    }

    std::shared_ptr<RecordingMotor> motor = std::make_shared<RecordingMotor>();
};

TEST_F(InGameSound, SwapsAreFeltUntilHapticsAreSwitchedOff) {
    Run("set board ~~~~~/~~~~~/~~~~~/~~~~~/~RR~R");
    // The R of column 4 moves to column 3, beside those in columns 1 and 2, for three in a row.
    Run("swap 4 4 3 4");
    Run("settle");
    EXPECT_EQ(motor->felt.substr(0, 1), "l");

    Run("set board ~~~~~/~~~~~/~~~~~/~~~~~/RG~~~");
    motor->felt.clear();
    motor->times.clear();
    Run("swap 0 4 1 4");
    Run("settle");
    // Has to stop the test on failure, since the next line reads two entries of times.
    ASSERT_EQ(motor->felt, "ll");
    EXPECT_NEAR(motor->times[1] - motor->times[0], 0.05, 0.02);

    Run("tap Settings");
    Run("wait 0.5");
    Run("tap Haptics/Switch");
    EXPECT_TRUE(Holds("preference haptics_enabled == 0"));
    Run("key Escape");
    Run("wait 1");
    Run("set board ~~~~~/~~~~~/~~~~~/~~~~~/RG~~~");
    motor->felt.clear();
    Run("swap 0 4 1 4");
    Run("settle");
    EXPECT_EQ(motor->felt, "");
}

TEST_F(InGameSound, AMinuteOfPlayHasMusicAndEffectsAndNeverClips) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / Format("minute_{0}.wav", getpid());
    const auto now = [&] { return Run("state")["time"].AsDouble(); };
    const double start = now();
    Run("record start");
    Run("wait 2");
    // The last swap may settle after the minute is over, so the length is measured again below
    // instead of taken as 60.
    while (now() < start + 60) {
        Run("swap-any");
        Run("settle");
    }
    const double seconds = now() - start;
    Run("record save " + file.string());
    const std::vector<int16_t> samples = ReadWavSamples(file);
    std::filesystem::remove(file);

    const auto peak = [](std::span<const int16_t> part) {
        return std::ranges::max(part | std::views::transform([](int sample) { return std::abs(sample); }));
    };
    // The first second is the music alone, for nothing has been swapped yet.
    const size_t perSecond = static_cast<size_t>(static_cast<double>(samples.size()) / seconds);
    // Also stops an empty recording, for which max would have no element to return.
    ASSERT_GT(perSecond, 10000u);
    const int music = peak(std::span(samples).first(perSecond));
    EXPECT_GT(music, 500);
    EXPECT_GT(peak(samples), music * 3 / 2);
    EXPECT_LT(peak(samples), INT16_MAX);
    EXPECT_TRUE(Holds("played Chiptune_GameStart"));
}

} // namespace
