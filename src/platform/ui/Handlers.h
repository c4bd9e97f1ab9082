// The callbacks game code hangs on a widget at run time (a button's onClick, a toggle's
// onChange, ...), called in the order they were added.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Handlers {
public:
    using Handler = std::function<void(Args...)>;

    Handlers() = default;
    // A clone starts with no handlers: the ones added here captured the original's objects.
    Handlers(const Handlers&) {}
    Handlers(Handlers&&) noexcept = default;
    Handlers& operator=(const Handlers&) = delete;

    // Returns an id for Remove.
    int Add(Handler handler) {
        _entries.push_back({++_lastId, std::move(handler)});
        return _lastId;
    }
    void Remove(int id) { std::erase_if(_entries, [id](const Entry& e) { return e.id == id; }); }
    void Clear() { _entries.clear(); }
    std::size_t Size() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }

    // Runs every handler there was when the call began, even if one of them adds or
    // removes handlers (the change shows from the next call). True when any ran.
    bool Invoke(Args... args) const {
        if (_entries.empty()) return false;
        std::vector<Entry> snapshot = _entries;
        for (auto& e : snapshot)
            if (e.handler) e.handler(args...);
        return true;
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> _entries;
    int _lastId = 0;
};

}  // namespace engine
