/*
 * Rewrites its label from GUIRoot's page numbers when enabled and on each "UpdateGUI" broadcast.
 */
#include "ui/LevelPageIndicator.h"

#include <fmt/format.h>

#include "platform/GameObject.h"
#include "platform/ui/Widgets.h"
#include "ui/GUIRoot.h"

namespace tiltmaze {

LevelPageIndicator::LevelPageIndicator() { Receive("UpdateGUI", &LevelPageIndicator::UpdateGUI); }

void LevelPageIndicator::UpdateGUI() {
    GUIRoot* gui = GUIRoot::Instance();
    auto* label = GetComponent<UILabel>();
    if (!gui || !label) return;
    int pages = gui->PageCount();
    // Pages count from 0, so page 0 of 3 reads "1 / 3"; a single page leaves the label blank.
    label->SetText(pages > 1 ? fmt::format("{} / {}", gui->CurrentPage() + 1, pages) : std::string());
}

}  // namespace tiltmaze
