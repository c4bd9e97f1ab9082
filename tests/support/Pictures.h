// Comparing two captures of the same screen: where did hiding something change the picture?
#pragma once

#include <algorithm>
#include <cstdlib>

#include "platform/Image.h"

namespace enginetest {

// How many pixels of the square of `half` pixels round (x, y) (rows from the top) differ
// clearly between the two pictures of one size.
inline int ChangedPixels(const engine::Image& a, const engine::Image& b, int x, int y, int half) {
    int changed = 0;
    for (int py = std::max(y - half, 0); py <= std::min(y + half, a.height - 1); ++py)
        for (int px = std::max(x - half, 0); px <= std::min(x + half, a.width - 1); ++px) {
            const std::uint8_t *p = a.At(px, py), *q = b.At(px, py);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30) ++changed;
        }
    return changed;
}

}  // namespace enginetest
