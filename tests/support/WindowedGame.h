// The whole game in a hidden window with the real renderer (SDL's offscreen driver unless
// another is set), started as a player's launch starts it, past the age check.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/GameSetup.h"
#include "app/GameWindow.h"
#include "core/GameManager.h"
#include "headless/HeadlessBackends.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/KeyValueStore.h"
#include "platform/ui/UISystem.h"
#include "ui/GUIRoot.h"

namespace enginetest {

using engine::Engine;
using engine::EngineBackends;
using engine::GameObject;
using engine::Image;
using engine::SdlWindow;
using engine::UISystem;

// On the title once started.
class WindowedGame {
public:
    WindowedGame(int width, int height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        auto opened = app::OpenGameWindow({.width = width, .height = height, .hidden = true, .vsync = false}, error);
        if (!opened) {
            ADD_FAILURE() << error;
            return;
        }
        window = opened.get();
        EngineBackends backends;
        backends.window = std::move(opened);
        engine = std::make_unique<Engine>(engine::WithHeadlessDefaults(std::move(backends)));
        engine->Store().SetInt("Age", 30);
        tiltmaze::SetUpGame();
        tiltmaze::LaunchGame();
        engine->RunFrames(120);
        gm = tiltmaze::GameManager::Instance();
        gui = tiltmaze::GUIRoot::Instance();
    }
    ~WindowedGame() { engine.reset(); }  // scene objects go before the GL context

    Image Shot() {
        engine->RunFrames(3);
        return window->Capture();
    }
    void RunFirstLevel() {
        gui->NewLevel(0, false);
        engine->RunFrames(40);
        UISystem::Click(*GameObject::Find("Btn_Start"));
        engine->RunFrames(60);
    }

    SdlWindow* window = nullptr;
    std::unique_ptr<Engine> engine;
    tiltmaze::GameManager* gm = nullptr;
    tiltmaze::GUIRoot* gui = nullptr;
};

}  // namespace enginetest
