// Stand-in sounds until the recorded ones exist: every clip the game plays, synthesised
// from a short recipe (chime, knock, noise, glide or loop), the same on every run.
#pragma once

#include <vector>

#include "platform/Audio.h"

namespace tiltmaze {

// One mono 48 kHz clip for each name in SoundManager::ClipNames().
std::vector<engine::ClipPtr> MakeGeneratedClips();
// Makes the generated clips what Audio::LoadClip finds; needs a running engine.
void RegisterGeneratedClips();

}  // namespace tiltmaze
