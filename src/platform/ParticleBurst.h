// A short burst of particles (sparks, a ring of light, a puff, stars) that the scene
// renderer draws while its object is active; each activation plays it from the start.
#pragma once

#include "platform/Color.h"
#include "platform/Component.h"

namespace engine {

class ParticleBurst : public Component {
public:
    enum class Style : unsigned char { Sparks, Aura, Poof, Stars };

    ParticleBurst() = default;
    ParticleBurst(Style style, Color color, float duration) : style(style), color(color), duration(duration) {}

    Style style = Style::Poof;
    Color color = Color::White();
    float duration = 1;  // seconds of game time the burst takes to fade out

    void OnEnable() override;
    // Game seconds since the burst last started.
    float Age() const;
    // 0 at the start, 1 once it has played.
    float Progress() const;

private:
    double _startTime = 0;
};

}  // namespace engine
