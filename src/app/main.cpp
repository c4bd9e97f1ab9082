#include "platform/Engine.h"

int main() {
    engine::Engine e;
    e.RunFrames(3);
    return 0;
}
