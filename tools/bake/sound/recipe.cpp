/*
 * Turns the JSON of a clip into a Recipe, with beats converted to seconds and note names to
 * numbers. ReadRecipe works out the length of a beat first, since the loop and all note times
 * depend on it, then reads for each track its instrument and its notes. ReadSteps flattens the
 * notes into one list of words, and ReadNotes derives time, length and gain from a word's place in
 * that list. Mistakes surface as exceptions, either thrown here or by the JSON library when a
 * required field is missing.
 */
#include "recipe.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

namespace Synth {

using nlohmann::json;

namespace {

constexpr float AccentGain = 1.35f;
constexpr float GhostGain = 0.5f;

// Makes a misspelt field an error, where it would otherwise be ignored and its default used. A new
// field has to be added to the list at the call as well.
void CheckKeys(const json& object, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object.items()) {
        if (std::ranges::find(known, key) == known.end())
            throw std::runtime_error("unknown field \"" + key + "\"");
    }
}

// For values that are divided by, raised to a power or used as a length, where 0 or less makes no
// sense.
float Positive(const json& object, const char* key, float absent) {
    const float value = object.value(key, absent);
    if (value <= 0)
        throw std::runtime_error(std::string("\"") + key + "\" must be above 0");
    return value;
}

Partial ReadPartial(const json& row) {
    return {row.at(0), row.at(1), row.at(2)};
}

Wobble ReadWobble(const json& object, const char* key) {
    return object.contains(key) ? Wobble{object[key].at(0), object[key].at(1)} : Wobble{};
}

Instrument ReadInstrument(const json& source) {
    CheckKeys(source, {"partials", "noise", "modulator", "attack", "release", "glide", "vibrato", "tremolo"});
    Instrument instrument;
    for (const json& row : source.value("partials", json::array()))
        instrument.partials.push_back(ReadPartial(row));
    if (const auto row = source.find("noise"); row != source.end())
        instrument.noise = {row->at(0), row->at(1), row->at(2), row->at(3)};
    if (source.contains("modulator"))
        instrument.modulator = ReadPartial(source["modulator"]);
    if (const auto row = source.find("glide"); row != source.end()) {
        instrument.glide = row->at(0);
        instrument.glideTime = row->at(1);
    }
    instrument.attack = Positive(source, "attack", instrument.attack);
    instrument.release = source.value("release", 0.0f);
    instrument.vibrato = ReadWobble(source, "vibrato");
    instrument.tremolo = ReadWobble(source, "tremolo");
    return instrument;
}

int ReadPitch(const std::string& name) {
    static const std::regex pattern("([A-G])([#b]?)([0-9])");
    std::smatch parts;
    if (!std::regex_match(name, parts, pattern))
        throw std::runtime_error("\"" + name + "\" is no note");
    // The place in the string is the number of semitones above C, the spaces standing for the
    // black keys: D is 2, F is 5. A4 thus becomes 12 * 5 + 9 = 69, and Bb3 becomes 48 + 11 - 1 =
    // 58.
    const int semitone = static_cast<int>(std::string_view("C D EF G A B").find(parts.str(1)));
    return 12 * (std::stoi(parts[3]) + 1) + semitone + (parts[2] == "#") - (parts[2] == "b");
}

/// One word for each step, with the repeats written out and the bar lines left out.
std::vector<std::string> ReadSteps(const json& track) {
    const json& notes = track.at("notes");
    std::vector<std::string> steps;
    // Lines and passes run into one list, so a "-" that opens a line or a repeat prolongs the note
    // before it. A repeat of 0 leaves the track without notes.
    for (int pass = track.value("repeat", 1); pass > 0; --pass) {
        for (const json& line : notes.is_array() ? notes : json::array({notes})) {
            std::istringstream words(line.get<std::string>());
            for (std::string word; words >> word;) {
                if (word != "|")
                    steps.push_back(word);
            }
        }
    }
    return steps;
}

std::vector<TimedNote> ReadNotes(const json& track, float secondsPerBeat, float swing) {
    const float stepLength = Positive(track, "step", 1) * secondsPerBeat;
    const float start = track.value("at", 0.0f) * secondsPerBeat;
    const std::vector<std::string> steps = ReadSteps(track);
    std::vector<TimedNote> notes;
    for (size_t i = 0; i < steps.size(); ++i) {
        std::string word = steps[i];
        if (word == "." || word == "-")
            continue;
        // Each "-" that follows directly adds a step to the length: "C4 - - ." lasts three. One
        // after a rest has nothing to prolong and is skipped above.
        size_t end = i + 1;
        while (end < steps.size() && steps[end] == "-")
            ++end;

        // The swell grows evenly in ratio from 1 at the first step: with a swell of 2 and 8 steps,
        // step 4 is multiplied by 2^0.5, about 1.41. The full 2 would fall on the step after the
        // last.
        float gain = track.value("gain", 1.0f) * std::pow(Positive(track, "swell", 1), 1.0f * i / steps.size());
        if (word.ends_with('!') || word.ends_with('?')) {
            gain *= word.back() == '!' ? AccentGain : GhostGain;
            word.pop_back();
        }
        float time = start + i * stepLength;
        // Only notes halfway between two beats are delayed; the tolerance absorbs float rounding.
        // At tempo 120 with half-beat steps, step 3 starts at 0.75 s, which is beat 1.5, and a
        // swing of 0.1 moves it to 0.8 s. Its length stays the same.
        if (const float beats = time / secondsPerBeat; std::abs(beats - std::floor(beats) - 0.5f) < 0.01f)
            time += swing * secondsPerBeat;

        std::istringstream chord(word);
        for (std::string name; std::getline(chord, name, '+');)
            notes.push_back({time, gain, {ReadPitch(name), (end - i) * stepLength, track.value("bend", 0.0f)}});
    }
    return notes;
}

} // namespace

Recipe ReadRecipe(const json& source, const json& instruments) {
    CheckKeys(source, {"tracks", "level", "reverb", "loop", "stereo", "tempo", "swing"});
    // Without a tempo a beat lasts one second, so times in the recipe can then be read as seconds.
    const float secondsPerBeat = 60 / Positive(source, "tempo", 60);
    Recipe recipe;
    recipe.level = source.value("level", recipe.level);
    recipe.reverb = source.value("reverb", recipe.reverb);
    recipe.loopLength = source.value("loop", 0.0f) * secondsPerBeat;
    recipe.stereo = source.value("stereo", false);
    for (const json& track : source.at("tracks")) {
        CheckKeys(track, {"play", "notes", "step", "at", "gain", "swell", "bend", "pan", "repeat"});
        const std::string name = track.at("play");
        if (!instruments.contains(name))
            throw std::runtime_error("unknown instrument \"" + name + "\"");
        recipe.tracks.push_back({ReadInstrument(instruments[name]),
                                 ReadNotes(track, secondsPerBeat, source.value("swing", 0.0f)),
                                 track.value("pan", 0.0f)});
    }
    return recipe;
}

} // namespace Synth
