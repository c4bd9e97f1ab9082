/*
 * Plays the diamond pairing game on a running level: a root gathers the gems under it, gives two
 * of them each colour, and opens a lock once the last pair is found. Most tests build a board and
 * call the root's Hit directly, which keeps the pair logic apart from physics; one rolls a real
 * ball instead. Partners sit at neighbouring positions in the root's list, and the index helpers
 * depend on that. Colours are drawn again at each reset, so expectations come from the current
 * list and palette, not from fixed colours.
 */
#include <gtest/gtest.h>

#include <set>

#include "level/Diamond.h"
#include "level/DiamondRoot.h"
#include "level/LevelFixture.h"
#include "platform/MeshRenderer.h"
#include "platform/ui/Tweens.h"
#include "progress/SettingsManager.h"

using namespace tiltmaze;

namespace {

class DiamondTest : public leveltest::LevelFixture {
protected:
    // A group of n diamonds in a row at z = 0 and the lock further along.
    void Build(int n) {
        // The level's flag alone keeps the group alive here; with both flags off the group removes
        // itself.
        gm->gems = false;
        level->gems = true;
        Floor();
        GameObject& group = GameObject::Create("Diamonds", &root->transform());
        for (int i = 0; i < n; ++i) {
            GameObject& gem = Box("Diamond", {-3.0f + 1.5f * static_cast<float>(i), 0.25f, 0}, {0.4f, 0.5f, 0.4f}, false,
                                  &group.transform());
            gem.AddComponent<MeshRenderer>(MeshRenderer::Kind::Custom);
            gem.AddComponent<Diamond>();
        }
        // The lock is solid rather than a trigger, and its enabled collider is what counts as
        // closed.
        lockObject = &Box("DiamondLock", {0, 0.25f, 4}, {3, 0.5f, 0.2f}, false);
        auto& open = lockObject->AddComponent<TweenScale>();
        // Off from the start, because the tests take an enabled tween as a sign that the lock has
        // opened.
        open.SetEnabled(false);
        diamonds = &group.AddComponent<DiamondRoot>();
        // Both lock links are set before Balls initialises the level again and runs frames.
        diamonds->_tweenScale = &open;
        diamonds->_coll = lockObject->GetComponent<Collider>();
        Balls({{0, 0, -3}});
        Steps(2);
    }
    Diamond& At(std::size_t i) const { return *diamonds->Diamonds()[i]; }
    // The other diamond of the pair at position i.
    Diamond& Partner(std::size_t i) const { return At(i ^ 1u); }
    // Skips a whole pair: 0 gives 2, and with four diamonds 3 wraps round to 1. It needs at least
    // two pairs, since with one pair 0 would come back as itself.
    Diamond& OtherPair(std::size_t i) const { return At((i + 2) % diamonds->Diamonds().size()); }
    void Bump(Diamond& d) { diamonds->Hit(0, d); }
    Color Neutral() const { return SettingsManager::Instance()->neutralColor; }
    bool LockOpen() const { return !lockObject->GetComponent<Collider>()->Enabled(); }

