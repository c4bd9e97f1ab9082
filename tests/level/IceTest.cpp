/*
 * Checks that the level flags a ball as on ice while it is inside an ice volume, separately for
 * each ball and not for other objects. Balls and crates are moved by hand, with steps in between
 * so that physics notices the overlap.
 */
#include <gtest/gtest.h>

#include "level/IceCollision.h"
#include "level/LevelFixture.h"

using namespace tiltmaze;

namespace {

class IceTest : public leveltest::LevelFixture {
protected:
    IceTest() { Floor(); }
    GameObject& Ice(float x, float width) {
        GameObject& ice = Box("Ice", {x, 0.25f, 0}, {width, 0.5f, 2});
        ice.AddComponent<IceCollision>();
        return ice;
    }
};

TEST_F(IceTest, ABallIsOnIceWhileInsideAnArea) {
    Ice(0, 2);
    Balls({{-4, 0, 0}, {4, 0, 0}});
    EXPECT_FALSE(level->IsOnIce(0));
    Place({0, kBallRadius, 0}, 0);
    Steps(3);
    EXPECT_TRUE(level->IsOnIce(0));
    EXPECT_FALSE(level->IsOnIce(1));
    Place({-4, kBallRadius, 0}, 0);
    Steps(3);
    EXPECT_FALSE(level->IsOnIce(0));
}

TEST_F(IceTest, LeavingOneOfTwoOverlappingAreasCountsAsOffTheIce) {
    Ice(0, 2);
    Ice(1.5f, 2);
    Balls({{-4, 0, 0}});
    // The areas span x from -1 to 1 and from 0.5 to 2.5, so 0.75 lies in both. Leaving either one
    // clears the flag; overlaps are not counted.
    Place({0.75f, kBallRadius, 0});
    Steps(3);
    ASSERT_TRUE(level->IsOnIce(0));
    Place({2, kBallRadius, 0});  // still in the second area only
    Steps(3);
    EXPECT_FALSE(level->IsOnIce(0));
}

TEST_F(IceTest, SomethingThatIsNotABallIsNotFlagged) {
    Ice(0, 2);
    Balls({{-4, 0, 0}});
    GameObject& crate = GameObject::Create("Crate", &root->transform());
    crate.transform().SetPosition({-3, 0.25f, 0});
    crate.AddComponent<BoxCollider>(Vector3{0.3f, 0.3f, 0.3f});
    // The body makes the crate something physics tracks against triggers, so only its not being a
    // ball keeps the flag off.
    crate.AddComponent<Rigidbody>().SetKinematic(true);
    Steps(2);
    crate.transform().SetPosition({0, 0.25f, 0});
    Steps(3);
    EXPECT_FALSE(level->IsOnIce(0));
}

}  // namespace
