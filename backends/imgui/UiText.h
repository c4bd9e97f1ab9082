// Lays text out for the widget renderer: paragraphs wrapped to a width, long words broken,
// and labels shrunk until they fit their box. Knows nothing of fonts but a width measure.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

class UiText {
public:
    // Width of a run of UTF-8 text at a font size; both in the same units.
    using Measure = std::function<float(std::string_view text, float size)>;

    struct Line {
        std::size_t begin = 0, end = 0;  // byte offsets into the laid-out text
        float width = 0;
    };
    struct Block {
        float size = 0;        // the font size used
        float lineHeight = 0;  // baseline to baseline
        std::vector<Line> lines;
        float width = 0, height = 0;
    };

    // Splits at '\n' and wraps each paragraph greedily at spaces; a word wider than
    // maxWidth is broken between characters. maxWidth <= 0 wraps only at '\n'.
    static std::vector<Line> Wrap(std::string_view text, float size, float maxWidth, const Measure& measure);

    // Lays the text out at `size` if it fits maxWidth (and maxHeight, when above 0), else at
    // the largest smaller size that does, down to minScale of it. One-line boxes shrink;
    // taller ones wrap first and shrink only when the wrapped lines do not fit.
    static Block Fit(std::string_view text, float size, float maxWidth, float maxHeight, float lineSpacing,
                     const Measure& measure, float minScale = 0.5f);
};

}  // namespace engine
