// The game's persistent key-value store: settings, progress and best times, each an int or a
// string under a UTF-8 key. Reads are served from memory; writes stay pending until Flush(),
// which saves them all at once, so the game decides when the disk is touched (level end, quit)
// and a crash loses at most the changes since the last completed flush.
//
// Not thread-safe: use one store from one thread.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
public:
    // Opens or creates the store file (creating parent directories). Never fails: a file that
    // cannot be read as a store (not a database, corrupt, not ours) is moved aside next to
    // itself ("store.db.broken-<unix time>", never deleted) with a warning naming both paths,
    // and a fresh store starts at the original path. A file that is fine but cannot be written
    // now (read-only, disk full, I/O error, locked) stays where it is: the store serves what it
    // could read, is not Writable(), and every Flush with changes tries the file again. A file
    // whose rows could not be read at all is never written by this store.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
    // A store that lives only in memory (tests, headless sessions without a data dir); its
    // Flush always succeeds.
    static std::unique_ptr<KeyValueStore> InMemory();

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    // Closes the file; pending writes are dropped, not flushed.
    ~KeyValueStore();

    bool HasKey(std::string_view key) const;
    // The default when the key is absent or holds a string.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // The default when the key is absent or holds an int.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    bool HasPendingWrites() const { return !_pending.empty(); }
    // Writes every pending change in one transaction. On failure the changes stay pending and
    // a warning is logged. Nothing pending makes this a cheap no-op that returns true.
    bool Flush();

    // False while changes cannot reach the file: it is read-only, could not be opened for
    // writing, is lost, or the last flush failed. A store made by InMemory() is writable.
    bool Writable() const { return (_backing == Backing::File || _backing == Backing::Memory) && !_lastFlushFailed; }
    bool LastFlushFailed() const { return _lastFlushFailed; }
    // Where an unreadable file went at open; empty when nothing was moved aside.
    const std::filesystem::path& MovedAsideTo() const { return _movedAside; }

    // Empty for a store made by InMemory().
    const std::filesystem::path& File() const { return _file; }

    // $XDG_DATA_HOME/tiltmaze when XDG_DATA_HOME is set and absolute, else
    // $HOME/.local/share/tiltmaze (the passwd home when HOME is unset; empty if there is none).
    static std::filesystem::path DefaultDirectory();
    static constexpr const char* kFileName = "store.db";

private:
    using Value = std::variant<int, std::string>;
    // Unsaved: the file is kept but cannot be written yet; LostFile: there is no file at all.
    enum class Backing { File, Memory, Unsaved, LostFile };

    KeyValueStore(std::filesystem::path file, Backing backing);
    void Set(std::string_view key, Value value);
    void CloseDatabase();
    bool Reopen();
    bool FlushPending();

    std::filesystem::path _file;
    Backing _backing;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::filesystem::path _movedAside;
    bool _lastFlushFailed = false;
    // False when a file was there but none of its rows could be read.
    bool _readAtOpen = true;
    std::map<std::string, Value, std::less<>> _values;
    // Key -> value to write, or nullopt for a delete; mirrors what _values already shows.
    std::map<std::string, std::optional<Value>, std::less<>> _pending;
};

}  // namespace engine
