/*
 * Finds the objects that scripts and the browser page aim at. The public functions share one
 * search over the live components and differ only in the test they hand it, which sees both the
 * component and its object. The first match wins, and null means nothing fits at this moment.
 */
#include "app/SessionTargets.h"

#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "ui/Buttons.h"

namespace app {

using namespace engine;

namespace {

// The class name of a component, without its namespace ("Go_Select").
std::string ClassName(const Component& c) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(c).name();
    // The demangler allocates its result with malloc; name already holds a copy, and freeing null
    // does nothing.
    std::free(demangled);
    auto colon = name.rfind("::");
    // "tiltmaze::Go_Select" has its last "::" at 8, so the name starts at 10.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// The collider is required, the button optional: an object without a UIButton is clickable through
// its collider alone.
bool Clickable(const GameObject& go) {
    if (!go.ActiveInHierarchy()) return false;
    auto* touch = go.GetComponent<TouchCollider>();
    if (!touch || !touch->Enabled()) return false;
    auto* button = go.GetComponent<UIButton>();
    return !button || (button->Enabled() && button->Interactable());
}

// Every live object, in creation order, that passes the test.
template <class Pred>
GameObject* FirstObject(Pred pred) {
    // Walks components rather than objects, so an object is tested once for each of its
    // components.
    std::vector<Component*> all;
    FindObjectsOfType<Component>(all);
    for (Component* c : all)
        if (pred(c->gameObject(), *c)) return &c->gameObject();
    return nullptr;
}

}  // namespace

GameObject* ClickableNamed(std::string_view name) {
    return FirstObject([&](GameObject& go, Component& comp) {
        return Clickable(go) && (go.Name() == name || ClassName(comp) == name);
    });
}

GameObject* ClickableLevelButton(int index) {
    return FirstObject([&](GameObject& go, Component& comp) {
        auto* b = dynamic_cast<tiltmaze::Level_Button*>(&comp);
        return b && b->myId == index && Clickable(go);
    });
}

GameObject* ActiveDragArea() {
    return FirstObject([](GameObject& go, Component& comp) {
        return go.ActiveInHierarchy() && dynamic_cast<UIDragArea*>(&comp) != nullptr;
    });
}

}  // namespace app
