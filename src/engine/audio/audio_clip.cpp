#include "engine/audio/audio_clip.h"

#include "engine/data/content.h"

#include <algorithm>
#include <array>
#include <future>
#include <map>
#include <optional>

#include <sys/stat.h>

namespace Engine {

namespace {

constexpr std::string_view ClipExtension = ".wav";

std::string ClipFolder() {
    return Content::BakedFolder() + "/sound";
}

/// What tells a file from itself rewritten or replaced: its place on the disk, its size and its times.
using FileStamp = std::array<int64_t, 7>;

/// Empty if there is no regular file at `file`.
std::optional<FileStamp> StampOf(const std::filesystem::path& file) {
    struct stat status{};
    if (stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp{static_cast<int64_t>(status.st_dev),
                     static_cast<int64_t>(status.st_ino),
                     status.st_size,
                     status.st_mtim.tv_sec,
                     status.st_mtim.tv_nsec,
                     status.st_ctim.tv_sec,
                     status.st_ctim.tv_nsec};
}

/// A clip's format as reading its file gave it, or what reading it threw, and the file as it was before the read.
struct FormatRead {
    FileStamp stamp;
    WavFormat format;
    std::exception_ptr fault;
};

/// By the files' stems.
using FormatsRead = std::map<std::string, FormatRead, std::less<>>;

FormatsRead ReadFormats(const std::filesystem::path& folder) {
    FormatsRead formats;
    std::error_code error;
    try {
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() != ClipExtension)
                continue;
            const std::optional<FileStamp> stamp = StampOf(entry.path());
            if (!stamp)
                continue;
            FormatRead& read = formats[entry.path().stem().string()];
            read.stamp = *stamp;
            try {
                read.format = ReadWavFormat(entry.path());
            } catch (...) {
                read.fault = std::current_exception();
            }
        }
    } catch (const std::filesystem::filesystem_error&) {
        // The clips not listed are read at their loads.
    }
    return formats;
}

/// The formats being read, or read, ahead of the clips' loads.
struct FormatsAhead {
    std::future<FormatsRead> reading;
    FormatsRead formats;

    /// The format that was read for `stem`, taken so that a later load of it reads its file again.
    std::optional<FormatRead> Take(std::string_view stem) {
        if (reading.valid())
            formats = reading.get();
        const auto found = formats.find(stem);
        if (found == formats.end())
            return std::nullopt;
        FormatRead read = found->second;
        formats.erase(found);
        return read;
    }
};

FormatsAhead& TheFormatsAhead() {
    static FormatsAhead ahead;
    return ahead;
}

} // namespace

std::unique_ptr<AudioClip> AudioClip::LoadAsset(const std::string& address) {
    // The stem has no folders, so no address leads out of the baked one.
    const std::string_view stem = Content::Stem(address);
    const std::string file = ClipFolder() + "/" + std::string(stem) + std::string(ClipExtension);
    std::optional<FormatRead> ahead = TheFormatsAhead().Take(stem);
    const std::optional<FileStamp> stamp = StampOf(file);
    // The file is looked at again only to tell of a path that cannot be looked at.
    if (!stamp && !std::filesystem::is_regular_file(file))
        return nullptr;
    if (ahead && (!stamp || ahead->stamp != *stamp))
        ahead.reset(); // Rewritten or replaced since.
    auto clip = std::make_unique<AudioClip>();
    clip->file = file;
    if (!ahead) {
        clip->format = ReadWavFormat(file);
    } else if (ahead->fault) {
        std::rethrow_exception(ahead->fault);
    } else {
        clip->format = ahead->format;
    }
    return clip;
}

void AudioClip::ReadFormatsAhead() {
    FormatsAhead& ahead = TheFormatsAhead();
    ahead.formats.clear();
    ahead.reading = std::async(std::launch::async, [folder = ClipFolder()] { return ReadFormats(folder); });
}

const SharedSamples& AudioClip::Samples() {
    if (!samples) {
        // Silence stays in place if the read throws, so a damaged file is reported once.
        samples = std::make_shared<std::span<const int16_t>>();
        samples = MapWavSamples(file);
    }
    return samples;
}

void AudioClip::ReleaseAwayFrom(double seconds) {
    constexpr double KeptBehindSeconds = 1;
    constexpr double KeptAheadSeconds = 4;
    if (!samples) // Nothing has been read.
        return;
    const auto sampleAt = [&](double at) {
        return static_cast<size_t>(std::max(at, 0.0) * format.sampleRate) * format.channels;
    };
    ReleaseMappedSamples(*samples, sampleAt(seconds - KeptBehindSeconds), sampleAt(seconds + KeptAheadSeconds));
}

} // namespace Engine
