// The game's persistent key-value store: settings, progress and best times, each an int or a
// string under a UTF-8 key. Reads are served from memory; writes stay pending until Flush(),
// which saves them all at once, so the game decides when the disk is touched (level end, quit)
// and a crash loses at most the changes since the last completed flush.
//
// The programs choose the store: MemoryStore keeps everything in memory, the SQLite backend
// saves to a file. Not thread-safe: use one store from one thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    // The default when the key is absent or holds a string.
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    // The default when the key is absent or holds an int.
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;

    virtual bool HasPendingWrites() const = 0;
    // Writes every pending change at once. On failure the changes stay pending and a warning
    // is logged. Nothing pending makes this a cheap no-op that returns true.
    virtual bool Flush() = 0;

    // False while changes cannot reach the file: it is read-only, could not be opened for
    // writing, is lost, or the last flush failed. A store in memory only is writable.
    virtual bool Writable() const = 0;
    virtual bool LastFlushFailed() const = 0;
    // Where an unreadable file went at open; empty when nothing was moved aside.
    virtual const std::filesystem::path& MovedAsideTo() const = 0;
    // Empty for a store in memory only.
    virtual const std::filesystem::path& File() const = 0;

    // $XDG_DATA_HOME/tiltmaze when XDG_DATA_HOME is set and absolute, else
    // $HOME/.local/share/tiltmaze (the passwd home when HOME is unset; empty if there is none).
    static std::filesystem::path DefaultDirectory();
    static constexpr const char* kFileName = "store.db";
};

}  // namespace engine
