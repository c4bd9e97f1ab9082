// The store's values and pending writes in memory: the whole store for tests and sessions
// without a data folder, and the cache in front of every store that saves to a file, which
// only says how pending changes are committed.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/KeyValueStore.h"

namespace engine {

class MemoryStore : public KeyValueStore {
public:
    MemoryStore() = default;
    MemoryStore(const MemoryStore&) = delete;
    MemoryStore& operator=(const MemoryStore&) = delete;

    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;

    bool HasPendingWrites() const override { return !_pending.empty(); }
    bool Flush() final;

    bool Writable() const override { return !_lastFlushFailed; }
    bool LastFlushFailed() const override { return _lastFlushFailed; }
    const std::filesystem::path& MovedAsideTo() const override { return _noPath; }
    const std::filesystem::path& File() const override { return _noPath; }

protected:
    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    // Key -> value to write, or nullopt for a delete; mirrors what the values already show.
    using Pending = std::map<std::string, std::optional<Value>, std::less<>>;

    // Saves every pending change, all or none; true when they are safe. Memory keeps nothing
    // more than it holds.
    virtual bool Commit(const Pending& pending) {
        (void)pending;
        return true;
    }
    // What the store serves, for a store that reads it from its file.
    void Adopt(Values values) { _values = std::move(values); }

private:
    void Set(std::string_view key, Value value);

    Values _values;
    Pending _pending;
    bool _lastFlushFailed = false;
    std::filesystem::path _noPath;
};

}  // namespace engine
