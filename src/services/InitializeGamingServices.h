// Starts the platform's online services before the game itself starts; the start-up of
// the main scene waits until this reports ready.
#pragma once

#include <atomic>
#include <string>

#include "core/Game.h"
#include "platform/Component.h"

namespace tiltmaze {

class InitializeGamingServices : public Component {
public:
    static constexpr const char* k_Environment = "production";
    // Written by the services' worker thread, read by the main thread once per frame.
    static inline std::atomic<bool> isInitialized{false};
    // Set when the start failed at once: it will never report, and the game goes on without it.
    static inline std::atomic<bool> startFailed{false};

    void Init();
    void Start() override;

    static void ResetStatics() {
        isInitialized = false;
        startFailed = false;
    }

private:
    static void OnSuccess();
    static void OnError(const std::string& message);
};

}  // namespace tiltmaze
