/*
 * The gate turns solid again only once both sides' flags are clear, so whichever of ArrowIn and
 * this side is left last switches the trigger off.
 */
#include "level/ArrowOut.h"

#include "level/ArrowIn.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace tiltmaze {

void ArrowOut::Awake() {
    if (otherCollider) arrowIn = otherCollider->GetComponent<ArrowIn>();
}

void ArrowOut::OnTriggerStay(Collider& other) {
    (void)other;
    ballIN = true;
}

void ArrowOut::OnTriggerExit(Collider& other) {
    (void)other;
    ballIN = false;
    if (arrowIn && arrowIn->ballIn) return;
    if (auto* own = GetComponent<Collider>()) own->SetTrigger(false);
}

}  // namespace tiltmaze
