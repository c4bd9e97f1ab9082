/*
 * Trigger volumes that turn a touch into a game event. Holes, targets and falls report to
 * GameManager, while resting places and last good positions report to the current LevelMain and do
 * nothing without one. Holes with a catch collider keep it off from Start until something enters.
 * A resting hole also remembers its occupant, so that its enter and exit calls to the level stay
 * paired.
 */
#include "level/HoleColliders.h"

#include "core/GameManager.h"
#include "level/LevelMain.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Physics.h"
#include "sound/SoundManager.h"

namespace tiltmaze {

namespace {

// A hole's catch collider comes on once it has caught a ball; the next run switches the
// last one off again through the level's ResetCollider.
void ArmCatchCollider(const Ref<Collider>& catcher) {
    if (!catcher) return;
    catcher->SetEnabled(true);
    if (LevelMain* level = LevelMain::Instance()) level->ResetCollider = catcher;
}

// Whether a ball entering now ends the run: only the first loss of a run is heard.
bool EndsTheRun(const Collider& other) {
    const LevelMain* level = LevelMain::Instance();
    // A negative result from BallOf is taken to mean that the collider is not one of the level's
    // balls.
    return level && level->IsRunning() && level->BallOf(other) >= 0;
}

void Play(const char* event, float volume) {
    if (SoundManager* sound = SoundManager::Instance()) sound->EventCall(event, volume);
}

}  // namespace

void Game_HoleCollider::Start() {
    if (_myRB) _myRB->SetEnabled(false);
}

void Game_HoleCollider::OnTriggerEnter(Collider& other) {
    Debug::Log(std::string_view(other.gameObject().Name()));
    // Asked before the report, so that a run which HoleHit itself ends still counts as running
    // here and the loss is heard.
    const bool lost = EndsTheRun(other);
    GameManager::Instance()->HoleHit(other);
    if (lost) Play("armFall", 0.6f);
    ArmCatchCollider(_myRB);
}

void Game_WinHoleCollider::Start() {
    if (_myRB) _myRB->SetEnabled(false);
}

void Game_WinHoleCollider::OnTriggerEnter(Collider& other) {
    GameManager::Instance()->WinHoleHit(other, transform());
    ArmCatchCollider(_myRB);
}

void Game_TargetCollider::OnTriggerEnter(Collider& other) { GameManager::Instance()->WinTargetHit(other); }

void Game_FellDown::OnTriggerEnter(Collider& other) {
    // The start rings drop past the board edge on their way in; they are not balls.
    if (other.gameObject().Name() == "StartRing") return;
    const bool lost = EndsTheRun(other);
    GameManager::Instance()->FellDownHit(other);
    if (lost) Play("outOfBounds", 0.6f);
}

void Game_BottomCollider::OnTriggerEnter(Collider& other) {
    (void)other;
    // Whatever enters raises the fail event; unlike the fall volume above, nothing is let through
    // by name.
    GameManager::Instance()->OnEvent(GameManager::Events::IngameFail);
}

void LastGoodPosition::Start() {
    if (auto* r = GetComponent<MeshRenderer>()) r->SetEnabled(false);
}

void LastGoodPosition::OnTriggerEnter(Collider& other) {
    if (LevelMain* level = LevelMain::Instance()) level->LastGoodPosition(gameObject(), other);
}

// Keeps no occupant, so every collider's entry and exit reaches the level, which has to tell them
// apart.
void Resting::OnTriggerEnter(Collider& other) {
    if (LevelMain* level = LevelMain::Instance()) level->Resting(other, true);
}

void Resting::OnTriggerExit(Collider& other) {
    if (LevelMain* level = LevelMain::Instance()) level->Resting(other, false);
}

void RestingHole::Start() {
    if (_myRB) _myRB->SetEnabled(false);
}

void RestingHole::OnTriggerEnter(Collider& other) {
    LevelMain* level = LevelMain::Instance();
    // One collider holds the hole at a time: a second one is ignored while the first is inside,
    // but the occupant itself may enter again.
    if (!level || (_occupant && _occupant.Get() != &other)) return;
    _occupant = &other;
    level->Resting(other, true);
    if (_myRB) {
        // Switched on before it is handed to the level; OnTriggerExit undoes both steps in the
        // same order.
        _myRB->SetEnabled(true);
        level->DeactivateGroundSmallRestHole(other, *_myRB);
    }
}

void RestingHole::OnTriggerExit(Collider& other) {
    LevelMain* level = LevelMain::Instance();
    // Only the occupant's exit frees the hole. Otherwise an ignored ball rolling off would switch
    // off the collider under the one still resting.
    if (!level || _occupant.Get() != &other) return;
    _occupant = nullptr;
    level->Resting(other, false);
    if (_myRB) {
        _myRB->SetEnabled(false);
        level->ActivateGroundFromRestHole(other);
    }
}

void GameManagerLevelWin::TriggerWin() { GameManager::Instance()->OnEvent(GameManager::Events::IngameWin); }

}  // namespace tiltmaze
