// A running game whose first level is a board given in TOML, read and built the way level
// files are, with its run started.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "level/LevelBuilder.h"
#include "level/LevelFile.h"
#include "level/LevelMain.h"
#include "support/RunningGame.h"

namespace enginetest {

class BoardGame : public RunningGame {
protected:
    void Open(const std::string& board) {
        std::string text = "name = \"level10\"\n" + board;
        engine::Scenes::Register("level10", [text](std::string& error) {
            auto level = tiltmaze::LevelFile::Parse(text, "level10.toml", 6, error);
            if (level) tiltmaze::LevelBuilder::Build(*level);
            return level.has_value();
        });
        OpenFirstLevel();
        level = tiltmaze::LevelMain::Instance();
        ASSERT_NE(level, nullptr);
        gm->OnEvent(tiltmaze::GameManager::Events::LevelRun);
    }
    engine::HeadlessInput& Input() { return static_cast<engine::HeadlessInput&>(engine.GetInputBackend()); }

    tiltmaze::LevelMain* level = nullptr;
};

}  // namespace enginetest
