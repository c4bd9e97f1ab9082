// The screens GUIRoot switches between, looked up by their state key, and the showing
// and hiding that every screen shares: a screen is shown when it and its direct children
// are active.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Game.h"
#include "platform/GameObject.h"

namespace tiltmaze {

class ScreenTable {
public:
    // Finds the screens by their object names and centres them; "Blocker" is the
    // scene's own reference.
    void Collect(const Ref<GameObject>& blocker);
    // Enters a screen that the centring leaves where it is.
    void Add(const std::string& key, GameObject* screen);
    GameObject* Screen(const std::string& key) const;
    // Every screen and its direct children inactive, then the background stripes shown.
    void HideAll() const;

    // The screen and its direct children active, but for the children named in `except`.
    static void Show(GameObject* screen, std::initializer_list<const char*> except = {});
    static GameObject* Child(GameObject* parent, std::string_view name);

private:
    std::vector<std::pair<std::string, Ref<GameObject>>> guiStates;
};

}  // namespace tiltmaze
