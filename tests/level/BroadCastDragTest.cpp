#include <gtest/gtest.h>

#include "level/BroadCastDrag.h"
#include "level/LevelFixture.h"
#include "platform/ui/Controls.h"

using namespace tiltmaze;

namespace {

class LevelDragTest : public leveltest::LevelFixture {};

TEST_F(LevelDragTest, TheDragAreaSteersTheRunningLevel) {
    GameObject& area = GameObject::Create("DragArea");
    auto& drag = area.AddComponent<UIDragArea>();
    auto& relay = area.AddComponent<BroadCastDrag>();
    EXPECT_EQ(relay.Level(), level);

    drag.onDragStart.Invoke({100, 100});
    EXPECT_EQ(level->DragDelta(), (Vector2{0, 0}));
    // Right and down on the screen: the level hears it in the board's quarter-turned frame.
    drag.onDrag.Invoke({12, -5});
    EXPECT_EQ(level->DragDelta(), (Vector2{-5, -12}));
    drag.onDragEnd.Invoke();
    EXPECT_EQ(level->DragDelta(), (Vector2{0, 0}));

    // Shown again for another level, it follows that level's runtime.
    area.SetActive(false);
    area.SetActive(true);
    EXPECT_EQ(drag.onDrag.Size(), 1u);
}

}  // namespace
