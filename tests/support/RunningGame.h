// A whole game, started the way a player's launch starts it, with the smallest level scene
// the flow needs ("level10": a root carrying the level runtime). With an age given, the age
// check is already behind it.
#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "level/LevelMain.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Scenes.h"
#include "ui/GUIRoot.h"

namespace enginetest {

class RunningGame : public ::testing::Test {
protected:
    explicit RunningGame(std::optional<int> age = 20) {
        if (age) engine.Store().SetInt("Age", *age);
        tiltmaze::SetUpGame();
        engine::Scenes::Register("level10", [](std::string&) {
            engine::GameObject::Create("Level").AddComponent<tiltmaze::LevelMain>();
            return true;
        });
        tiltmaze::LaunchGame();
        engine.RunFrames(120);
        gm = tiltmaze::GameManager::Instance();
        gui = tiltmaze::GUIRoot::Instance();
    }
    void OpenFirstLevel() {
        gui->NewLevel(0, false);
        engine.RunFrames(40);  // 0.5 s of real time, then the load
    }

    engine::Engine engine{engine::WithHeadlessDefaults()};
    tiltmaze::GameManager* gm = nullptr;
    tiltmaze::GUIRoot* gui = nullptr;
};

}  // namespace enginetest
