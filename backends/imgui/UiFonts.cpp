#include "UiFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <imgui.h>

#include "platform/Content.h"
#include "platform/Debug.h"
#include "platform/FreedMemory.h"

namespace engine {

namespace {

constexpr float kSmallest = 8;      // pixels
constexpr float kRatio = 1.12f;     // from one rung to the next
constexpr int kLastRung = 30;       // about 240 pixels
constexpr int kMeasureRung = 16;    // about 49 pixels, always baked
constexpr std::uint64_t kKeepDraws = 600;

// Latin-1 and the few signs the texts use (quotes, dashes, the ellipsis, infinity, stars).
const ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201E, 0x2022, 0x2022, 0x2026, 0x2026,
                           0x20AC, 0x20AC, 0x2190, 0x2193, 0x221E, 0x221E, 0x2605, 0x2606, 0x2713, 0x2713,
                           0};

bool ReadFile(std::string_view relative, std::vector<std::uint8_t>& out, std::string& error) {
    auto path = Content::PathOf(relative);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot read the font {}", path.string());
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (out.empty()) {
        error = fmt::format("the font {} is empty", path.string());
        return false;
    }
    return true;
}

}  // namespace

constexpr const char* kRegularFile = "fonts/DejaVuSans.ttf";
constexpr const char* kBoldFile = "fonts/DejaVuSans-Bold.ttf";

bool UiFonts::Load(std::string& error) {
    std::vector<std::uint8_t> regular, bold;
    _loaded = ReadFile(kRegularFile, regular, error) && ReadFile(kBoldFile, bold, error);
    return _loaded;
}

int UiFonts::RungOf(float pixels) {
    if (pixels <= kSmallest) return 0;
    // The smallest rung at least that tall (a hair of slack keeps exact rungs exact).
    int rung = static_cast<int>(std::ceil(std::log(pixels / kSmallest) / std::log(kRatio) - 1e-3));
    return std::clamp(rung, 0, kLastRung);
}

float UiFonts::RungPixels(int rung) { return std::round(kSmallest * std::pow(kRatio, static_cast<float>(rung)) * 2) / 2; }

ImFont* UiFonts::Pick(float pixels, bool bold) {
    Key key{RungOf(pixels), bold};
    _lastUsed[key] = _draw;
    if (auto it = _baked.find(key); it != _baked.end()) return it->second;
    _missing = true;
    // Meanwhile the nearest baked size of the weight.
    ImFont* best = nullptr;
    int bestDistance = 1 << 20;
    for (auto& [k, font] : _baked)
        if (k.second == bold && std::abs(k.first - key.first) < bestDistance) {
            bestDistance = std::abs(k.first - key.first);
            best = font;
        }
    return best;
}

ImFont* UiFonts::Measurer(bool bold) const {
    auto it = _baked.find({kMeasureRung, bold});
    return it == _baked.end() ? nullptr : it->second;
}

void UiFonts::Build(ImFontAtlas& atlas) {
    _missing = false;
    // 1.4 MB of font files, needed only while the glyphs are drawn into the atlas.
    std::vector<std::uint8_t> regular, bold;
    std::string error;
    if (!ReadFile(kRegularFile, regular, error) || !ReadFile(kBoldFile, bold, error)) {
        Debug::Warning("UI: " + error + "; the text keeps the sizes it has");
        return;
    }
    atlas.Clear();
    _baked.clear();
    std::vector<Key> keys{{kMeasureRung, false}, {kMeasureRung, true}};
    for (auto& [key, used] : _lastUsed)
        if (_draw - used <= kKeepDraws && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    std::erase_if(_lastUsed, [this](const auto& entry) { return _draw - entry.second > kKeepDraws; });
    // Regular first: the atlas's first font is the default for anything ImGui draws itself.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.second != b.second ? !a.second : a.first < b.first; });
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    for (const Key& key : keys) {
        std::vector<std::uint8_t>& data = key.second ? bold : regular;
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;
        float pixels = RungPixels(key.first);
        // Sideways oversampling sharpens small text placed between pixels; big glyphs need none.
        config.OversampleH = pixels < 40 ? 2 : 1;
        config.OversampleV = 1;
        config.PixelSnapH = false;
        fmt::format_to_n(config.Name, sizeof(config.Name) - 1, "DejaVu{} {}px", key.second ? " Bold" : "", pixels);
        ImFont* font = atlas.AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), pixels, &config, kGlyphs);
        if (!font) continue;
        _baked[key] = font;
        // The atlas copies font data it does not own, 0.7 MB for every size: read ours instead.
        ImFontConfig& added = atlas.ConfigData.back();
        if (added.FontData != data.data()) {
            IM_FREE(added.FontData);
            added.FontData = data.data();
            added.FontDataOwnedByAtlas = false;
        }
    }
    atlas.Build();
    // The fonts keep their glyphs; what they were made from goes with the files.
    atlas.ClearInputData();
}

void UiFonts::Upload(ImFontAtlas& atlas) {
    ReleaseTexture(atlas);
    unsigned char* alpha = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&alpha, &width, &height);
    if (!alpha) return;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (epoxy_is_desktop_gl()) {
        // Coverage only, read back as white with that alpha: a quarter of the RGBA atlas.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        _textureBytes = static_cast<std::size_t>(width) * height;
    } else {
        // WebGL has no swizzle.
        unsigned char* rgba = nullptr;
        atlas.GetTexDataAsRGBA32(&rgba, &width, &height);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        _textureBytes = static_cast<std::size_t>(width) * height * 4;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    _texture = id;
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(id)));
    atlas.ClearTexData();
    ReturnFreedMemory();
}

void UiFonts::ReleaseTexture(ImFontAtlas& atlas) {
    if (_texture) glDeleteTextures(1, &_texture);
    _texture = 0;
    _textureBytes = 0;
    atlas.SetTexID(nullptr);
}

}  // namespace engine
