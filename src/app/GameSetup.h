// Puts the game's scenes, templates, texts and screen components into the running engine,
// and launches it the way a player's start does: the loader scene first.
#pragma once

namespace tiltmaze {

// A process may play several games (tests do): each starts from fresh static state.
void ResetGameStatics();
void SetUpGame();
void LaunchGame();

}  // namespace tiltmaze
