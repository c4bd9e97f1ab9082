// The buttons a script or a page test aims at, found as a player would see them: active,
// touchable and enabled. Session scripts tap them; the browser page tells where they are.
#pragma once

#include <string_view>

namespace engine {
class GameObject;
}

namespace app {

// The first clickable object with this name, or with a component of this class ("Go_Select").
engine::GameObject* ClickableNamed(std::string_view name);

// The level selection's clickable button for the level at this index.
engine::GameObject* ClickableLevelButton(int index);

// The active drag area, where drags go.
engine::GameObject* ActiveDragArea();

}  // namespace app
