/*
 * Works out the notice from the state of the store on activation and in every frame, and writes
 * the label only when the words change.
 */
#include "ui/SaveNotice.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "platform/ui/Widgets.h"

namespace tiltmaze {

// Saving that does not work now matters more than a save lost before.
std::string SaveNotice::Text(bool writable, bool movedAside) {
    if (!writable) return Localization::Get("save_off");
    if (movedAside) return Localization::Get("save_moved_aside");
    return {};
}

void SaveNotice::OnEnable() { Show(); }

void SaveNotice::Update() { Show(); }

void SaveNotice::Show() {
    const engine::KeyValueStore& store = Engine::Current().Store();
    std::string text = Text(store.Writable(), !store.MovedAsideTo().empty());
    // `_shown` starts empty, so without `_set` an empty first notice would pass for one already
    // shown and the label would keep whatever text it had.
    if (_set && text == _shown) return;
    _set = true;
    _shown = text;
    if (auto* label = GetComponent<UILabel>()) label->SetText(text);
}

}  // namespace tiltmaze
