#include "sqlite/SqliteStore.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/Debug.h"
#include "platform/Trace.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

using Values = std::map<std::string, std::variant<int, std::string>, std::less<>>;

// A connection, its prepared statements and the rows read through it.
struct OpenedStore {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    Values values;
    // The rows were read, even if the file then could not be set up for writing.
    bool loaded = false;
    // Opened and read, but the file cannot be written (db is closed then).
    bool readOnly = false;
};

struct OpenFailure {
    std::string reason;
    // The bytes are not a store of ours. Anything else (full disk, I/O error, a lock, no
    // permission) says nothing about the file, which must then stay where it is.
    bool unreadable = false;
};

void CloseConnection(OpenedStore& s) {
    sqlite3_finalize(s.upsert);
    sqlite3_finalize(s.remove);
    sqlite3_close_v2(s.db);
    s.db = nullptr;
    s.upsert = s.remove = nullptr;
}

OpenFailure Failure(sqlite3* db, std::string_view what) {
    int code = sqlite3_extended_errcode(db) & 0xff;
    return {fmt::format("{}: {}", what, sqlite3_errmsg(db)), code == SQLITE_NOTADB || code == SQLITE_CORRUPT};
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Finalizes the statement whatever happens; nullptr when it cannot be prepared.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

std::optional<OpenFailure> CheckIntegrity(sqlite3* db) {
    Statement check(db, "PRAGMA quick_check(1)");
    if (!check.stmt || sqlite3_step(check.stmt) != SQLITE_ROW) return Failure(db, "cannot read the file");
    if (auto result = ColumnText(check.stmt, 0); result != "ok")
        return OpenFailure{fmt::format("integrity check failed: {}", result), true};
    return std::nullopt;
}

// An empty database becomes a store; anything else must already have our kv table, since
// adding one to somebody else's database would hide that it is not ours.
std::optional<OpenFailure> CheckSchema(sqlite3* db, bool& isEmpty) {
    Statement objects(db,
                      "SELECT count(*), coalesce(sum(type = 'table' AND lower(name) = 'kv'), 0) "
                      "FROM sqlite_schema");
    if (!objects.stmt || sqlite3_step(objects.stmt) != SQLITE_ROW) return Failure(db, "cannot read the schema");
    isEmpty = sqlite3_column_int64(objects.stmt, 0) == 0;
    if (isEmpty) return std::nullopt;
    if (sqlite3_column_int64(objects.stmt, 1) == 0) return OpenFailure{"it has no kv table", true};

    // v must have no declared type: any affinity would convert "42" into 42 or 42 into "42".
    Statement columns(db, "SELECT lower(name), lower(type), pk FROM pragma_table_info('kv') ORDER BY cid");
    if (!columns.stmt) return Failure(db, "cannot read the kv table");
    int matching = 0, total = 0;
    int rc;
    while ((rc = sqlite3_step(columns.stmt)) == SQLITE_ROW) {
        ++total;
        auto name = ColumnText(columns.stmt, 0);
        auto type = ColumnText(columns.stmt, 1);
        int pk = sqlite3_column_int(columns.stmt, 2);
        if ((name == "k" && type == "text" && pk == 1) || (name == "v" && type.empty() && pk == 0)) ++matching;
    }
    if (rc != SQLITE_DONE) return Failure(db, "cannot read the kv table");
    if (total != 2 || matching != 2) return OpenFailure{"its kv table has the wrong columns", true};
    return std::nullopt;
}

std::optional<OpenFailure> LoadRows(sqlite3* db, Values& values) {
    Statement rows(db, "SELECT k, v FROM kv");
    if (!rows.stmt) return Failure(db, "cannot read the kv table");
    int rc;
    while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
        auto key = ColumnText(rows.stmt, 0);
        switch (sqlite3_column_type(rows.stmt, 1)) {
            case SQLITE_INTEGER:
                if (auto v = sqlite3_column_int64(rows.stmt, 1); v >= INT_MIN && v <= INT_MAX) {
                    values.insert_or_assign(std::move(key), static_cast<int>(v));
                    continue;
                }
                break;
            case SQLITE_TEXT:
                values.insert_or_assign(std::move(key), ColumnText(rows.stmt, 1));
                continue;
            default:
                break;
        }
        // Left in the file untouched; the game never writes such values, so they cannot matter.
        Debug::Log("store: ignoring key \"{}\", its value is neither a 32-bit int nor a string", key);
    }
    if (rc != SQLITE_DONE) return Failure(db, "cannot read the kv table");
    return std::nullopt;
}

enum class Access { ReadWrite, ReadOnly, Immutable };

// A URI keeps '?' and '#' in a file name from being read as its query.
std::string FileUri(const fs::path& file, std::string_view query) {
    std::string uri = "file:";
    for (unsigned char c : fs::absolute(file).string()) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20) uri += fmt::format("%{:02X}", c);
        else uri += static_cast<char>(c);
    }
    return uri + "?" + std::string(query);
}

