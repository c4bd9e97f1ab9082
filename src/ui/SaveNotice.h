// The title's word on saving: that progress cannot be saved right now, or that a damaged
// save was set aside at this start. Empty, and so invisible, while saving works.
#pragma once

#include <string>

#include "core/Game.h"
#include "platform/Component.h"

namespace tiltmaze {

class SaveNotice : public Component {
public:
    // The notice in the current language; empty when there is nothing to say.
    static std::string Text(bool writable, bool movedAside);

    void OnEnable() override;
    // A flush may fail while the title shows.
    void Update() override;

private:
    void Show();
    std::string _shown;
    bool _set = false;
};

}  // namespace tiltmaze
