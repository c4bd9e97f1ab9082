// The engine's demo scene: a ball rolls over a floor into a wall, through a trigger that
// logs when the ball enters and leaves it. Shows the object model, physics, notices,
// routines and the store working together until the game replaces it.
#pragma once

namespace demo {

// Registers the "Demo" scene with the running engine.
void RegisterDemoScene();

}  // namespace demo
