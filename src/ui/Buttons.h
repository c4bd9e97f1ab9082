// One small component per button, named after what it does. A click reaches it as the
// "OnClick" message from the UI; while the screens are locked it does nothing.
#pragma once

#include "core/Game.h"
#include "core/GameManager.h"
#include "platform/Component.h"

namespace engine {
class UIButton;
class UILabel;
}  // namespace engine

namespace tiltmaze {

// Base: routes the click to the named handler unless the screens are locked.
class ButtonCommand : public Component {
protected:
    static bool Locked();
};

class Go_Title : public ButtonCommand {
public:
    Go_Title() { Receive("OnClick", &Go_Title::OnClickDirect); }
    void OnClickDirect();
};

class Go_Title_Directly : public ButtonCommand {
public:
    Go_Title_Directly() { Receive("OnClick", &Go_Title_Directly::OnClickDirect); }
    void OnClickDirect();
};

class Go_Select : public ButtonCommand {
public:
    Go_Select() { Receive("OnClick", &Go_Select::OnClickLocal); }
    void OnClickLocal();
};

class Go_ModeSelect : public ButtonCommand {
public:
    Go_ModeSelect() { Receive("OnClick", &Go_ModeSelect::OnClickLocal); }
    void OnClickLocal();
};

class Go_Privacy : public ButtonCommand {
public:
    Go_Privacy() { Receive("OnClick", &Go_Privacy::OnClickLocal); }
    void OnClickLocal();
};

class Go_Legal : public ButtonCommand {
public:
    Go_Legal() { Receive("OnClick", &Go_Legal::OnClickLocal); }
    void OnClickLocal();
};

class Level_Start : public ButtonCommand {
public:
    Level_Start() { Receive("OnClick", &Level_Start::OnClickExternal); }
    void OnClickExternal();
};

class Level_Pause : public ButtonCommand {
public:
    Level_Pause() { Receive("OnClick", &Level_Pause::OnClickLocal); }
    void OnClickLocal();
};

class Level_Restart : public ButtonCommand {
public:
    Level_Restart() { Receive("OnClick", &Level_Restart::OnClick); }
    void OnClick();
};

class Level_OpenRestart : public ButtonCommand {
public:
    Level_OpenRestart() { Receive("OnClick", &Level_OpenRestart::OnClickExternal); }
    void OnClickExternal();
};

class Level_CheckpointContinue : public ButtonCommand {
public:
    Level_CheckpointContinue() { Receive("OnClick", &Level_CheckpointContinue::OnClickExternal); }
    void OnClickExternal();
};

class Level_Continue : public ButtonCommand {
public:
    Level_Continue() { Receive("OnClick", &Level_Continue::OnClickDirect); }
    void OnClickDirect();
};

class Navigation_MoreGames : public ButtonCommand {
public:
    Navigation_MoreGames() { Receive("OnClick", &Navigation_MoreGames::OnClick); }
    void OnClick();
};

class Navigation_MoreLevels : public ButtonCommand {
public:
    Navigation_MoreLevels() { Receive("OnClick", &Navigation_MoreLevels::OnClick); }
    void OnClick();
};

class Navigation_NewGames : public ButtonCommand {
public:
    Navigation_NewGames() { Receive("OnClick", &Navigation_NewGames::OnClick); }
    void OnClick();
};

class Navigation_MobileGames : public ButtonCommand {
public:
    Navigation_MobileGames() { Receive("OnClick", &Navigation_MobileGames::OnClick); }
    void OnClick();
};

// Pages the level selection by `direction` pages.
class Level_GroupSelect : public ButtonCommand {
public:
    Level_GroupSelect() { Receive("OnClick", &Level_GroupSelect::OnClickLocal); }
    void OnClickLocal();
    int direction = 1;
};

// Sends the event the scene chose (the age confirm button sends AgeCheckConfirm).
class AgeCeck : public ButtonCommand {
public:
    AgeCeck() { Receive("OnClick", &AgeCeck::OnClickDirect); }
    void OnClickDirect();
    GameManager::Events myEvent = GameManager::Events::AgeCheckConfirm;
};

// One level of the level selection.
class Level_Button : public ButtonCommand {
public:
    Level_Button();
    void OnClickExternal();
    void InitLevelButton();
    void UpdateGUI();
    void Update() override;

    int myId = -1;
    bool isOpen = false;
    bool updateOnce = false;

private:
    int _levelStatus = -1;
    Ref<UIButton> _uiButton;
    Ref<UILabel> _info;
};

}  // namespace tiltmaze
