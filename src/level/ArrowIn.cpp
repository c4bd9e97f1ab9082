#include "level/ArrowIn.h"

#include "level/ArrowOut.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace tiltmaze {

void ArrowIn::Awake() {
    if (otherCollider) arrowOut = otherCollider->GetComponent<ArrowOut>();
}

void ArrowIn::OnTriggerEnter(Collider& other) {
    (void)other;
    if (otherCollider) otherCollider->SetTrigger(true);
}

void ArrowIn::OnTriggerStay(Collider& other) {
    (void)other;
    ballIn = true;
}

void ArrowIn::OnTriggerExit(Collider& other) {
    (void)other;
    ballIn = false;
    // A ball still inside the gate would be pushed back out if it turned solid now.
    if (!(arrowOut && arrowOut->ballIN) && otherCollider) otherCollider->SetTrigger(false);
}

}  // namespace tiltmaze
