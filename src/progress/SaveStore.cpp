/*
 * Asks the current engine for its store on each call and forms keys by appending the suffix to the
 * name.
 */
#include "progress/SaveStore.h"

#include "core/Main.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"

namespace tiltmaze {

engine::KeyValueStore& SaveStore::Store() { return engine::Engine::Current().Store(); }

std::string SaveStore::Key(std::string_view name) { return std::string(name) + Main::PrefSuffix; }

}  // namespace tiltmaze
