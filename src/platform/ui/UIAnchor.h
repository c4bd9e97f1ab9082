// Keeps a widget against an edge or a corner of the whole canvas, the way its layout put it
// against that edge of the 720×1280 design canvas, and can stretch its sprite and touch
// area with the canvas. On a portrait 9:16 screen it changes nothing.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

class UIAnchor : public Component {
public:
    UIAnchor() { ++_made; }
    // A clone stands where its original stood, offsets and all.
    UIAnchor(const UIAnchor& other)
        : Component(other), anchor(other.anchor), stretchX(other.stretchX), stretchY(other.stretchY),
          _applied(other._applied) {
        ++_made;
    }
    // Counts anchors ever made, so a UI root knows when it must place new ones.
    static long Made() { return _made; }

    // Per axis: -1 the left or bottom edge, 0 the middle, 1 the right or top edge.
    Vector2 anchor;
    // Widen or heighten the widget by as much as the canvas outgrows the design canvas.
    bool stretchX = false, stretchY = false;

    // Moves and stretches by the change since the last call, so whatever else moves the
    // object (the game's own offsets, tweens) keeps its part.
    void Apply(Vector2 canvas);

private:
    Vector2 _applied;  // the offset and growth put in so far, in canvas units
    static inline long _made = 0;
};

}  // namespace engine
