// Platform services of a Linux desktop: xdg-open for URLs, the locale environment for the
// language, the system clock, and online services that start on a worker thread.
#pragma once

#include <atomic>
#include <thread>

#include "platform/Services.h"

namespace engine {

class DesktopServices final : public PlatformServices {
public:
    ~DesktopServices() override;
    bool OpenUrl(std::string_view uri) override;
    std::string SystemLanguage() const override { return Services::LanguageFromEnvironment(); }
    Date Now() const override;
    std::optional<std::string> InitializeOnlineServices(const InitializationOptions& options,
                                                        std::function<void(TaskStatus)> continuation) override;
    OnlineServicesState OnlineState() const override { return _state.load(); }

private:
    std::atomic<OnlineServicesState> _state{OnlineServicesState::Uninitialized};
    std::thread _worker;
};

}  // namespace engine
