// Turns the recipes under content/sound into WAV files. docs/sound.md describes them.

#include "mixdown.h"

#include "engine/audio/wav.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <set>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Parse errors gain the file's path, which the library's message lacks.
json ReadJson(const fs::path& file) {
    try {
        return json::parse(std::ifstream(file));
    } catch (const json::exception& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
}

/// In the user's cache folder, so that every preset and checkout shares it; `otherwise` if there is none.
fs::path OpenCache(const fs::path& otherwise) {
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const fs::path root = cacheHome && *cacheHome ? cacheHome : home ? fs::path(home) / ".cache" : otherwise;
    std::error_code error;
    // create_directories also returns false for a folder that already exists, so the error code
    // decides, not the result.
    if (const fs::path shared = root / "brisquay/sound"; fs::create_directories(shared, error), !error)
        return shared;
    fs::create_directories(otherwise);
    return otherwise;
}

// Each clip is synthesised into the cache, under a name hashed from all that shapes it, and then
// published to the output folder under its own name. `baked` gathers the clip names across all
// recipe files, both to refuse duplicates and to tell which output files are stale, so an object
// serves for one BakeAll.
class SoundBaker {
public:
    // The fallback cache lies beside the output folder, not in it, because BakeAll clears the
    // output folder of whatever isn't named after a clip.
    SoundBaker(const fs::path& recipes, const fs::path& output, std::string version)
        : recipes(recipes), output(output), cache(OpenCache(output.parent_path() / "sound_cache")),
          version(std::move(version)), instruments(ReadJson(recipes / "instruments.json")) {}

    void BakeAll() {
        fs::create_directories(output);
        for (const char* folder : {"effects", "music"}) {
            for (const fs::path& file : fs::directory_iterator(recipes / folder))
                BakeFile(file);
        }
        // This has to wait until every recipe file is read, as `baked` is complete only then. A
        // faulty recipe throws before this point, so nothing stale is removed in a failed bake.
        for (const fs::path& file : fs::directory_iterator(output)) {
            if (!baked.contains(file.stem()))
                fs::remove(file);
        }
    }

private:
    void BakeFile(const fs::path& file) {
        const json clips = ReadJson(file);
        for (const auto& [name, recipe] : clips.items()) {
            try {
                if (!baked.insert(name).second)
                    throw std::runtime_error("another file has a clip of this name");
                Publish(Synthesise(recipe), output / (name + ".wav"));
            } catch (const std::exception& error) {
                throw std::runtime_error(file.string() + ": " + name + ": " + error.what());
            }
        }
    }

    /// Returns the clip's file in the cache.
    fs::path Synthesise(const json& source) const {
        const Synth::Recipe recipe = Synth::ReadRecipe(source, instruments);
        // Only the instruments that the clip's tracks play go into the key, so changing one
        // remakes just the clips that use it, while a new version remakes all. dump() writes the
        // parsed values, so reformatting a recipe file changes no key.
        std::string inputs = version + source.dump();
        for (const json& track : source["tracks"])
            inputs += instruments[track["play"].get<std::string>()].dump();
        const fs::path cached = cache / (std::to_string(std::hash<std::string>()(inputs)) + ".wav");
        if (!fs::exists(cached)) {
            // Renamed into place, because another build may be reading the cache.
            const fs::path partial = cached.string() + "." + std::to_string(getpid());
            Engine::WriteWav(partial, Synth::SampleRate, recipe.stereo ? 2 : 1, Synth::MixDown(recipe));
            fs::rename(partial, cached);
        }
        return cached;
    }

    static void Publish(const fs::path& cached, const fs::path& target) {
        std::error_code error;
        // True when the target is already a link to this cache file. A missing target only sets
        // `error`, and the work goes on below.
        if (fs::equivalent(cached, target, error))
            return;
        // A hard link can't be created over an existing name. Removing the name also leaves the
        // older cache file it may link to intact, where writing into it would change that file.
        fs::remove(target);
        fs::create_hard_link(cached, target, error);
        // Hard links can't cross file systems, so a cache on another one is copied from instead.
        if (error)
            fs::copy_file(cached, target);
    }

    fs::path recipes;
    fs::path output;
    fs::path cache;
    std::string version;
    json instruments;
    std::set<std::string> baked;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bake_sound RECIPE_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        SoundBaker(argv[1], argv[2], SYNTH_VERSION).BakeAll();
    } catch (const std::exception& error) {
        std::cerr << "error: " << error.what() << '\n';
        return 1;
    }
}
