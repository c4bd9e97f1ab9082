#include "desktop/DesktopServices.h"

#include <chrono>
#include <ctime>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/Debug.h"

extern char** environ;

namespace engine {

DesktopServices::~DesktopServices() {
    if (_worker.joinable()) _worker.join();
}

bool DesktopServices::OpenUrl(std::string_view uri) {
    // The URI is one argument of xdg-open: no shell ever sees it.
    std::string arg(uri);
    char prog[] = "xdg-open";
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Debug::Log("no program to open " + arg);
        return false;
    }
    // xdg-open hands over and returns; reap it so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

Date DesktopServices::Now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::optional<std::string> DesktopServices::InitializeOnlineServices(const InitializationOptions& options,
                                                                     std::function<void(TaskStatus)> continuation) {
    if (_worker.joinable()) return std::string("the online services are already starting");
    if (options.environment.empty()) return std::string("no environment name given");
    _state = OnlineServicesState::Initializing;
    // The game needs no server: the start only has to complete, off the main thread.
    _worker = std::thread([this, continuation = std::move(continuation)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        _state = OnlineServicesState::Initialized;
        continuation(TaskStatus::Completed);
    });
    return std::nullopt;
}

}  // namespace engine
