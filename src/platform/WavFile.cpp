/*
 * Converts between an AudioClip in memory and a little-endian WAV file. Load reads the whole file,
 * walks its chunks to find the format and the samples, and copies the samples into a new clip.
 * Save builds the complete file in a buffer, resampling as it goes, and writes it in one call.
 * Both report failure through `error`, with a null or false result.
 */
#include "platform/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace {

// Put together byte by byte, so neither alignment nor the machine's byte order matters. The top
// byte is widened first, as shifting it as an int could reach the sign bit.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

}  // namespace

ClipPtr WavFile::Load(const std::filesystem::path& file, std::string name, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return nullptr;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto fail = [&](const char* problem) -> ClipPtr {
        error = file.string() + ": " + problem;
        return nullptr;
    };
    // The opening 12 bytes are a tag, a size and the form type; the size is not used.
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");
    // The chunk walk fills these in, and they are checked only after it, so the chunks may come in
    // either order.
    int channels = 0, rate = 0, bits = 0;
    const unsigned char* samples = nullptr;
    std::size_t sampleBytes = 0;
    // Chunks are walked by their sizes, never trusted past the end of the file.
    for (std::size_t at = 12; at + 8 <= data.size();) {
        std::uint32_t size = U32(&data[at + 4]);
        // Compared with the bytes left, which the loop condition keeps from going below zero;
        // adding `size` to `at` instead could wrap where size_t is 32 bits.
        if (size > data.size() - at - 8) return fail("a chunk runs past the end of the file");
        const unsigned char* body = &data[at + 8];
        if (std::memcmp(&data[at], "fmt ", 4) == 0 && size >= 16) {
            if (U16(body) != 1) return fail("only uncompressed PCM is read");
            channels = U16(body + 2);
            rate = static_cast<int>(U32(body + 4));
            bits = U16(body + 14);
        } else if (std::memcmp(&data[at], "data", 4) == 0) {
            samples = body;
            sampleBytes = size;
        }
        // Chunks start on even offsets, so an odd body has a padding byte: a 5-byte body at 12
        // puts the next chunk at 12 + 8 + 5 + 1 = 26.
        at += 8 + size + (size & 1);
    }
    // A file without a format chunk leaves these at 0 and is refused here too.
    if (bits != 16 || channels < 1 || channels > 2 || rate <= 0) return fail("only 16-bit mono or stereo PCM is read");
    if (!samples) return fail("no sound data");
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate;
    clip->channels = channels;
    // Counts single samples over all channels, left and right interleaved; an odd last byte is
    // dropped.
    clip->samples.resize(sampleBytes / 2);
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<std::int16_t>(U16(samples + 2 * i));
    return clip;
}

bool WavFile::Save(const AudioClip& clip, const std::filesystem::path& file, int sampleRate, std::string& error) {
    const int ch = std::max(1, clip.channels);
    const std::size_t frames = clip.samples.size() / static_cast<std::size_t>(ch);
    // Source frames per output frame. Going from 44100 to 22050 gives 2, so 1000 frames become 500
    // and the duration is kept.
    const double ratio = static_cast<double>(clip.sampleRate) / sampleRate;
    const auto outFrames = static_cast<std::size_t>(std::floor(static_cast<double>(frames) / ratio));
    std::vector<unsigned char> out;
    out.reserve(44 + outFrames * static_cast<std::size_t>(ch) * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // This size leaves out the first 8 bytes of the file, hence 36 and not the full 44 of the
    // header.
    Put32(out, static_cast<std::uint32_t>(36 + outFrames * static_cast<std::size_t>(ch) * 2));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<std::uint16_t>(ch));
    Put32(out, static_cast<std::uint32_t>(sampleRate));
    Put32(out, static_cast<std::uint32_t>(sampleRate * ch * 2));
    Put16(out, static_cast<std::uint16_t>(ch * 2));
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, static_cast<std::uint32_t>(outFrames * static_cast<std::size_t>(ch) * 2));
    for (std::size_t f = 0; f < outFrames; ++f) {
        // Linear interpolation is enough for the soft synthesised clips.
        double src = static_cast<double>(f) * ratio;
        auto i0 = static_cast<std::size_t>(src);
        // The last frame has no successor and is blended with itself. An empty clip has no output
        // frames, so `frames - 1` is never reached with 0.
        std::size_t i1 = std::min(i0 + 1, frames - 1);
        // Doubling the rate makes the ratio 0.5, so output frame 3 reads position 1.5, halfway
        // between source frames 1 and 2.
        auto t = static_cast<float>(src - static_cast<double>(i0));
        for (int c = 0; c < ch; ++c) {
            float a = clip.samples[i0 * static_cast<std::size_t>(ch) + static_cast<std::size_t>(c)];
            float b = clip.samples[i1 * static_cast<std::size_t>(ch) + static_cast<std::size_t>(c)];
            float v = std::clamp(a + (b - a) * t, -32768.0f, 32767.0f);
            Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v))));
        }
    }
    std::ofstream o(file, std::ios::binary | std::ios::trunc);
    // A failed open leaves the stream in a failed state, so this one test covers opening as well
    // as writing.
    if (!o.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace engine
