/*
 * Turns button clicks into game actions. A handler first asks Locked, then sends an event to
 * GameManager, triggers a screen command on GUIRoot, or calls GUIRoot or Main directly. Level
 * buttons also keep some state: InitLevelButton and UpdateGUI read the level's stars and raise a
 * flag, the next Update brings the button up to date, and a click starts the level only if it is
 * open.
 */
#include "ui/Buttons.h"

#include "core/Main.h"
#include "level/LevelMain.h"
#include "platform/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "progress/GameData.h"
#include "ui/GUIRoot.h"

namespace tiltmaze {

using E = GameManager::Events;

// The base class does not filter clicks itself, so the handler of a new button has to make this
// check. Without a GUIRoot there is no lock and the answer is false.
bool ButtonCommand::Locked() {
    GUIRoot* gui = GUIRoot::Instance();
    return gui && gui->Locked();
}

namespace {
// Both helpers use the instance unchecked, so GameManager and GUIRoot must exist by the time a
// button can be clicked.
void Send(E e) { GameManager::Instance()->OnEvent(e); }
void Command(const char* command) { GUIRoot::Instance()->TriggerEvent(command, -1); }
}  // namespace

void Go_Title::OnClickDirect() {
    if (!Locked()) Command("goTitle");
}
void Go_Title_Directly::OnClickDirect() {
    if (!Locked()) Command("goTitleDirect");
}
void Go_Select::OnClickLocal() {
    if (!Locked()) Send(E::GoSelect);
}
void Go_ModeSelect::OnClickLocal() {
    if (!Locked()) Send(E::GoModeSelect);
}
void Go_Privacy::OnClickLocal() {
    if (!Locked()) Send(E::GoPrivacy);
}
void Go_Legal::OnClickLocal() {
    if (!Locked()) Send(E::GoLegal);
}
// The same button serves two screens: on the pause screen it resumes the run, elsewhere it starts
// one.
void Level_Start::OnClickExternal() {
    if (Locked()) return;
    Send(GUIRoot::Instance()->state() == "ingamepause" ? E::LevelContinue : E::LevelRun);
}
// The event tells the game and the command switches the screen; both are needed. BackKey sends the
// same pair in the same order.
void Level_Pause::OnClickLocal() {
    if (Locked()) return;
    Send(E::Pause);
    Command("ingamepause");
}
void Level_Restart::OnClick() {
    if (!Locked()) Command("RestartLevel");
}
// Without a level, or when the level says it must begin from the start, there is nothing to choose
// and the run begins at once. Otherwise the restart screen opens.
void Level_OpenRestart::OnClickExternal() {
    if (Locked()) return;
    LevelMain* level = LevelMain::Instance();
    if (!level || level->NeedFromStart())
        Send(E::LevelRun);
    else
        GUIRoot::Instance()->OpenRestart();
}
void Level_CheckpointContinue::OnClickExternal() {
    if (!Locked()) Send(E::LevelRunFromCheckpoint);
}
void Level_Continue::OnClickDirect() {
    if (!Locked()) GUIRoot::Instance()->ContinueNextLevel(GameManager::CurrentLevel() + 1);
}
void Navigation_MoreGames::OnClick() {
    if (Locked()) return;
    if (Main* main = Main::Instance()) main->MoreGames();
}
void Navigation_MoreLevels::OnClick() {
    if (Locked()) return;
    if (Main* main = Main::Instance()) main->MoreLevels();
}
void Navigation_NewGames::OnClick() {
    if (Locked()) return;
    if (Main* main = Main::Instance()) main->NewGames();
}
void Navigation_MobileGames::OnClick() {
    if (Locked()) return;
    // The name of the scene object is the argument, so renaming the button changes what Main
    // receives.
    if (Main* main = Main::Instance()) main->MobileGames(gameObject().Name());
}
void Level_GroupSelect::OnClickLocal() {
    if (!Locked()) GUIRoot::Instance()->GroupChange(direction);
}
void AgeCeck::OnClickDirect() {
    if (!Locked()) Send(myEvent);
}

// Messages are matched by these strings, so they must agree with what the senders use.
Level_Button::Level_Button() {
    Receive("OnClick", &Level_Button::OnClickExternal);
    Receive("InitLevelButton", &Level_Button::InitLevelButton);
    Receive("UpdateGUI", &Level_Button::UpdateGUI);
}

namespace {
// An id outside the list gives -1, the same value that marks a level as not open. With 20 entries,
// id 19 is read and id 20 gives -1, as does the default id of -1.
int StarsOf(int level) {
    const auto& stars = GameData::Instance()->LevelStars();
    return level >= 0 && level < static_cast<int>(stars.size()) ? stars[static_cast<std::size_t>(level)] : -1;
}
}  // namespace

// Meant to run once per button, since each call hangs another copy of the info label under it, 46
// units below its origin.
void Level_Button::InitLevelButton() {
    updateOnce = true;
    _levelStatus = StarsOf(myId);
    _uiButton = GetComponent<UIButton>();
    GUIRoot* gui = GUIRoot::Instance();
    if (gui && gui->info) {
        GameObject& copy = Instantiate(*gui->info, &transform());
        copy.transform().SetLocalPosition({0, -46, 0});
        _info = copy.GetComponent<UILabel>();
    }
    isOpen = _levelStatus != -1;
    if (_info) _info->SetEnabled(!isOpen);
}

// Changes nothing visible yet; the raised flag leaves that to the next Update.
void Level_Button::UpdateGUI() {
    _levelStatus = StarsOf(myId);
    updateOnce = true;
}

void Level_Button::Update() {
    // The flag limits the work to one pass per request instead of one per frame.
    if (!updateOnce) return;
    if (_uiButton) _uiButton->SetInteractable(true);
    if (_info) _info->SetEnabled(false);
    isOpen = true;
    updateOnce = false;
}

void Level_Button::OnClickExternal() {
    if (Locked()) return;
    if (isOpen) GUIRoot::Instance()->NewLevel(myId, false);
}

}  // namespace tiltmaze
