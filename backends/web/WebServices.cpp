#include "web/WebServices.h"

#include <cstdlib>
#include <string>

#include <emscripten.h>

namespace engine {

namespace {

// "noopener": the game's page must not be reachable from the one it opens.
EM_JS(int, JsOpenInNewTab, (const char* uri), {
    var w = window.open(UTF8ToString(uri), "_blank", "noopener");
    return w === null ? 0 : 1;
});

EM_JS(char*, JsLanguageTag, (), {
    var tag = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    return stringToNewUTF8(tag);
});

// The local calendar, as the desktop reads the system clock.
EM_JS(void, JsNow, (int* out), {
    var d = new Date();
    var v = [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()];
    for (var i = 0; i < 6; ++i) HEAP32[(out >> 2) + i] = v[i];
});

}  // namespace

bool WebServices::OpenUrl(std::string_view uri) {
    // A URI with a script scheme would run in the game's own page.
    std::string text(uri);
    if (text.rfind("javascript:", 0) == 0 || text.rfind("data:", 0) == 0) return false;
    return JsOpenInNewTab(text.c_str()) != 0;
}

std::string WebServices::SystemLanguage() const {
    char* tag = JsLanguageTag();
    std::string language = LanguageFromTag(tag);
    free(tag);
    return language;
}

std::string WebServices::LanguageFromTag(std::string_view tag) {
    // The locale reader knows "de_DE"; a tag's subtags come after a hyphen instead.
    std::string locale(tag);
    for (char& c : locale)
        if (c == '-') c = '_';
    return Services::LanguageFromLocale(locale);
}

Date WebServices::Now() const {
    int v[6] = {};
    JsNow(v);
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

std::optional<std::string> WebServices::InitializeOnlineServices(const InitializationOptions& options,
                                                                 std::function<void(TaskStatus)> continuation) {
    if (_state != OnlineServicesState::Uninitialized) return std::string("the online services are already starting");
    if (options.environment.empty()) return std::string("no environment name given");
    _state = OnlineServicesState::Initializing;
    _continuation = std::move(continuation);
    return std::nullopt;
}

void WebServices::BeginFrame() {
    if (_state != OnlineServicesState::Initializing || !_continuation) return;
    _state = OnlineServicesState::Initialized;
    auto continuation = std::move(_continuation);
    continuation(TaskStatus::Completed);
}

}  // namespace engine
