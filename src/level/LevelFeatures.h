// Whether an element family of the open level is on: the elements of a family that is off
// remove themselves as they start, so they never react.
#pragma once

namespace tiltmaze {

enum class LevelFeature { Keys, Bolts, Gems };

// On when the game turns it on (the level catalogue's flags) or the level's own file does; a
// level loaded on its own (previews, tools) has no game around it, so its file decides.
bool IsLevelFeatureOn(LevelFeature feature);

}  // namespace tiltmaze
