// Every level's camera shows its whole board between the HUD bars, as large as that space allows.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/CheckLevels.h"
#include "headless/HeadlessBackends.h"
#include "level/LevelBuilder.h"
#include "level/LevelFile.h"
#include "platform/Camera.h"
#include "platform/Content.h"
#include "platform/Debug.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace engine;

namespace {

TEST(LevelFraming, EveryBoardFillsTheWidthOrTheHeightBetweenTheHudBars) {
    constexpr float kWidth = 720, kHeight = 1280;
    // Pixels from the bottom: the calibrate and pause buttons below, the clock's bar above.
    constexpr float kFreeBottom = 138, kFreeTop = kHeight - 90;
    for (const std::string& name : app::LevelFileNames()) {
        SCOPED_TRACE(name);
        // Each level gets an engine of its own, which ends with the loop pass, so the lookup of
        // "GameCamera" below is not meant to meet an earlier level's camera.
        Engine engine{engine::WithHeadlessDefaults()};
        LogCapture quiet;
        std::string error;
        auto text = Content::ReadText("levels/" + name + ".toml", error);
        ASSERT_TRUE(text) << error;
        auto d = tiltmaze::LevelFile::Parse(*text, name + ".toml", 6, error);
        ASSERT_TRUE(d) << error;
        tiltmaze::LevelBuilder::Build(*d);
        GameObject* go = GameObject::Find("GameCamera");
        ASSERT_TRUE(go && go->GetComponent<Camera>());
        const Camera& camera = *go->GetComponent<Camera>();
        // Each extreme starts at the opposite edge of the screen, so the first corner that lands
        // on the screen replaces it.
        float left = kWidth, right = 0, bottom = kHeight, top = 0;
        // The measured box reaches 0.3 past the board on every side and, through the y loop, half
        // a unit up: a board 10 wide is measured from -5.3 to 5.3.
        const float hw = d->width / 2 + 0.3f, hd = d->depth / 2 + 0.3f;
        for (float x : {-hw, hw})
            for (float z : {-hd, hd})
                for (float y : {0.0f, 0.5f}) {
                    Vector3 p = camera.WorldToScreenPoint({x, y, z}, kWidth, kHeight);
                    left = std::min(left, p.x), right = std::max(right, p.x);
                    bottom = std::min(bottom, p.y), top = std::max(top, p.y);
                }
        EXPECT_GE(left, 0);
        EXPECT_LE(right, kWidth);
        EXPECT_GE(bottom, kFreeBottom);
        EXPECT_LE(top, kFreeTop);
        // One direction is enough, because a board's shape decides which one runs out first: more
        // than 648 of the 720 pixels across, or more than 946.8 of the 1052 free ones upwards.
        EXPECT_TRUE(right - left > 0.9f * kWidth || top - bottom > 0.9f * (kFreeTop - kFreeBottom))
            << "the board spans " << right - left << " x " << top - bottom << " pixels";
    }
}

}  // namespace
