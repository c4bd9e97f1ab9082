/*
 * Progress is worked out on each call from the game time stamped at enabling; a zero duration
 * counts as finished.
 */
#include "platform/ParticleBurst.h"

#include "platform/Engine.h"
#include "platform/Time.h"

namespace engine {

void ParticleBurst::OnEnable() { _startTime = Time::GameTime(); }

float ParticleBurst::Age() const { return static_cast<float>(Time::GameTime() - _startTime); }

float ParticleBurst::Progress() const { return duration > 0 ? Mathf::Clamp01(Age() / duration) : 1.0f; }

}  // namespace engine