// Every read-only check runs before the first write, so a file we reject is moved aside with
// the bytes it had. ReadOnly and Immutable only read, for a file that cannot be written.
std::optional<OpenFailure> OpenStore(const fs::path& file, OpenedStore& out, Access access = Access::ReadWrite) {
    out = {};
    int rc = SQLITE_OK;
    if (access == Access::ReadWrite)
        rc = sqlite3_open_v2(file.c_str(), &out.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    else
        // immutable=1 reads a WAL-mode file in a folder where its -shm cannot be made.
        rc = sqlite3_open_v2(FileUri(file, access == Access::ReadOnly ? "mode=ro" : "immutable=1").c_str(), &out.db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (!out.db) return OpenFailure{"out of memory"};
    auto fail = [&](OpenFailure f) {
        CloseConnection(out);
        return std::optional<OpenFailure>(std::move(f));
    };
    if (rc != SQLITE_OK) return fail(Failure(out.db, "cannot open the file"));
    sqlite3_extended_result_codes(out.db, 1);
    // Closing the last connection would otherwise checkpoint and delete a -wal we may yet move aside.
    sqlite3_db_config(out.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A second game instance may be mid-flush; wait for it rather than call the file broken.
    sqlite3_busy_timeout(out.db, 2000);

    bool isEmpty = false;
    if (auto f = CheckIntegrity(out.db)) return fail(std::move(*f));
    if (auto f = CheckSchema(out.db, isEmpty)) return fail(std::move(*f));
    if (!isEmpty)
        if (auto f = LoadRows(out.db, out.values)) return fail(std::move(*f));
    out.loaded = true;
    if (access != Access::ReadWrite || sqlite3_db_readonly(out.db, "main") == 1) {
        out.readOnly = true;
        CloseConnection(out);
        return std::nullopt;
    }

    sqlite3_db_config(out.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // WAL with synchronous=FULL makes every completed COMMIT durable, and a crash mid-flush
    // leaves the previous commit intact.
    Statement wal(out.db, "PRAGMA journal_mode=WAL");
    if (!wal.stmt || sqlite3_step(wal.stmt) != SQLITE_ROW || ColumnText(wal.stmt, 0) != "wal")
        return fail(Failure(out.db, "cannot set the journal mode"));
    if (sqlite3_exec(out.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(Failure(out.db, "cannot set synchronous mode"));
    if (isEmpty &&
        sqlite3_exec(out.db, "CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        return fail(Failure(out.db, "cannot create the kv table"));

    if (sqlite3_prepare_v2(out.db, "INSERT INTO kv(k, v) VALUES(?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v",
                           -1, &out.upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(out.db, "DELETE FROM kv WHERE k = ?1", -1, &out.remove, nullptr) != SQLITE_OK)
        return fail(Failure(out.db, "cannot prepare statements"));
    return std::nullopt;
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    fs::path r = p;
    r += std::string(suffix);
    return r;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

constexpr std::string_view kCompanions[] = {"-wal", "-shm"};

std::uintmax_t SizeOf(const fs::path& p) {
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    return ec ? 0 : size;
}

// A failed first open must not leave an empty file that the next start would take for a store.
void RemoveWhatWasCreated(const fs::path& file, bool fileExisted, const std::vector<bool>& companionsExisted) {
    if (fileExisted || !Exists(file) || SizeOf(file) != 0) return;
    std::error_code ec;
    fs::remove(file, ec);
    std::size_t i = 0;
    for (auto suffix : {"-wal", "-shm", "-journal"})
        if (!companionsExisted[i++]) fs::remove(WithSuffix(file, suffix), ec);
}

std::vector<bool> CompanionsExisting(const fs::path& file) {
    std::vector<bool> existing;
    for (auto suffix : {"-wal", "-shm", "-journal"}) existing.push_back(Exists(WithSuffix(file, suffix)));
    return existing;
}

// Tries the file for writing; on a failure that is not about the bytes, keeps what could be
// read, reading again without writing if need be. The file is never moved here.
std::optional<OpenFailure> OpenWithoutMoving(const fs::path& file, OpenedStore& out) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    bool existed = Exists(file);
    auto companions = CompanionsExisting(file);
    auto failure = OpenStore(file, out);
    if (!failure || failure->unreadable) return failure;
    RemoveWhatWasCreated(file, existed, companions);
    if (out.loaded || !existed) return failure;
    for (auto access : {Access::ReadOnly, Access::Immutable}) {
        OpenedStore readOnly;
        if (!OpenStore(file, readOnly, access)) {
            out.values = std::move(readOnly.values);
            out.loaded = true;
            break;
        }
    }
    return failure;
}

struct MovedAside {
    fs::path target;  // empty when the file itself could not be moved
    std::string error;
};

// The companions must follow the file: a stale -wal next to a fresh store would be replayed
// into it.
MovedAside MoveAside(const fs::path& file) {
    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    auto base = WithSuffix(file, fmt::format(".broken-{}", now.count()));
    auto target = base;
    for (int n = 2; Exists(target) || Exists(WithSuffix(target, "-wal")); ++n)
        target = WithSuffix(base, fmt::format("-{}", n));

    MovedAside result;
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        result.error = ec.message();
        return result;
    }
    result.target = target;
    for (auto suffix : kCompanions) {
        auto companion = WithSuffix(file, suffix);
        if (!Exists(companion)) continue;
        fs::rename(companion, WithSuffix(target, suffix), ec);
        if (ec) {
            result.error = fmt::format("cannot move {}: {}", companion.string(), ec.message());
            return result;
        }
    }
    return result;
}

}  // namespace

SqliteStore::SqliteStore(fs::path file, Backing backing) : _file(std::move(file)), _backing(backing) {}

SqliteStore::~SqliteStore() { CloseDatabase(); }

void SqliteStore::CloseDatabase() {
    OpenedStore s{_db, _upsert, _delete, {}};
    CloseConnection(s);
    _db = nullptr;
    _upsert = _delete = nullptr;
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& file) {
    auto store = std::unique_ptr<SqliteStore>(new SqliteStore(file, Backing::File));
    auto adopt = [&](OpenedStore& s) {
        store->_db = s.db;
        store->_upsert = s.upsert;
        store->_delete = s.remove;
        store->Adopt(std::move(s.values));
    };
    auto inMemoryOnly = [&](std::string_view why) {
        store->_backing = Backing::LostFile;
        Debug::Warning(fmt::format("store: {}; keeping everything in memory only, nothing will be saved", why));
    };
    auto unsaved = [&](OpenedStore& s, std::string_view why) {
        store->_backing = Backing::Unsaved;
        store->_readAtOpen = s.loaded || !Exists(file);
        store->Adopt(std::move(s.values));
        Debug::Warning(fmt::format("store: {}; {}, keeping changes in memory until it can be written", why,
                                   s.loaded ? "playing on what it holds" : "nothing could be read"));
    };

    // SQLite would quietly open a temporary file for an empty name.
    if (file.empty()) {
        inMemoryOnly("no store file given");
        return store;
    }

    OpenedStore opened;
    auto failure = OpenWithoutMoving(file, opened);
    auto path = file.string();
    if (!failure) {
        if (opened.readOnly) unsaved(opened, fmt::format("{} is read-only", path));
        else adopt(opened);
        return store;
    }
    if (!failure->unreadable) {
        unsaved(opened, fmt::format("cannot write {} ({})", path, failure->reason));
        return store;
    }

    auto moved = MoveAside(file);
    if (moved.target.empty()) {
        inMemoryOnly(fmt::format("{} cannot be read as a store ({}) and cannot be moved aside ({})", path,
                                 failure->reason, moved.error));
        return store;
    }
    store->_movedAside = moved.target;
    auto target = moved.target.string();
    if (!moved.error.empty()) {
        inMemoryOnly(fmt::format("{} cannot be read as a store ({}); moved it to {} but {}", path, failure->reason,
                                 target, moved.error));
        return store;
    }
    if (auto again = OpenWithoutMoving(file, opened)) {
        store->_backing = Backing::Unsaved;
        Debug::Warning(fmt::format("store: {} cannot be read as a store ({}); moved it to {} but cannot start a fresh "
                                   "one ({}), keeping changes in memory until it can be written",
                                   path, failure->reason, target, again->reason));
        return store;
    }
    adopt(opened);
    Debug::Warning(fmt::format("store: {} cannot be read as a store ({}); moved it to {} and started a fresh store",
                               path, failure->reason, target));
    return store;
}

// Takes the file up for writing once it can be; what is in memory stays what the game sees.
bool SqliteStore::Reopen() {
    OpenedStore opened;
    if (OpenWithoutMoving(_file, opened) || opened.readOnly) return false;
    // The game started without the rows it now finds: writing its fresh values would bury them.
    if (!_readAtOpen && !opened.values.empty()) {
        CloseConnection(opened);
        return false;
    }
    _readAtOpen = true;
    _db = opened.db;
    _upsert = opened.upsert;
    _delete = opened.remove;
    _backing = Backing::File;
    Debug::Log("store: {} can be written again", _file.string());
    return true;
}

bool SqliteStore::Commit(const Pending& pending) {
    // The warning at open already said nothing will be saved.
    if (_backing == Backing::LostFile) return false;
    if (_backing == Backing::Unsaved && !Reopen()) return false;

    auto fail = [&](std::string_view what, sqlite3_stmt* stmt = nullptr) {
        // Read the message before reset and rollback replace it.
        std::string message = sqlite3_errmsg(_db);
        if (stmt) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // One warning per run of failures: the game may retry at every level end.
        if (!LastFlushFailed())
            Debug::Warning(fmt::format("store: cannot save {} ({}: {}); {} changes stay pending", _file.string(),
                                       what, message, pending.size()));
        return false;
    };
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
    for (auto& [key, value] : pending) {
        sqlite3_stmt* stmt = value ? _upsert : _delete;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            if (auto* i = std::get_if<int>(&*value))
                sqlite3_bind_int(stmt, 2, *i);
            else {
                auto& s = std::get<std::string>(*value);
                sqlite3_bind_text(stmt, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) return fail(fmt::format("write \"{}\"", key), stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
    return true;
}

}  // namespace engine
