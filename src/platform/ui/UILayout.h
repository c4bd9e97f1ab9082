// Builds a UI hierarchy (screens, their widgets and game components) from a TOML layout;
// the format is described in docs/ui-layout.md.
//
// Game components are made by factories registered by name; a layout names them in a
// node's `components` list and may give them a `fields` table. The registry lives for
// the whole process: register each factory once at start-up.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <toml++/toml.h>

namespace engine {

class GameObject;
class Transform;

class UILayout {
public:
    // Adds the component (and sets it up from `fields`, empty when the node has none).
    using ComponentFactory = std::function<void(GameObject& object, const toml::table& fields)>;

    // A second registration under the same name replaces the first.
    static void RegisterComponent(std::string name, ComponentFactory factory);
    static void UnregisterComponent(std::string_view name);
    static bool IsRegistered(std::string_view name);

    // The layout's root, under `parent` (null: a root object of the active scene), or
    // null with `error` saying "source:line: problem" and nothing built. Every object and
    // component of the layout exists before any of them wakes, so an Awake can reach them
    // through its transform (objects still wake parent first, as in a scene).
    static GameObject* Build(std::string_view text, std::string_view sourceName, Transform* parent,
                             std::string& error);
};

}  // namespace engine
