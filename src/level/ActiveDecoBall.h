// Marks a decorative ball on a screen; it has no behaviour of its own.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"

namespace tiltmaze {

class ActiveDecoBall : public Component {};

}  // namespace tiltmaze
