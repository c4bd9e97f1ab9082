#include <gtest/gtest.h>

#include <cmath>

#include <dlfcn.h>

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btDefaultMotionState.h>
#include <LinearMath/btTransformUtil.h>

namespace {

using FloatFn = float (*)(float);

// Half a step's turn of a slowly spinning ball: an angle where glibc's sinf is one ulp away
// from the correctly rounded value the browser build's C library gives.
constexpr float kAwkward = 0x1.0ba172p-7f;

TEST(FloatFunctions, ThePhysicsLibraryTurnsBallsWithTheProgramsOwnTrigonometry) {
    auto ours = reinterpret_cast<FloatFn>(dlsym(RTLD_DEFAULT, "sinf"));
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(ours(kAwkward), static_cast<float>(std::sin(static_cast<double>(kAwkward))));
    // The C library's own, next after the program: it must differ here, or this input
    // would not tell the two apart.
    auto libc = reinterpret_cast<FloatFn>(dlsym(RTLD_NEXT, "sinf"));
    ASSERT_NE(libc, nullptr);
    ASSERT_NE(libc(kAwkward), ours(kAwkward));

    // The shared library's own step (predictIntegratedTransform lives in it) against the same
    // step compiled here, which calls the program's functions.
    const btScalar dt = 0.02f;
    btVector3 spin(0, 0, 2 * kAwkward / dt);
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, nullptr));
    body.setAngularVelocity(spin);
    btTransform predicted;
    body.predictIntegratedTransform(dt, predicted);
    btTransform expected;
    btTransformUtil::integrateTransform(btTransform::getIdentity(), btVector3(0, 0, 0), spin, dt, expected);
    EXPECT_EQ(predicted.getRotation().z(), expected.getRotation().z());
    EXPECT_EQ(predicted.getRotation().w(), expected.getRotation().w());
}

}  // namespace
