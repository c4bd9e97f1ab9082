#include "UiText.h"

#include <algorithm>

namespace engine {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The end of the UTF-8 character starting at i.
std::size_t NextChar(std::string_view s, std::size_t i) {
    ++i;
    while (i < s.size() && IsContinuation(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// Wraps one paragraph (no '\n' inside), offsets relative to the whole text.
void WrapParagraph(std::string_view text, std::size_t begin, std::size_t end, float size, float maxWidth,
                   const UiText::Measure& measure, std::vector<UiText::Line>& out) {
    auto width = [&](std::size_t b, std::size_t e) { return measure(text.substr(b, e - b), size); };
    if (maxWidth <= 0 || begin == end) {
        out.push_back({begin, end, begin == end ? 0.0f : width(begin, end)});
        return;
    }
    std::size_t lineBegin = begin;
    while (lineBegin < end) {
        // The line grows word by word while it fits.
        std::size_t lineEnd = lineBegin;
        float lineWidth = 0;
        std::size_t i = lineBegin;
        while (i < end) {
            std::size_t wordEnd = i;
            while (wordEnd < end && text[wordEnd] == ' ') ++wordEnd;
            while (wordEnd < end && text[wordEnd] != ' ') ++wordEnd;
            float w = width(lineBegin, wordEnd);
            if (w > maxWidth && lineEnd > lineBegin) break;
            if (w > maxWidth) {
                // A single word too wide for the line: break it between characters.
                std::size_t cut = NextChar(text, lineBegin);
                while (cut < wordEnd) {
                    std::size_t next = NextChar(text, cut);
                    if (width(lineBegin, next) > maxWidth) break;
                    cut = next;
                }
                lineEnd = cut;
                lineWidth = width(lineBegin, cut);
                break;
            }
            lineEnd = wordEnd;
            lineWidth = w;
            i = wordEnd;
        }
        out.push_back({lineBegin, lineEnd, lineWidth});
        lineBegin = lineEnd;
        while (lineBegin < end && text[lineBegin] == ' ') ++lineBegin;
    }
}

bool WordsFit(std::string_view text, const std::vector<UiText::Line>& lines, float maxWidth) {
    // A broken word shows as a line that ends inside a word.
    for (const UiText::Line& l : lines) {
        if (l.width > maxWidth + 0.01f) return false;
        if (l.end < text.size() && text[l.end] != ' ' && text[l.end] != '\n' && l.end > l.begin &&
            text[l.end - 1] != ' ')
            return false;
    }
    return true;
}

}  // namespace

std::vector<UiText::Line> UiText::Wrap(std::string_view text, float size, float maxWidth, const Measure& measure) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (true) {
        std::size_t nl = text.find('\n', begin);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        WrapParagraph(text, begin, end, size, maxWidth, measure, lines);
        if (nl == std::string_view::npos) break;
        begin = nl + 1;
    }
    return lines;
}

UiText::Block UiText::Fit(std::string_view text, float size, float maxWidth, float maxHeight, float lineSpacing,
                          const Measure& measure, float minScale) {
    auto layout = [&](float s, bool wrap) {
        Block b;
        b.size = s;
        b.lineHeight = s * lineSpacing;
        b.lines = Wrap(text, s, wrap ? maxWidth : 0, measure);
        for (const Line& l : b.lines) b.width = std::max(b.width, l.width);
        b.height = b.lineHeight * static_cast<float>(b.lines.size());
        return b;
    };
    auto fits = [&](const Block& b) {
        bool wide = maxWidth > 0 && (b.width > maxWidth + 0.01f || !WordsFit(text, b.lines, maxWidth));
        bool tall = maxHeight > 0 && b.height > maxHeight + 0.01f;
        return !wide && !tall;
    };

    Block single = layout(size, false);
    if (fits(single) || maxWidth <= 0) return single;
    constexpr float kStep = 0.95f;
    // A slight shrink beats a wrapped line.
    float slight = std::max(minScale, 0.86f);
    for (float s = size * kStep; s >= size * slight; s *= kStep)
        if (Block one = layout(s, false); fits(one)) return one;
    // With room for a second line, wrapping keeps the size the layout asked for.
    bool multiLine = maxHeight <= 0 || maxHeight >= 2 * size * lineSpacing * slight;
    for (float s = multiLine ? size : size * slight; s >= size * minScale; s *= kStep)
        if (Block b = layout(s, multiLine); fits(b)) return b;
    // Past the floor only a single line may shrink on (one long word); else the words break.
    for (float s = size * minScale * kStep; s >= size * 0.3f; s *= kStep)
        if (Block one = layout(s, false); fits(one)) return one;
    return layout(size * minScale, true);
}

}  // namespace engine
