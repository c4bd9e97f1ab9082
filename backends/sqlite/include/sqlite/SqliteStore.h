// The key-value store saved in an SQLite file: every row is read into memory at open, and a
// flush writes the pending changes in one transaction, so a crash never leaves half of them.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/MemoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore final : public MemoryStore {
public:
    // Opens or creates the store file (creating parent directories). Never fails: a file that
    // cannot be read as a store (not a database, corrupt, not ours) is moved aside next to
    // itself ("store.db.broken-<unix time>", never deleted) with a warning naming both paths,
    // and a fresh store starts at the original path. A file that is fine but cannot be written
    // now (read-only, disk full, I/O error, locked) stays where it is: the store serves what it
    // could read, is not Writable(), and every Flush with changes tries the file again. A file
    // whose rows could not be read at all is never written by this store.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file);
    // Closes the file; pending writes are dropped, not flushed.
    ~SqliteStore() override;

    bool Writable() const override { return _backing == Backing::File && !LastFlushFailed(); }
    const std::filesystem::path& MovedAsideTo() const override { return _movedAside; }
    const std::filesystem::path& File() const override { return _file; }

private:
    // Unsaved: the file is kept but cannot be written yet; LostFile: there is no file at all.
    enum class Backing { File, Unsaved, LostFile };

    SqliteStore(std::filesystem::path file, Backing backing);
    bool Commit(const Pending& pending) override;
    void CloseDatabase();
    bool Reopen();

    std::filesystem::path _file;
    Backing _backing;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::filesystem::path _movedAside;
    // False when a file was there but none of its rows could be read.
    bool _readAtOpen = true;
};

}  // namespace engine
