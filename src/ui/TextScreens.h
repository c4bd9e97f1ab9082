// The components of the privacy and legal screens, and the one that keeps an object only
// for players in Germany.
#pragma once

#include "core/Game.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace engine {
class UITextList;
}

namespace tiltmaze {

// Fills its text list with the privacy text, at start and one frame-end after each
// activation.
class PolicyText : public Component {
public:
    Ref<UITextList> textList;
    void Start() override;
    void OnEnable() override;
    void OnSubmit() {}

private:
    void Fill();
    Routine FillAtEndOfFrame();
};

// Fills its text list with the legal text, at start and on each activation.
class LegalText : public Component {
public:
    Ref<UITextList> textList;
    void Start() override { Fill(); }
    void OnEnable() override { Fill(); }
    void OnSubmit() {}

private:
    void Fill();
};

// Removes its object unless the player's country is Germany ("DE").
class ShowWhenGerman : public Component {
public:
    void Start() override;
};

}  // namespace tiltmaze
