// The title with its animated call to action, and the mode selection with the settings
// panel.
#pragma once

#include "core/Game.h"
#include "platform/Object.h"

namespace engine {
class TweenPosition;
}

namespace tiltmaze {

class ScreenTable;

class MenuScreens {
public:
    // The call to action plays again from its start.
    static void ShowTitle(const ScreenTable& screens, const Ref<TweenPosition>& cta_title);
    static void ShowModeSelect(const ScreenTable& screens);
};

}  // namespace tiltmaze
