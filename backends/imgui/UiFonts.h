// The widget renderer's fonts: the shipped DejaVu Sans, regular and bold, baked into a
// Dear ImGui atlas at the pixel sizes in use, so text stays crisp at any window size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine {

// Sizes come from a ladder 12% apart: glyphs are drawn at most a little smaller than baked.
class UiFonts {
public:
    // Checks that the font files of the game's content can be read; false with the reason.
    // They are read again for each build of the atlas and let go after it.
    bool Load(std::string& error);
    bool Loaded() const { return _loaded; }

    // The font to draw text `pixels` tall with (framebuffer pixels), noting that its size
    // is in use. Until the atlas has that size, the nearest one it has.
    ImFont* Pick(float pixels, bool bold);
    // Any baked font of the weight: widths scale with the size, so it measures all sizes.
    ImFont* Measurer(bool bold) const;

    // Whether a size picked since the last build is missing from the atlas.
    bool NeedsRebuild() const { return _missing; }
    // Fills the atlas again with the sizes in recent use; Upload then makes its texture.
    void Build(ImFontAtlas& atlas);
    // Puts the built atlas into a GL texture (the context current) and drops the atlas's own
    // pixels: the GL keeps the only copy.
    void Upload(ImFontAtlas& atlas);
    // Needs the GL context current.
    void ReleaseTexture(ImFontAtlas& atlas);
    // Bytes of the atlas's texture, one per texel on desktop GL.
    std::size_t TextureBytes() const { return _textureBytes; }
    // Counts draws, so sizes unused for a while leave the atlas at its next build.
    void NextDraw() { ++_draw; }

    static int RungOf(float pixels);
    static float RungPixels(int rung);

private:
    using Key = std::pair<int, bool>;  // rung, bold
    bool _loaded = false;
    std::map<Key, ImFont*> _baked;
    std::map<Key, std::uint64_t> _lastUsed;
    std::uint64_t _draw = 0;
    bool _missing = true;
    unsigned _texture = 0;
    std::size_t _textureBytes = 0;
};

}  // namespace engine
