// Platform services in the browser: links open in a new tab, the language is the
// browser's, the clock is the page's, and the online services start without a thread (the
// page has none): they complete at the start of the next frame.
#pragma once

#include <functional>

#include "platform/Services.h"

namespace engine {

class WebServices final : public PlatformServices {
public:
    bool OpenUrl(std::string_view uri) override;
    std::string SystemLanguage() const override;
    Date Now() const override;
    std::optional<std::string> InitializeOnlineServices(const InitializationOptions& options,
                                                        std::function<void(TaskStatus)> continuation) override;
    OnlineServicesState OnlineState() const override { return _state; }
    void BeginFrame() override;

    // The English name of a BCP 47 language tag ("de-AT" -> "German"), as the game names
    // languages; "Unknown" for one it does not know.
    static std::string LanguageFromTag(std::string_view tag);

private:
    OnlineServicesState _state = OnlineServicesState::Uninitialized;
    std::function<void(TaskStatus)> _continuation;
};

}  // namespace engine
