#include "platform/MemoryStore.h"

#include "platform/Trace.h"

namespace engine {

bool MemoryStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

int MemoryStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(key);
    if (it != _values.end())
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

// Sessions trace every write the game makes, changed or not: it shows what the game did.
void MemoryStore::SetInt(std::string_view key, int value) {
    Trace::Event("store").Str("key", key).Int("value", value);
    Set(key, value);
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
    Trace::Event("store").Str("key", key).Str("value", value);
    Set(key, std::string(value));
}

// Setting what is already there is free, so the game may set a value every frame.
void MemoryStore::Set(std::string_view key, Value value) {
    auto it = _values.find(key);
    if (it != _values.end() && it->second == value) return;
    if (it == _values.end()) it = _values.emplace(std::string(key), value).first;
    else it->second = value;
    _pending.insert_or_assign(it->first, std::move(value));
}

void MemoryStore::DeleteKey(std::string_view key) {
    Trace::Event("delete").Str("key", key);
    auto it = _values.find(key);
    if (it == _values.end()) return;
    _pending.insert_or_assign(it->first, std::nullopt);
    _values.erase(it);
}

// The trace line follows the commit, so it never claims more than the disk holds.
bool MemoryStore::Flush() {
    bool ok = _pending.empty() || Commit(_pending);
    if (ok) _pending.clear();
    _lastFlushFailed = !ok;
    if (ok) Trace::Event("flush");
    else Trace::Event("flush_failed").Int("pending", static_cast<long long>(_pending.size()));
    return ok;
}

}  // namespace engine
