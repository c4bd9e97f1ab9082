// What the platform offers beyond window, input and sound: opening a URL, the system
// language, the calendar, and the start of the online services. A desktop backend asks
// the operating system; the headless one answers the same way every run, so sessions
// replay exactly.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Date {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const Date&) const = default;
};

// Online services: started once, asynchronously, for an environment. The continuation
// runs on a worker thread when the start has completed, whatever its outcome.
enum class OnlineServicesState { Uninitialized, Initializing, Initialized };
enum class TaskStatus { Completed, Failed, Canceled };
struct InitializationOptions {
    std::string environment;
    InitializationOptions& SetEnvironmentName(std::string name) {
        environment = std::move(name);
        return *this;
    }
};

class PlatformServices {
public:
    virtual ~PlatformServices() = default;
    // Hands the URI to the system's handler; false when there is none. Never uses a shell.
    virtual bool OpenUrl(std::string_view uri) = 0;
    // The system language's English name ("English", "German", ...), "Unknown" if unknown.
    virtual std::string SystemLanguage() const = 0;
    virtual Date Now() const = 0;
    // Starts the online services; an error raised at once comes back as a message and
    // the continuation never runs.
    virtual std::optional<std::string> InitializeOnlineServices(const InitializationOptions& options,
                                                                std::function<void(TaskStatus)> continuation) = 0;
    virtual OnlineServicesState OnlineState() const = 0;
    // Called by the engine at the start of every frame.
    virtual void BeginFrame() {}
};

class Services {
public:
    static bool OpenUrl(std::string_view uri);
    static std::string SystemLanguage();
    static Date Now();
    static std::optional<std::string> InitializeOnlineServices(const InitializationOptions& options,
                                                              std::function<void(TaskStatus)> continuation);
    static OnlineServicesState OnlineState();

    // The language name for a POSIX locale string ("de_DE.UTF-8" -> "German").
    static std::string LanguageFromLocale(std::string_view locale);
    // The language of LC_ALL, else LC_MESSAGES, else LANG.
    static std::string LanguageFromEnvironment();
    // Dates as the platform's default parsing reads them: "2024-03-15", "2024-03-15 10:30:00",
    // "2024-03-15T10:30:00", "03/15/2024", "15.03.2024", "March 15, 2024", "15 March 2024".
    static std::optional<Date> ParseDate(std::string_view text);
};

}  // namespace engine
