// What can be heard.

#include "engine/audio/audio.h"
#include "playtest/driver.h"
#include "playtest/expression.h"

namespace Playtest {
namespace {

using namespace Engine;

// A function-local static is built on first use, so a sound counted during startup finds the map
// ready. Nothing here resets the counts.
std::map<std::string, int>& PlayCounts() {
    static std::map<std::string, int> counts;
    return counts;
}

void CountPlay(const Audio::PlayedSound& sound) {
    ++PlayCounts()[sound.cue];
    // One play counts once under each distinct name: cue "win" with clip "win_2" raises both,
    // while a clip named like its cue is not counted twice.
    if (sound.clip != sound.cue)
        ++PlayCounts()[sound.clip];
}
AT_STARTUP(Audio::OnPlayed().Add(Owner::Forever(), CountPlay));

/// `played SOUND`, or with a count: `played SOUND == 2`.
bool WasPlayed(Driver& driver, Arguments& arguments) {
    // A sound never played reads as 0, so `played SOUND == 0` can hold.
    const int count = PlayCounts()[arguments.Word()];
    return arguments.IsEmpty() ? count > 0 : Compare(driver, count, arguments);
}
PLAYTEST_CONDITION("played", WasPlayed);

PLAYTEST_COMMAND("record start", "", [](Driver&, Arguments&, Json&) { Audio::StartRecording(); });
PLAYTEST_COMMAND("record save", "FILE",
                 [](Driver&, Arguments& arguments, Json&) { Audio::SaveRecording(arguments.Text()); });

} // namespace
} // namespace Playtest
