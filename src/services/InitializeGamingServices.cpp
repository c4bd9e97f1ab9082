#include "services/InitializeGamingServices.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Services.h"

namespace tiltmaze {

void InitializeGamingServices::Init() {
    DontDestroyOnLoad(gameObject());
    InitializationOptions options;
    options.SetEnvironmentName(k_Environment);
    // The start counts as done whatever its outcome: the game needs no server to play.
    auto error = Services::InitializeOnlineServices(options, [](TaskStatus) { OnSuccess(); });
    if (error) OnError(*error);
}

void InitializeGamingServices::Start() {
    if (Services::OnlineState() == OnlineServicesState::Uninitialized)
        Debug::Log("Gaming services are not initialized");
}

void InitializeGamingServices::OnSuccess() {
    // May run on the services' worker thread: only the log queue and the atomic flag.
    Debug::Log("Gaming services initialized");
    isInitialized = true;
}

void InitializeGamingServices::OnError(const std::string& message) {
    Debug::Log("Gaming services failed to start: " + message);
    isInitialized = false;
    startFailed = true;
}

}  // namespace tiltmaze
