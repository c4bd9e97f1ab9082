#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/Content.h"
#include "platform/WavFile.h"
#include "sound/SoundManager.h"

// Every clip the game plays ships as a file that loads and is not silent or empty.
TEST(SoundClipFiles, EveryClipShipsAndLoads) {
    for (const std::string& name : tiltmaze::SoundManager::ClipNames()) {
        std::string error;
        engine::ClipPtr clip = engine::WavFile::Load(engine::Content::PathOf("sounds/" + name + ".wav"), name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GT(clip->Length(), 0.03f) << name;  // the shortest is a 50 ms tick
        float peak = 0;
        for (std::size_t i = 0; i < clip->samples.size(); ++i) peak = std::max(peak, std::abs(clip->At(i)));
        EXPECT_GT(peak, 0.05f) << name;
    }
}
