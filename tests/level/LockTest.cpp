/*
 * Checks how a lock counts its keys and opens its barrier. Each test builds a lock with key and
 * barrier objects beneath it, then moves a ball onto the keys and reads the lock's count, the
 * sounds played, the barrier's collider and the opening tween. Build must come first, since it
 * sets the lock and barrier pointers the other helpers use.
 */
#include <gtest/gtest.h>

#include "level/KeyCollision.h"
#include "level/LevelFixture.h"
#include "level/Lock.h"
#include "platform/ui/Tweens.h"

using namespace tiltmaze;

namespace {

class LockTest : public leveltest::LevelFixture {
protected:
    // A lock under "keyRoot" with its keys at these x positions on the floor, and a barrier
    // with its opening tween further along.
    void Build(std::vector<float> keyXs, bool keysOn = true) {
        // False in every test, so level->keys alone makes the difference between keys on and off.
        gm->keys = false;
        level->keys = keysOn;
        Floor();
        GameObject& keyRoot = GameObject::Create("keyRoot", &root->transform());
        GameObject& lockObject = GameObject::Create("Lock", &keyRoot.transform());
        for (float x : keyXs) {
            GameObject& key = Box("Key", {x, 0.25f, 0}, {0.3f, 0.5f, 0.3f}, true, &lockObject.transform());
            auto& vanish = key.AddComponent<TweenScale>();
            // The tweens start disabled, so finding one enabled later shows that taking a key or
            // opening the lock started it.
            vanish.SetEnabled(false);
            key.AddComponent<KeyCollision>();
        }
        barrier = &Box("Barrier", {0, 0.25f, 3}, {2, 0.5f, 0.2f}, false, &lockObject.transform());
        auto& open = barrier->AddComponent<TweenScale>();
        open.SetEnabled(false);
        // The lock is added last, when its keys and barrier already hang beneath its object.
        lock = &lockObject.AddComponent<Lock>();
        lock->_tween = &open;
        lock->_coll = barrier->GetComponent<Collider>();
        Balls({{0, 0, -3}});
    }
    // Moving the ball away again ends the contact, so another Touch at the same place is a new
    // arrival and not a stay.
    void Touch(float x) {
        Place({x, kBallRadius, 0});
        Steps(3);
        Place({x, kBallRadius, -3});
        Steps(3);
    }
    bool BarrierSolid() const { return barrier->GetComponent<Collider>()->Enabled(); }
    bool Opening() const { return barrier->GetComponent<TweenScale>()->Enabled(); }

    Lock* lock = nullptr;
    GameObject* barrier = nullptr;
};

TEST_F(LockTest, EveryKeyButTheLastPicksAndTheLastOneOpensTheBarrier) {
    Build({-2, 0, 2});
    ASSERT_EQ(lock->KeyCount(), 3);
    for (auto& key : lock->Keys()) EXPECT_EQ(key->MyLock(), lock);

    Touch(-2);
    Touch(0);
    EXPECT_EQ(Sounds("keypick"), 2);
    EXPECT_EQ(Sounds("unlock"), 0);
    EXPECT_TRUE(BarrierSolid());
    EXPECT_FALSE(Opening());

    Touch(2);
    EXPECT_EQ(lock->KeysCollected(), 3);
    EXPECT_EQ(Sounds("keypick"), 2);
    EXPECT_EQ(Sounds("unlock"), 1);
    EXPECT_FALSE(BarrierSolid());
    EXPECT_TRUE(Opening());
    for (auto& key : lock->Keys()) {
        EXPECT_FALSE(key->active);
        EXPECT_TRUE(key->GetComponent<TweenScale>()->Enabled());
    }
}

TEST_F(LockTest, ATakenKeyDoesNothingMore) {
    Build({-2, 2});
    Touch(-2);
    // The key at 2 is still out, so counting the first key twice would wrongly open the barrier.
    Touch(-2);
    EXPECT_EQ(lock->KeysCollected(), 1);
    EXPECT_EQ(Sounds("keypick"), 1);
    EXPECT_TRUE(BarrierSolid());
}

TEST_F(LockTest, ResettingLaysTheKeysOutAgainAndClosesTheBarrier) {
    Build({-2, 2});
    Touch(-2);
    Touch(2);
    ASSERT_FALSE(BarrierSolid());

    level->ResetLocks();
    EXPECT_EQ(lock->KeysCollected(), 0);
    EXPECT_TRUE(BarrierSolid());
    EXPECT_FALSE(Opening());
    for (auto& key : lock->Keys()) {
        EXPECT_TRUE(key->active);
        EXPECT_FALSE(key->GetComponent<TweenScale>()->Enabled());
    }
    Touch(2);
    EXPECT_EQ(lock->KeysCollected(), 1);
    // One pick came before the reset and one after it; the key at 2 made the unlock sound the
    // first time, being the last then, and is now the first of two.
    EXPECT_EQ(Sounds("keypick"), 2);
}

TEST_F(LockTest, WithKeysOffTheLockRemovesItselfAndItsKeys) {
    Build({0}, false);
    Touch(0);
    EXPECT_EQ(GameObject::Find("keyRoot")->transform().ChildCount(), 0u);
    EXPECT_EQ(Sounds("unlock"), 0);
}

}  // namespace