    DiamondRoot* diamonds = nullptr;
    GameObject* lockObject = nullptr;
};

TEST_F(DiamondTest, FourDiamondsMakeTwoPairsOfDifferentColoursAllHidden) {
    Build(4);
    ASSERT_EQ(diamonds->Diamonds().size(), 4u);
    EXPECT_EQ(diamonds->PairCount(), 2);
    EXPECT_EQ(diamonds->LockObject(), lockObject);
    const auto& palette = SettingsManager::Instance()->colors;
    ASSERT_EQ(diamonds->ColorIds().size(), 2u);
    EXPECT_NE(diamonds->ColorIds()[0], diamonds->ColorIds()[1]);
    for (std::size_t i = 0; i < 4; ++i) {
        // Positions 0 and 1 share the first id, positions 2 and 3 the second.
        int id = diamonds->ColorIds()[i / 2];
        EXPECT_EQ(At(i).colorID, id);
        EXPECT_EQ(At(i).ActiveColor(), palette[static_cast<std::size_t>(id)]);
        EXPECT_EQ(At(i).Shown(), Neutral());
        EXPECT_TRUE(At(i).Active());
        EXPECT_EQ(At(i).Parent(), diamonds);
    }
    EXPECT_FALSE(LockOpen());
}

TEST_F(DiamondTest, AnOddDiamondIsDroppedAtTheReset) {
    // Five gems stand at x = -3, -1.5, 0, 1.5 and 3, so the limit of 2.9 below singles out the
    // last one.
    Build(5);
    EXPECT_EQ(diamonds->Diamonds().size(), 4u);
    EXPECT_EQ(diamonds->PairCount(), 2);
    std::vector<Diamond*> left;
    // Searching the children shows that the odd gem has left the group itself, not just the root's
    // list.
    diamonds->gameObject().GetComponentsInChildren(left);
    EXPECT_EQ(left.size(), 4u);
    // The last one of the group is the one that goes.
    for (Diamond* d : left) EXPECT_LT(d->transform().Position().x, 2.9f);
}

TEST_F(DiamondTest, BumpingTheSameDiamondTwiceHidesItAgain) {
    Build(4);
    Bump(At(0));
    EXPECT_EQ(At(0).Shown(), At(0).ActiveColor());
    EXPECT_EQ(diamonds->FirstHit(), &At(0));
    // The second bump also clears the remembered first hit, so the next bump starts a new attempt.
    // Hiding plays the same sound as revealing, hence two in total.
    Bump(At(0));
    EXPECT_EQ(At(0).Shown(), Neutral());
    EXPECT_EQ(diamonds->FirstHit(), nullptr);
    EXPECT_EQ(Sounds("gemhit"), 2);
}

TEST_F(DiamondTest, AWrongDiamondHidesTheFirstAndStaysRevealed) {
    Build(4);
    Bump(At(0));
    Bump(OtherPair(0));
    EXPECT_EQ(At(0).Shown(), Neutral());
    EXPECT_EQ(OtherPair(0).Shown(), OtherPair(0).ActiveColor());
    // The wrong diamond takes over as the first hit, so the attempt goes on from it.
    EXPECT_EQ(diamonds->FirstHit(), &OtherPair(0));
    EXPECT_EQ(Sounds("gemhit"), 2);
    EXPECT_EQ(diamonds->PairsFound(), 0);
}

TEST_F(DiamondTest, PairsComeOutOfTheGameAndTheLastOneOpensTheLock) {
    Build(4);
    Bump(At(0));
    Bump(Partner(0));
    EXPECT_EQ(diamonds->PairsFound(), 1);
    EXPECT_FALSE(At(0).Active());
    EXPECT_FALSE(Partner(0).Active());
    // Found diamonds go inactive but keep their revealed colour instead of turning neutral.
    EXPECT_EQ(At(0).Shown(), At(0).ActiveColor());
    EXPECT_EQ(Partner(0).Shown(), Partner(0).ActiveColor());
    EXPECT_EQ(Sounds("harp"), 2);
    EXPECT_FALSE(LockOpen());

    ClearSounds();
    Bump(At(2));
    Bump(At(3));
    // The sounds were cleared, so this is the last pair alone: gemhit for the first bump, then one
    // harp and the unlock, where the earlier pair played harp twice.
    EXPECT_EQ(SoundOrder(), (std::vector<std::string>{"gemhit", "harp", "unlock"}));
    EXPECT_TRUE(LockOpen());
    EXPECT_TRUE(lockObject->GetComponent<TweenScale>()->Enabled());
}

TEST_F(DiamondTest, AResetDrawsAgainHidesEverythingAndClosesTheLock) {
    Build(4);
    Bump(At(0));
    Bump(Partner(0));
    Bump(At(2));
    Bump(At(3));
    ASSERT_TRUE(LockOpen());
    // A single draw may repeat the previous one by chance, so the test only asks for more than one
    // distinct result in eight.
    std::set<std::vector<int>> pairings;
    for (int run = 0; run < 8; ++run) {
        diamonds->Reset();
        EXPECT_FALSE(LockOpen());
        EXPECT_FALSE(lockObject->GetComponent<TweenScale>()->Enabled());
        EXPECT_EQ(diamonds->PairsFound(), 0);
        std::vector<int> ids;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(At(i).Active());
            EXPECT_EQ(At(i).Shown(), Neutral());
            ids.push_back(At(i).colorID);
        }
        pairings.insert(ids);
    }
    EXPECT_GT(pairings.size(), 1u);
}

TEST_F(DiamondTest, ABallBumpingADiamondRevealsIt) {
    Build(4);
    Diamond& first = *diamonds->Diamonds()[0];
    Vector3 at = first.transform().Position();
    // The ball starts 1 unit short of the gem's centre. Less the ball's radius and half the gem's
    // depth, 0.2 each, it has 0.6 to cover at speed 3 before they touch.
    Place({at.x, kBallRadius, at.z - 1});
    Ball().SetVelocity({0, 0, 3});
    Steps(30);
    EXPECT_EQ(first.Shown(), first.ActiveColor());
    EXPECT_EQ(diamonds->FirstHit(), &first);
}

TEST_F(DiamondTest, FoundPairsTurnAtHalfSpeed) {
    Build(4);
    Bump(At(0));
    Bump(Partner(0));
    auto angle = [](Diamond& d) { return d.transform().LocalEulerAngles().y; };
    float doneBefore = angle(At(0)), activeBefore = angle(At(2));
    Steps(10);
    // The turn over the same ten steps is compared, not the angles themselves, which may differ
    // beforehand.
    float done = angle(At(0)) - doneBefore, active = angle(At(2)) - activeBefore;
    EXPECT_NEAR(active, 2 * done, 1e-2f);
    // Without this, two diamonds standing still would pass the ratio check as well.
    EXPECT_GT(done, 0);
}

TEST_F(DiamondTest, WithGemsOffTheGroupRemovesItself) {
    gm->gems = false;
    level->gems = false;
    GameObject& group = GameObject::Create("Diamonds", &root->transform());
    group.AddComponent<DiamondRoot>();
    Steps(3);
    EXPECT_EQ(GameObject::Find("Diamonds"), nullptr);
}

}  // namespace
