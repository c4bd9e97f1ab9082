/*
 * Runs a default-constructed engine for two frames to show it survives.
 */
#include <gtest/gtest.h>
#include "platform/Engine.h"
TEST(Smoke, Runs) { engine::Engine e; e.RunFrames(2); }
