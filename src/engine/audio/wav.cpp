/*
 * Reads, maps and writes WAV files of 16-bit samples behind one fixed 44-byte header. Each way of
 * reading goes through the same header check first, so the sizes used afterwards are known to lie
 * within the file. Mapped samples stay in the file's pages: they are unmapped when the last holder
 * lets go, and parts of them can be given back to the system in between.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <array>
#include <bit>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Engine {

namespace {

static_assert(std::endian::native == std::endian::little, "WAV files are read and written as they lie in memory");

// Read and written as raw bytes, so the order and sizes of the fields are the file's layout; the
// size check below shows that no padding has crept in.
struct WavHeader {
    using Tag = std::array<char, 4>;

    Tag riff{'R', 'I', 'F', 'F'};
    uint32_t bytesAfterThis = 0;
    Tag wave{'W', 'A', 'V', 'E'};
    Tag format{'f', 'm', 't', ' '};
    uint32_t formatBytes = 16;
    uint16_t encoding = 1;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t bytesPerSecond = 0;
    uint16_t bytesPerFrame = 0;
    uint16_t bitsPerSample = 16;
    Tag data{'d', 'a', 't', 'a'};
    uint32_t dataBytes = 0;

    bool operator==(const WavHeader&) const = default;
};
static_assert(sizeof(WavHeader) == 44);

WavHeader MakeHeader(uint32_t sampleRate, uint16_t channels, uint32_t dataBytes) {
    const auto bytesPerFrame = static_cast<uint16_t>(channels * sizeof(int16_t));
    // The RIFF size leaves out the first 8 bytes, the tag and itself: 1000 bytes of data give
    // 1036.
    return {.bytesAfterThis = dataBytes + uint32_t{sizeof(WavHeader)} - 8,
            .channels = channels,
            .sampleRate = sampleRate,
            .bytesPerSecond = sampleRate * bytesPerFrame,
            .bytesPerFrame = bytesPerFrame,
            .dataBytes = dataBytes};
}

WavHeader ReadHeader(std::istream& stream, const std::filesystem::path& file) {
    WavHeader header;
    if (!stream.read(reinterpret_cast<char*>(&header), sizeof header))
        throw std::runtime_error("Cannot read " + file.string());
    // Rebuilds the header from its own rate, channels and data size, so every other field must
    // hold exactly what WriteWav would put there. A file with further chunks before its data fails
    // here.
    const bool isPlain = header == MakeHeader(header.sampleRate, header.channels, header.dataBytes);
    // Later divisions rely on these: the frame count divides by the frame's bytes, and a clip's
    // length by the rate. Bytes after the data are allowed.
    if (!isPlain || header.channels < 1 || header.channels > 2 || header.sampleRate == 0 ||
        sizeof header + header.dataBytes > std::filesystem::file_size(file))
        throw std::runtime_error(file.string() + " is not a whole 16-bit mono or stereo WAV file");
    return header;
}

} // namespace

WavFormat ReadWavFormat(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    const WavHeader header = ReadHeader(stream, file);
    // Counts frames, not samples: 176400 bytes of stereo, at 4 bytes a frame, are 44100 frames.
    return {static_cast<int>(header.sampleRate), header.channels, header.dataBytes / header.bytesPerFrame};
}

std::vector<int16_t> ReadWavSamples(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // ReadHeader leaves the stream just past the header, so the next read starts at the first
    // sample.
    std::vector<int16_t> samples(ReadHeader(stream, file).dataBytes / sizeof(int16_t));
    if (!stream.read(reinterpret_cast<char*>(samples.data()), std::ssize(samples) * sizeof(int16_t)))
        throw std::runtime_error("Cannot read " + file.string());
    return samples;
}

std::shared_ptr<const std::span<const int16_t>> MapWavSamples(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // The header is mapped too, as a mapping must start at a page boundary of the file. It also
    // keeps the length above 0, which mmap would refuse.
    const size_t length = sizeof(WavHeader) + ReadHeader(stream, file).dataBytes;
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    void* const address = descriptor < 0 ? MAP_FAILED : mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor, 0);
    // The mapping outlives its descriptor.
    if (descriptor >= 0)
        close(descriptor);
    if (address == MAP_FAILED)
        throw std::runtime_error("Cannot read " + file.string());
    // Pages of the file that are read ahead cost the mixer no wait on the disk.
    madvise(address, length, MADV_WILLNEED);

    // Owns the pages. A voice in a mix that still holds the samples keeps them mapped after the
    // clip is gone.
    struct Mapping {
        void* address;
        size_t length;
        std::span<const int16_t> samples;
        ~Mapping() { munmap(address, length); }
    };
    const auto* first = reinterpret_cast<const int16_t*>(static_cast<const char*>(address) + sizeof(WavHeader));
    const auto mapping =
        std::make_shared<const Mapping>(address, length, std::span(first, (length - sizeof(WavHeader)) / 2));
    // Points at the span but shares ownership of the whole Mapping, so callers need not know of
    // it.
    return {mapping, &mapping->samples};
}

void ReleaseMappedSamples(std::span<const int16_t> mapped, size_t from, size_t to) {
    // An empty span may have no mapping behind it, and then there is no header before its data to
    // count back to.
    if (mapped.empty())
        return;
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto address = [&](size_t sample) {
        // Indices past the end count as the end, so a caller may ask for more than the clip has.
        return reinterpret_cast<uintptr_t>(mapped.data() + std::min(sample, mapped.size()));
    };
    // The mapping starts with the header, at a page's start; the pages that hold any of the kept samples stay.
    const uintptr_t begin = address(0) - sizeof(WavHeader);
    const uintptr_t end = address(mapped.size());
    // Rounded down here and up below. With 4096-byte pages, samples 10000 to 20000 lie at bytes
    // 20044 to 40044, so bytes 16384 to 40960 stay.
    const uintptr_t keptFrom = address(from) & ~(page - 1);
    const uintptr_t keptTo = std::max((address(to) + page - 1) & ~(page - 1), keptFrom);
    // The addresses stay valid: a page given back is read from the file again when next touched.
    if (keptFrom > begin)
        madvise(reinterpret_cast<void*>(begin), keptFrom - begin, MADV_DONTNEED);
    if (keptTo < end)
        madvise(reinterpret_cast<void*>(keptTo), end - keptTo, MADV_DONTNEED);
}

void WriteWav(const std::filesystem::path& file, int sampleRate, int channels, std::span<const int16_t> samples) {
    const WavHeader header = MakeHeader(sampleRate, channels, samples.size_bytes());
    std::ofstream stream(file, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(&header), sizeof header);
    stream.write(reinterpret_cast<const char*>(samples.data()), header.dataBytes);
    // A failed open or write leaves the stream failed, so this one test after the flush covers
    // every step.
    if (!stream.flush())
        throw std::runtime_error("Cannot write " + file.string());
}

} // namespace Engine
