#include <chrono>

#include "app/PlayGame.h"

namespace app {

std::uint64_t LaunchSeed() {
    auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    auto mono = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // SplitMix64's finaliser, so launches a moment apart get unrelated seeds.
    std::uint64_t z = wall ^ (mono * 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace app
