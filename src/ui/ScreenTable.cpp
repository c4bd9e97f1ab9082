/*
 * Holds the screens as a list of key and object, searched from the front. Collect builds the list,
 * Add extends it, and Screen and HideAll read it. An object that is not found stays in as a null
 * entry, so a missing screen and an unknown key both come back as null, which Show and Child
 * accept.
 */
#include "ui/ScreenTable.h"

#include "core/ExtensionMethods.h"

namespace tiltmaze {

void ScreenTable::Collect(const Ref<GameObject>& blocker) {
    // Drops the entries made by Add as well, so Add belongs after Collect.
    guiStates.clear();
    // Key and object name differ for two screens: "Privacy" finds "Privacy_Window" and "Legal"
    // finds "Legal_Window".
    for (auto [key, object] : {std::pair{"Checkboxes", "Checkboxes"}, {"Level_Select", "Level_Select"},
                               {"Level_Start", "Level_Start"}, {"Level_ModeSelect", "Level_ModeSelect"},
                               {"Level_Restart", "Level_Restart"}, {"Level_Run", "Level_Run"},
                               {"Level_Win", "Level_Win"}, {"RestartMethod", "RestartMethod"}, {"Title", "Title"},
                               {"Privacy", "Privacy_Window"}, {"Legal", "Legal_Window"}, {"Age_Check", "Age_Check"}})
        guiStates.emplace_back(key, GameObject::Find(object));
    guiStates.emplace_back("Blocker", blocker);
    guiStates.emplace_back("BG_Stripes", GameObject::Find("BG_Stripes"));
    for (auto& [key, go] : guiStates)
        if (go) ExtensionMethods::SetLocalx(go->transform(), 0);
}

// A key that is already there is not replaced: Screen goes on returning the earlier entry.
void ScreenTable::Add(const std::string& key, GameObject* screen) { guiStates.emplace_back(key, screen); }

GameObject* ScreenTable::Screen(const std::string& key) const {
    for (auto& [k, go] : guiStates)
        if (k == key) return go.Get();
    return nullptr;
}

void ScreenTable::HideAll() const {
    for (auto& [key, go] : guiStates)
        if (go && key != "BG_Stripes") ExtensionMethods::SetAllActive(*go, false);
    if (GameObject* stripes = Screen("BG_Stripes")) ExtensionMethods::SetAllActive(*stripes, true);
}

void ScreenTable::Show(GameObject* screen, std::initializer_list<const char*> except) {
    if (!screen) return;
    screen->SetActive(true);
    for (Transform* child : screen->transform().Children()) {
        bool skip = false;
        for (const char* name : except) skip = skip || child->gameObject().Name() == name;
        // An excepted child is not hidden, only left in the state it had.
        if (!skip) child->gameObject().SetActive(true);
    }
}

GameObject* ScreenTable::Child(GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    Transform* t = parent->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace tiltmaze
