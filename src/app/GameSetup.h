// Puts the game's scenes, templates, texts and screen components into the running engine,
// and launches it the way a player's start does: the loader scene first.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace tiltmaze {

// A process may play several games (tests do): each starts from fresh static state.
void ResetGameStatics();
void SetUpGame();
void LaunchGame();
// A level designer's launch: straight into the main scene and on to the start screen of
// the level of that name, with no loader wait, title or age check, and nothing written to
// the saved data for it. False with `error` when no level of that name is in the catalogue
// or has a file. Call after SetUpGame.
bool LaunchAtLevel(std::string_view name, std::string& error);

// The game as tools, checks and benchmarks want it: set up with an adult's age already
// saved, launched, and run until the title shows.
void LaunchToTitle(engine::Engine& engine);
// The catalogue index of the level of that name, or -1.
int LevelIndex(std::string_view name);

}  // namespace tiltmaze
