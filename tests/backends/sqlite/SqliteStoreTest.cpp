/*
 * Exercises the key-value stores through their public interface, mostly by writing with one
 * SqliteStore, closing it, and checking what a second one opened on the same path sees. Most tests
 * share a fixture that supplies a throwaway directory, and LogCapture shows whether an open was
 * silent or reported trouble. File-system faults come from a wrapper VFS registered as SQLite's
 * default, so it must be in place before the store under test opens and must outlive it. The crash
 * tests fork a writer, kill it with SIGKILL, and compare the reopened store with the flushes the
 * writer reported over a pipe.
 */
#include "platform/KeyValueStore.h"
#include "platform/MemoryStore.h"
#include "sqlite/SqliteStore.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/Debug.h"
#include "platform/Trace.h"

namespace {

using engine::KeyValueStore;
using engine::MemoryStore;
using engine::SqliteStore;
using engine::LogCapture;
namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh directory per test, removed afterwards.
class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string;
        // afterwards pattern holds the real directory name.
        std::string pattern = (fs::temp_directory_path() / "tiltmaze-kv-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(_dir, ec);
    }
    const fs::path& Dir() const { return _dir; }
    // The "saves" level does not exist after SetUp, so a first Open on this path also has to cope
    // with a missing parent directory.
    fs::path StorePath() const { return _dir / "saves" / KeyValueStore::kFileName; }

private:
    fs::path _dir;
};

// A file that is missing or cannot be opened reads as an empty string, not as an error.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces any previous content. The stream is a temporary that closes at the end of its
// statement, so the bytes are written out before the caller goes on.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Builds a database the way some other program would.
void WriteDatabase(const fs::path& p, const char* sql) {
    fs::create_directories(p.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    // EXPECT rather than ASSERT, so the connection is still closed when the SQL fails.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

using Value = std::variant<int, std::string>;

// The variant's alternative picks the setter, which lets one table of cases mix both value types.
void Write(KeyValueStore& store, const std::string& key, const Value& value) {
    if (auto* i = std::get_if<int>(&value))
        store.SetInt(key, *i);
    else
        store.SetString(key, std::get<std::string>(value));
}

// Checks type as well as content: a getter of the wrong type returns its default, and the defaults
// here differ from the expected value. An expected 7 is read with default 1, an expected 1 with
// default 2. The ASSERT leaves just this helper, so the caller's loop carries on with the next
// key.
void ExpectHolds(const KeyValueStore& store, const std::string& key, const Value& value) {
    SCOPED_TRACE("key \"" + key + "\"");
    ASSERT_TRUE(store.HasKey(key));
    if (auto* i = std::get_if<int>(&value))
        EXPECT_EQ(store.GetInt(key, *i == 1 ? 2 : 1), *i);  // a default that cannot pass for the value
    else
        EXPECT_EQ(store.GetString(key, "<default>"), std::get<std::string>(value));
}

TEST_F(KeyValueStoreTest, ValuesSurviveReopenOnlyOnceFlushed) {
    // The s suffix matters for the embedded NULs: "nul\0key"s has seven characters, while a plain
    // literal would convert to a string of three. The entry with quotes and SQL text would break a
    // store that pasted keys into its statements.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"volume", 7},
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"digits", "42"s},  // must come back a string, not an int
        {"empty", ""s},
        {"", "the empty key"s},
        {"ünïcødé 🎲", "straße ✓"s},
        {"nul\0key"s, "nul\0value"s},
        {"k'); DROP TABLE kv; --", "\"'%?1"s},
        {"long", std::string(100'000, 'x')},
    };
    {
        // The inner scope destroys this store while changes are still pending. The checks below
        // pass only if destruction drops those changes instead of flushing them.
        auto store = SqliteStore::Open(StorePath());
        EXPECT_EQ(store->File(), StorePath());
        for (auto& [key, value] : cases) Write(*store, key, value);
        EXPECT_TRUE(store->HasPendingWrites());
        ASSERT_TRUE(store->Flush());
        EXPECT_FALSE(store->HasPendingWrites());

        // None of these is flushed.
        store->SetInt("volume", 8);
        // Deleted in memory but not flushed, so the reopened store must still give INT_MAX for
        // this key.
        store->DeleteKey("max");
        store->SetString("unsaved", "lost");
        EXPECT_TRUE(store->HasPendingWrites());
    }
    // Installed before Open, so that anything logged while opening is caught; a healthy file must
    // open without a line.
    LogCapture capture;
    auto store = SqliteStore::Open(StorePath());
    EXPECT_TRUE(capture.Lines().empty());
    for (auto& [key, value] : cases) ExpectHolds(*store, key, value);
    EXPECT_FALSE(store->HasKey("unsaved"));
    EXPECT_FALSE(store->HasPendingWrites());
}

// Covers a delete on both sides of a flush: "flushed" is removed from disk by the second flush,
// while the removal of "unflushed" dies with the store and its value 2 comes back.
TEST_F(KeyValueStoreTest, DeletesSurviveReopenOnlyOnceFlushed) {
    {
        auto store = SqliteStore::Open(StorePath());
        store->SetInt("flushed", 1);
        store->SetInt("unflushed", 2);
        ASSERT_TRUE(store->Flush());
        store->DeleteKey("flushed");
        ASSERT_TRUE(store->Flush());
        store->DeleteKey("unflushed");
    }
    auto store = SqliteStore::Open(StorePath());
    EXPECT_FALSE(store->HasKey("flushed"));
    EXPECT_EQ(store->GetInt("unflushed"), 2);
}

TEST_F(KeyValueStoreTest, TypeMismatchGivesTheDefault) {
    {
        auto store = SqliteStore::Open(StorePath());
        store->SetInt("int", 5);
        store->SetString("string", "five");
        // The second set changes the key's type. After the reload the string must be the one value
        // left, and the earlier int must not show through GetInt.
        store->SetInt("retyped", 1);
        store->SetString("retyped", "one");
        ASSERT_TRUE(store->Flush());
    }
    auto store = SqliteStore::Open(StorePath());
    EXPECT_EQ(store->GetString("int", "d"), "d");
    EXPECT_EQ(store->GetInt("string", -1), -1);
    EXPECT_EQ(store->GetInt("retyped", -1), -1);
    EXPECT_EQ(store->GetString("retyped"), "one");
    EXPECT_EQ(store->GetInt("absent", 9), 9);
    EXPECT_EQ(store->GetString("absent", "d"), "d");
    // Without an explicit default the getters fall back to 0 and the empty string.
    EXPECT_EQ(store->GetInt("absent"), 0);
    EXPECT_EQ(store->GetString("absent"), "");
}

TEST_F(KeyValueStoreTest, HasKeyAndDeleteKey) {
    auto store = std::make_unique<MemoryStore>();
    EXPECT_FALSE(store->HasKey("k"));
    // An empty string is a value like any other, so the key counts as present.
    store->SetString("k", "");
    EXPECT_TRUE(store->HasKey("k"));
    store->DeleteKey("k");
    EXPECT_FALSE(store->HasKey("k"));
    EXPECT_EQ(store->GetString("k", "gone"), "gone");
    // Deleting an absent key is a no-op and must not create an entry.
    store->DeleteKey("never there");
    EXPECT_FALSE(store->HasKey("never there"));
}

TEST_F(KeyValueStoreTest, OnlyRealChangesArePending) {
    auto store = SqliteStore::Open(StorePath());
    EXPECT_FALSE(store->HasPendingWrites());
    // Flushing with nothing pending counts as success.
    EXPECT_TRUE(store->Flush());
    store->SetInt("a", 1);
    EXPECT_TRUE(store->HasPendingWrites());
    ASSERT_TRUE(store->Flush());
    // What the game sets every frame without change must not cost a disk write.
    store->SetInt("a", 1);
    // Removing a key that is not there changes nothing, so it must not mark the store as pending
    // either.
    store->DeleteKey("absent");
    EXPECT_FALSE(store->HasPendingWrites());
}

// A store with no file behind it still honours the Flush contract: it reports success, clears the
// pending state and keeps its values. The empty File() is how a caller can tell that there is no
// path.
TEST_F(KeyValueStoreTest, InMemoryStoreFlushesToNowhere) {
    auto store = std::make_unique<MemoryStore>();
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Flush());
    EXPECT_FALSE(store->HasPendingWrites());
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_TRUE(store->File().empty());
}

// One way to spoil the store's path: make receives the full path and leaves the bad file there,
// along with any companion files the case needs.
struct BrokenFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// The first two cases are not SQLite files at all, the next four are valid databases whose kv
// table is absent or has the wrong shape, and the last is a real store damaged afterwards. A v
// column declared TEXT counts as wrong because SQLite's type affinity would turn a stored int 5
// into the text "5", losing the difference between the two value types.
const BrokenFile kBrokenFiles[] = {
    {"garbage", [](const fs::path& p) { WriteBytes(p, "not a database\n"s + std::string(3000, '\xA5')); }},
    {"garbage with a wal",
     [](const fs::path& p) {
         WriteBytes(p, "definitely not SQLite");
         // += on a path appends to the file name itself, giving the sibling name that SQLite uses
         // for a write-ahead log; / would add a directory level.
         WriteBytes(fs::path(p) += "-wal", "a stray journal");
     }},
    {"other program's database", [](const fs::path& p) { WriteDatabase(p, "CREATE TABLE scores(name, points)"); }},
    {"kv with wrong columns",
     [](const fs::path& p) { WriteDatabase(p, "CREATE TABLE kv(id INTEGER PRIMARY KEY, name TEXT, value)"); }},
    {"kv whose values have a type",
     [](const fs::path& p) { WriteDatabase(p, "CREATE TABLE kv(k TEXT PRIMARY KEY, v TEXT)"); }},
    {"kv view", [](const fs::path& p) { WriteDatabase(p, "CREATE VIEW kv AS SELECT 'k' AS k, 1 AS v"); }},
    {"corrupted store",
     [](const fs::path& p) {
         {
             // The scope closes the store before its bytes are read and altered below.
             auto store = SqliteStore::Open(p);
             for (int i = 0; i < 2000; ++i) store->SetString(fmt::format("key {}", i), std::string(100, 'v'));
             ASSERT_TRUE(store->Flush());
         }
         auto bytes = ReadBytes(p);
         // Makes sure the damaged range lies well inside the file. 2000 values of 100 characters
         // are 200,000 bytes of payload alone, so a smaller result means the set-up went wrong.
         ASSERT_GT(bytes.size(), 20'000u);
         // Overwrites bytes 8192 to 12287 and keeps the length. The SQLite header at the start of
         // the file stays intact, so the damage is not visible from the header alone.
         bytes.replace(8192, 4096, 4096, '\x5A');
         WriteBytes(p, bytes);
     }},
};

TEST_F(KeyValueStoreTest, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
    for (auto& broken : kBrokenFiles) {
        SCOPED_TRACE(broken.name);
        // The fixture gives one directory per test, not per case, so files moved aside by the
        // previous case must go or the count below would be off.
        fs::remove_all(Dir());
        fs::create_directories(Dir());
        const auto file = StorePath();
        broken.make(file);
        // Records which of the three files exist before Open, with their bytes, so the check
        // further down can demand each one back unchanged under its new name.
        std::vector<std::pair<std::string, std::string>> originals;  // suffix, bytes
        for (auto suffix : {"", "-wal", "-shm"})
            if (fs::exists(fs::path(file) += suffix)) originals.emplace_back(suffix, ReadBytes(fs::path(file) += suffix));

        const auto before = std::chrono::system_clock::now();
        LogCapture capture;
        auto store = SqliteStore::Open(file);

        // Finds the main file that was moved aside. Its -wal and -shm companions carry the same
        // prefix and are left out, so one broken store counts once.
        std::vector<fs::path> aside;
        for (auto& entry : fs::directory_iterator(file.parent_path()))
            if (auto name = entry.path().filename().string();
                name.starts_with("store.db.broken-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u);
        // The name ends in a Unix time in seconds: after the 16-character prefix,
        // "store.db.broken-1700000000" yields 1700000000. It may differ from the time taken just
        // before Open by up to five seconds.
        auto stamp = std::stoll(aside[0].filename().string().substr(std::string("store.db.broken-").size()));
        EXPECT_NEAR(static_cast<double>(stamp),
                    static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count()),
                    5.0);
        // Companions must move together with the main file and keep their suffix after the new
        // name, so that SQLite would still pair them.
        for (auto& [suffix, bytes] : originals) EXPECT_EQ(ReadBytes(fs::path(aside[0]) += suffix), bytes) << suffix;

        // One line tells the whole event and names both the original path and the new one.
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_TRUE(capture.Contains(file.string()));
        EXPECT_TRUE(capture.Contains(aside[0].string()));

        // The corrupted store did hold "key 1"; the replacement starts empty and salvages nothing.
        EXPECT_FALSE(store->HasKey("key 1"));
        store->SetInt("fresh", 1);
        ASSERT_TRUE(store->Flush());
        // Closes the first connection before the file is opened again, so the second Open reads
        // what was stored on disk.
        store.reset();
        LogCapture reopened;
        store = SqliteStore::Open(file);
        EXPECT_TRUE(reopened.Lines().empty());
        EXPECT_EQ(store->GetInt("fresh"), 1);
    }
}

// A VFS in front of the system's that injects file-system faults for as long as it is
// installed as the default, so the store meets them without a full disk or a second user.
struct Faults {
    int writeError = SQLITE_OK;   // every write and truncate fails with this (SQLITE_FULL: disk full)
    int readError = SQLITE_OK;    // every read fails with this
    int createError = SQLITE_OK;  // opening a file that does not exist yet fails with this
    bool readOnly = false;        // every file opens read-only, as in a folder the player cannot write
};

// Sits between SQLite and the system VFS: opens go through Open, which hands out files whose
// method table points at the forwarders below, and these either return the configured fault or
// call the real file. SQLite holds pointers into this object, so it must outlive every connection
// opened through it; the tests declare it before the store, which is then destroyed first.
class FaultyVfs {
public:
    explicit FaultyVfs(Faults faults) {
        _real = sqlite3_vfs_find(nullptr);
        // Copying the whole struct keeps the system's functions for everything not replaced below.
        _self = *_real;
        _self.zName = "faulty";
        // SQLite allocates this many bytes per open file, so it must cover the wrapper's File plus
        // the real VFS's own file object placed right behind it.
        _self.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
        _self.pAppData = this;
        _self.xOpen = &Open;
        _self.xAccess = &Access;
        _faults = faults;
        // The 1 makes this the default VFS, which is how a store that names no VFS ends up using
        // it.
        sqlite3_vfs_register(&_self, 1);
    }
    ~FaultyVfs() {
        sqlite3_vfs_unregister(&_self);
        // Unregistering the default leaves the choice of the next one to SQLite, so the system VFS
        // is made the default again explicitly.
        sqlite3_vfs_register(_real, 1);
    }
    // A copy would leave SQLite's registration and the open files pointing at the other object.
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;
    // Open connections keep their files; the faults change under them.
    void Set(Faults faults) { _faults = faults; }

private:
    // The header of the memory SQLite allocates for a file. base must stay the first member,
    // because SQLite passes around a sqlite3_file pointer that is cast back to File.
    struct File {
        sqlite3_file base;
        FaultyVfs* vfs;
        // The real file object starts directly after this header, in the extra room requested
        // through szOsFile.
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    // pAppData was set to this in the constructor, which leads from SQLite's VFS pointer back to
    // the C++ object.
    static FaultyVfs* Of(sqlite3_vfs* v) { return static_cast<FaultyVfs*>(v->pAppData); }

    static int Open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        FaultyVfs* self = Of(v);
        File* file = Of(f);
        // SQLite calls xClose on a file whose pMethods is set, even after a failed open. Clearing
        // it first makes the early returns below mean that there is nothing to close.
        file->base.pMethods = nullptr;
        file->vfs = self;
        // A null name is SQLite's request for a temporary file, which this fault leaves alone.
        // Files that already exist still open, so a healthy save stays readable while a new
        // journal fails.
        if (self->_faults.createError != SQLITE_OK && name && !fs::exists(name)) return self->_faults.createError;
        if (self->_faults.readOnly) {
            // A folder without write permission refuses new files, so a missing one cannot be
            // opened in any mode.
            if (name && !fs::exists(name)) return SQLITE_CANTOPEN;
            // Both bits have to go before READONLY is added, since SQLite's open modes exclude one
            // another. The real open then reports the mode through outFlags, which is how SQLite
            // learns that the file is read-only.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        // Passes _real, not v: the system's function must see its own pAppData, and in the copy
        // that field holds this object.
        int rc = self->_real->xOpen(self->_real, name, file->real(), flags, outFlags);
        // Follows the real file's own signal: if it set its methods it wants a close, whatever the
        // return code says, so the wrapper has to set its own as well.
        if (file->real()->pMethods) {
            // The copy keeps the real table's version number, which tells SQLite which of the
            // later methods exist. The function pointers are then replaced, because the real
            // functions would take the wrapper's File for their own.
            self->_methods = *file->real()->pMethods;
            self->_methods.xClose = &Close;
            self->_methods.xRead = &Read;
            self->_methods.xWrite = &Write;
            self->_methods.xTruncate = &Truncate;
            self->_methods.xSync = &Sync;
            self->_methods.xFileSize = &FileSize;
            self->_methods.xLock = &Lock;
            self->_methods.xUnlock = &Unlock;
            self->_methods.xCheckReservedLock = &CheckReservedLock;
            self->_methods.xFileControl = &FileControl;
            self->_methods.xSectorSize = &SectorSize;
            self->_methods.xDeviceCharacteristics = &DeviceCharacteristics;
            self->_methods.xShmMap = &ShmMap;
            self->_methods.xShmLock = &ShmLock;
            self->_methods.xShmBarrier = &ShmBarrier;
            self->_methods.xShmUnmap = &ShmUnmap;
            self->_methods.xFetch = &Fetch;
            self->_methods.xUnfetch = &Unfetch;
            file->base.pMethods = &self->_methods;
        }
        return rc;
    }
    static int Access(sqlite3_vfs* v, const char* name, int flags, int* out) {
        FaultyVfs* self = Of(v);
        int rc = self->_real->xAccess(self->_real, name, flags, out);
        // Answers "not writable" to SQLite's permission query, in line with what Open enforces;
        // existence checks keep the real answer.
        if (self->_faults.readOnly && flags == SQLITE_ACCESS_READWRITE) *out = 0;
        return rc;
    }

    // Real gives the method table of the wrapped file, R the file to pass to it, and F the faults
    // as they are now. F goes through the VFS on each call, so a Set takes effect on files that
    // are already open.
    static const sqlite3_io_methods* Real(sqlite3_file* f) { return Of(f)->real()->pMethods; }
    static sqlite3_file* R(sqlite3_file* f) { return Of(f)->real(); }
    static const Faults& F(sqlite3_file* f) { return Of(f)->vfs->_faults; }

    static int Close(sqlite3_file* f) { return Real(f)->xClose(R(f)); }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        if (F(f).readError != SQLITE_OK) return F(f).readError;
        return Real(f)->xRead(R(f), p, n, at);
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        if (F(f).writeError != SQLITE_OK) return F(f).writeError;
        return Real(f)->xWrite(R(f), p, n, at);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        // Shares the write fault, so a full disk also stops a journal or database from being
        // resized.
        if (F(f).writeError != SQLITE_OK) return F(f).writeError;
        return Real(f)->xTruncate(R(f), size);
    }
    // The methods from here to ShmUnmap forward without a fault check. Syncs, locks and shared
    // memory therefore keep working while reads or writes fail.
    static int Sync(sqlite3_file* f, int flags) { return Real(f)->xSync(R(f), flags); }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->xFileSize(R(f), size); }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->xLock(R(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->xUnlock(R(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->xCheckReservedLock(R(f), out); }
    static int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->xFileControl(R(f), op, arg); }
    static int SectorSize(sqlite3_file* f) { return Real(f)->xSectorSize(R(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->xDeviceCharacteristics(R(f)); }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return Real(f)->xShmMap(R(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->xShmLock(R(f), offset, n, flags); }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->xShmBarrier(R(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->xShmUnmap(R(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        // Memory-mapped reads would go round the read faults.
        if (F(f).readError != SQLITE_OK) {
            *out = nullptr;
            // SQLITE_OK with a null pointer tells SQLite that no mapping is available, so it falls
            // back to Read, where the fault is returned.
            return SQLITE_OK;
        }
        return Real(f)->xFetch(R(f), at, n, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->xUnfetch(R(f), at, p); }

    sqlite3_vfs* _real;
    sqlite3_vfs _self;
    // One table serves all open files. That works because each forwarder looks up the real methods
    // from the file it is given.
    sqlite3_io_methods _methods{};
    Faults _faults;
};

// Sorted, because directory iteration has no fixed order and the tests compare whole lists. A
// directory that cannot be read gives an empty list rather than an exception.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(dir, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TraceOf(const std::function<void()>& act) {
    std::vector<std::string> lines;
    engine::Trace::SetSink([&](std::string_view line) { lines.emplace_back(line); });
    act();
    // The sink refers to the local vector, so it has to be removed before the function returns.
    engine::Trace::SetSink(nullptr);
    return lines;
}

bool AnyContains(const std::vector<std::string>& lines, std::string_view text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

struct FaultCase {
    const char* name;
    Faults faults;
    // Whether the saved values can still be read while the fault lasts. The test uses it to decide
    // what the store must hold and whether a later flush may succeed.
    bool valuesReadable;
};

// The read error is the one case in which the store cannot learn its old values. The others stop
// writing or file creation and leave an existing save readable.
const FaultCase kFaultsAtOpen[] = {
    {"disk full", {.writeError = SQLITE_FULL}, true},
    {"write I/O error", {.writeError = SQLITE_IOERR_WRITE}, true},
    {"read I/O error", {.readError = SQLITE_IOERR_READ}, false},
    {"journal cannot be created", {.createError = SQLITE_CANTOPEN}, true},
    {"disk full when the journal is created", {.createError = SQLITE_FULL}, true},
    {"read-only", {.readOnly = true}, true},
};

// A healthy save meets a fault at start: it stays where it is with its bytes, the game gets
// what could be read, and saving resumes once the fault is gone.
TEST_F(KeyValueStoreTest, FaultAtOpenKeepsAHealthySaveAndRetriesLater) {
    for (auto& fault : kFaultsAtOpen) {
        SCOPED_TRACE(fault.name);
        fs::remove_all(Dir());
        const auto file = StorePath();
        {
            // Written and closed before the faulty VFS is installed, so the save itself is sound
            // and the fault is first met by the Open below.
            auto store = SqliteStore::Open(file);
            store->SetInt("Age", 30);
            store->SetString("Stars", "3x2x1");
            ASSERT_TRUE(store->Flush());
        }
        const auto bytes = ReadBytes(file);
        auto nothingMovedAside = [&] {
            for (auto& name : FilesIn(file.parent_path())) EXPECT_FALSE(name.starts_with("store.db.broken")) << name;
        };

        FaultyVfs vfs(fault.faults);
        LogCapture capture;
        auto store = SqliteStore::Open(file);
        nothingMovedAside();
        EXPECT_EQ(ReadBytes(file), bytes);
        EXPECT_TRUE(store->MovedAsideTo().empty());
        if (fault.valuesReadable) {
            EXPECT_EQ(store->GetInt("Age"), 30);
            EXPECT_EQ(store->GetString("Stars"), "3x2x1");
        }

        store->SetInt("Age", 31);
        // The change stays in memory as pending, and the file must keep its exact bytes. The store
        // also has to report the state through Writable and LastFlushFailed, not by the return
        // value alone.
        EXPECT_FALSE(store->Flush());
        EXPECT_FALSE(store->Writable());
        EXPECT_TRUE(store->LastFlushFailed());
        EXPECT_TRUE(store->HasPendingWrites());
        EXPECT_TRUE(capture.Contains(file.string()));
        EXPECT_EQ(ReadBytes(file), bytes);
        nothingMovedAside();

        // Clears the faults under the store's open files, as when space is freed while the game
        // runs.
        vfs.Set({});
        // Values the game never saw must not be buried under a fresh start's.
        ASSERT_EQ(store->Flush(), fault.valuesReadable);
        EXPECT_EQ(store->Writable(), fault.valuesReadable);
        store.reset();
        store = SqliteStore::Open(file);
        // Where the values were readable, the pending 31 was saved by the retried flush. After the
        // read error that flush is refused even though the disk works again, so the old 30 must
        // survive.
        EXPECT_EQ(store->GetInt("Age"), fault.valuesReadable ? 31 : 30);
        EXPECT_EQ(store->GetString("Stars"), "3x2x1");
    }
}

// A first start on a full disk leaves nothing behind that a later start could take for a
// store, and saves once there is room.
TEST_F(KeyValueStoreTest, FullDiskOnAFirstStartLeavesNoEmptyFiles) {
    // Reuses the same faults with an existing but empty folder, so there is no earlier save to
    // protect.
    for (auto& fault : kFaultsAtOpen) {
        SCOPED_TRACE(fault.name);
        fs::remove_all(Dir());
        fs::create_directories(StorePath().parent_path());
        FaultyVfs vfs(fault.faults);
        auto store = SqliteStore::Open(StorePath());
        EXPECT_EQ(FilesIn(StorePath().parent_path()), std::vector<std::string>{});
        EXPECT_TRUE(store->MovedAsideTo().empty());
        store->SetInt("Age", 30);
        EXPECT_FALSE(store->Flush());
        EXPECT_EQ(FilesIn(StorePath().parent_path()), std::vector<std::string>{});

        vfs.Set({});
        // Succeeds for the read error too, unlike in the test above: no file existed, so no unread
        // values could be overwritten.
        ASSERT_TRUE(store->Flush());
        store.reset();
        LogCapture capture;
        store = SqliteStore::Open(StorePath());
        EXPECT_TRUE(capture.Lines().empty());
        EXPECT_EQ(store->GetInt("Age"), 30);
    }
}

// Root writes through any mode bits, so this runs only where the folder really refuses.
TEST_F(KeyValueStoreTest, ReadOnlyFolderIsReadAndNothingIsSaved) {
    const auto file = StorePath();
    {
        auto store = SqliteStore::Open(file);
        store->SetInt("Age", 30);
        ASSERT_TRUE(store->Flush());
    }
    const auto dir = file.parent_path();
    // Read and execute without write: the folder can still be listed and entered, but nothing can
    // be created, renamed or deleted in it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(file, fs::perms::owner_read);
    // Gives the permissions back on every way out, including the skip and a failed assertion, so
    // that TearDown can delete the folder. It is declared before the store and therefore runs
    // after the store has closed.
    struct Restore {
        fs::path dir;
        ~Restore() { fs::permissions(dir, fs::perms::owner_all); }
    } restore{dir};
    // Tries a real write instead of checking the user id. If the probe file can be created, the
    // mode bits do not bind this user and the test would prove nothing.
    if (std::ofstream(dir / "probe")) GTEST_SKIP() << "this user writes into read-only folders";

    const auto files = FilesIn(dir);
    LogCapture capture;
    auto store = SqliteStore::Open(file);
    EXPECT_EQ(store->GetInt("Age"), 30);
    EXPECT_FALSE(store->Writable());
    EXPECT_TRUE(capture.Contains(file.string()));
    store->SetInt("Age", 31);
    EXPECT_FALSE(store->Flush());
    // The same list as before means that no journal was left, nothing was moved aside and no file
    // disappeared.
    EXPECT_EQ(FilesIn(dir), files);
}

// The flush line is written once the commit has returned, so a trace never claims more than
// the disk holds; a flush that fails says so.
TEST_F(KeyValueStoreTest, FlushIsTracedOnlyOnceCommitted) {
    FaultyVfs vfs({});
    auto store = SqliteStore::Open(StorePath());
    store->SetInt("a", 1);
    // Stays empty if no flush line arrives, which the comparison with 1 below also rejects.
    std::optional<int> onDiskAtTrace;
    engine::Trace::SetSink([&](std::string_view line) {
        if (line.find("\"kind\":\"flush\"") == std::string_view::npos) return;
        // Looks through a second connection while the trace line is being delivered. SQLite shows
        // other connections committed data only, so finding 1 here proves the commit came before
        // the line; a missing row or table gives -1.
        sqlite3* db = nullptr;
        sqlite3_open_v2(StorePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT v FROM kv WHERE k = 'a'", -1, &stmt, nullptr);
        onDiskAtTrace = stmt && sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    });
    EXPECT_TRUE(store->Flush());
    engine::Trace::SetSink(nullptr);
    EXPECT_EQ(onDiskAtTrace, 1);

    // The same open store now meets a full disk, so this flush must leave a flush_failed line and
    // no flush line.
    vfs.Set({.writeError = SQLITE_FULL});
    store->SetInt("a", 2);
    auto lines = TraceOf([&] { EXPECT_FALSE(store->Flush()); });
    EXPECT_FALSE(AnyContains(lines, "\"kind\":\"flush\""));
    EXPECT_TRUE(AnyContains(lines, "\"kind\":\"flush_failed\""));
}

TEST_F(KeyValueStoreTest, UncreatableFileLeavesAStoreInMemoryOnly) {
    // A regular file where the directory should be: fails for root too, unlike a chmod.
    WriteBytes(Dir() / "saves", "in the way");
    LogCapture capture;
    auto store = SqliteStore::Open(StorePath());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.Contains(StorePath().string()));
    EXPECT_TRUE(capture.Contains("memory"));

    // Values can still be set and read for the session, but Flush has to keep returning false and
    // leave them pending, so the caller is not told that they were saved.
    EXPECT_FALSE(store->Writable());
    store->SetInt("a", 3);
    EXPECT_EQ(store->GetInt("a"), 3);
    EXPECT_FALSE(store->Flush());
    EXPECT_TRUE(store->HasPendingWrites());
    EXPECT_EQ(ReadBytes(Dir() / "saves"), "in the way");
}

// Sets an environment variable for one scope; nullopt unsets it.
class ScopedEnv {
public:
    // Keeps the name as a bare pointer, so it must outlive the object; the tests pass literals.
    // The old value is copied, because the pointer from getenv may no longer be valid after
    // setenv.
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Tells a variable that was unset from one that was empty: the first is removed again, the
    // second is set back to the empty string.
    ~ScopedEnv() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

// Only an absolute XDG_DATA_HOME counts. A relative, empty or unset one falls back to .local/share
// under HOME.
TEST(KeyValueStoreDirectoryTest, HonoursXdgDataHomeElseHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/tiltmaze"},
        {"relative/xdg", "/home/player/.local/share/tiltmaze"},
        {"", "/home/player/.local/share/tiltmaze"},
        {std::nullopt, "/home/player/.local/share/tiltmaze"},
    };
    ScopedEnv home("HOME", "/home/player");
    for (auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("<unset>"));
        // Lives for one iteration, so each case starts from the original environment; HOME stays
        // replaced for the whole loop.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(KeyValueStore::DefaultDirectory(), fs::path(c.expected));
    }
}

// Runs in the forked child until it is killed: every report on the pipe follows a completed flush.
[[noreturn]] void FlushUntilKilled(const fs::path& file, int reportFd) {
    // Opened after the fork, because an SQLite connection must not be carried from one process
    // into another.
    auto store = SqliteStore::Open(file);
    // Continues from the number the last killed writer left on disk, so the count keeps rising
    // across runs.
    for (int n = store->GetInt("counter") + 1;; ++n) {
        store->SetInt("counter", n);
        store->SetInt("double", 2 * n);
        store->SetString("label", fmt::format("run {}", n));
        if (n % 2)
            store->SetInt("odd", n);
        else
            store->DeleteKey("odd");
        // The exit codes tell a failed flush from a failed report in the parent's message. _exit
        // skips the cleanup handlers that the child inherited from the test process.
        if (!store->Flush()) _exit(3);
        if (write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
    }
}

// The keys change together before each flush, so a half-applied flush would show as a mismatch.
// Counter 5 needs double 10, label "run 5" and odd 5; counter 6 needs double 12, label "run 6" and
// no odd key.
void ExpectConsistent(const KeyValueStore& store, int counter) {
    // No flush has reached the disk yet, so none of the companion keys may exist.
    if (counter == 0) {
        EXPECT_FALSE(store.HasKey("double"));
        EXPECT_FALSE(store.HasKey("label"));
        EXPECT_FALSE(store.HasKey("odd"));
        return;
    }
    EXPECT_EQ(store.GetInt("double"), 2 * counter);
    EXPECT_EQ(store.GetString("label"), fmt::format("run {}", counter));
    EXPECT_EQ(store.HasKey("odd"), counter % 2 == 1);
    if (counter % 2) {
        EXPECT_EQ(store.GetInt("odd"), counter);
    }
}

// Reads one int from the pipe, blocking until it comes; nullopt once the writer is gone.
std::optional<int> ReadReport(int fd) {
    int n = 0;
    std::size_t got = 0;
    while (got < sizeof n) {
        // A read may deliver part of the int, so the loop continues at the offset reached so far.
        ssize_t r = read(fd, reinterpret_cast<char*>(&n) + got, sizeof n - got);
        // Zero means that all write ends are closed. The parent must have closed its own copy, or
        // this would block forever after the child's death.
        if (r <= 0) return std::nullopt;
        got += static_cast<std::size_t>(r);
    }
    return n;
}

// The kill lands wherever the writer happens to be once it has reported a chosen number of
// flushes: each run waits for those reports, so every run tests a store that was written.
TEST_F(KeyValueStoreTest, KilledWriterLosesAtMostTheFlushInFlight) {
    const auto file = StorePath();
    int counter = 0;
    for (int run = 0; run < 60; ++run) {
        SCOPED_TRACE(fmt::format("run {}", run));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            FlushUntilKilled(file, fds[1]);
        }
        // Leaves the child as the sole writer, so that its death ends the pipe and the draining
        // loop below can finish.
        close(fds[1]);
        // Cycles through 1 to 7 reports: run 0 waits for one, run 13 for seven.
        const int flushesBeforeKill = 1 + run % 7;
        int lastReported = counter;
        for (int i = 0; i < flushesBeforeKill; ++i) {
            auto report = ReadReport(fds[0]);
            ASSERT_TRUE(report) << "the writer stopped";
            lastReported = *report;
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Rules out a writer that ended through its own exit codes, which would mean a failed
        // flush or report rather than the intended kill.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exited by itself: " << status;
        // Reports already in the pipe are flushes that completed before the kill.
        while (auto report = ReadReport(fds[0])) lastReported = *report;
        close(fds[0]);

        LogCapture capture;
        auto store = SqliteStore::Open(file);
        ASSERT_TRUE(capture.Lines().empty()) << capture.Lines().front();
        int stored = store->GetInt("counter");
        // The kill can fall between a commit and its report, so the store may be one ahead of the
        // last report. Being behind would mean that a reported flush was lost, and being further
        // ahead is impossible with one report per flush.
        ASSERT_TRUE(stored == lastReported || stored == lastReported + 1)
            << "stored " << stored << ", last reported " << lastReported;
        ExpectConsistent(*store, stored);
        // A failed ASSERT inside a helper leaves just that helper, so the loop has to check here
        // to avoid piling up follow-on errors.
        if (HasFailure()) return;
        // The next writer resumes from what is on disk, which may be one more than was reported.
        counter = stored;
    }
}

// Where the kill lands in one change-then-flush round of the writer below.
enum class KillPoint { AfterChange, DuringFlush, AfterFlush };

// The forked writer of a game's save: for each command byte it makes a round of changes,
// reports them, waits for the go, flushes, and reports the flush.
[[noreturn]] void SaveOnCommand(const fs::path& file, int commandFd, int reportFd) {
    auto store = SqliteStore::Open(file);
    int n = store->GetInt("Round");
    // The loop ends when the parent closes its end of the command pipe, and the child then leaves
    // through _exit(0).
    for (char command; read(commandFd, &command, 1) == 1;) {
        if (command == 'c') {
            ++n;
            store->SetInt("Round", n);
            // The three keys derive from the round number, so a mix of two rounds can be
            // recognised. Round 5 writes Stars "1x2x3" and Age 15.
            store->SetString("Stars", fmt::format("{}x{}x{}", n % 4, (n + 1) % 4, (n + 2) % 4));
            store->SetInt("Age", 10 + n % 50);
            // Reports the change before any flush, so the parent knows that the round exists in
            // memory only.
            if (write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
        } else if (command == 'f') {
            if (!store->Flush()) _exit(3);
            if (write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
        }
    }
    _exit(0);
}

// Recomputes the values that SaveOnCommand wrote for round n. Round 0 means nothing was ever
// flushed, so there is nothing more to compare.
void ExpectRound(const KeyValueStore& store, int n) {
    EXPECT_EQ(store.GetInt("Round"), n);
    if (n == 0) return;
    EXPECT_EQ(store.GetString("Stars"), fmt::format("{}x{}x{}", n % 4, (n + 1) % 4, (n + 2) % 4));
    EXPECT_EQ(store.GetInt("Age"), 10 + n % 50);
}

// Kills the writer between a change and its flush, in the flush, and after it: the store
// always opens cleanly and holds every round reported flushed, and at most the one in flight.
TEST_F(KeyValueStoreTest, KillBetweenAChangeAndItsFlushLosesNoFlushedValue) {
    const auto file = StorePath();
    int flushed = 0;
    constexpr KillPoint kPoints[] = {KillPoint::AfterChange, KillPoint::DuringFlush, KillPoint::AfterFlush};
    for (int kill = 0; kill < 150; ++kill) {
        // The remainders by 3 and by 4 run through all twelve pairs of kill point and preceding
        // rounds, so 150 kills cover each pair at least twelve times. Kill 7, for example, strikes
        // during a flush after three complete rounds.
        const KillPoint point = kPoints[kill % 3];
        const int roundsBefore = kill % 4;
        SCOPED_TRACE(fmt::format("kill {}", kill));
        int commands[2], reports[2];
        ASSERT_EQ(pipe(commands), 0);
        ASSERT_EQ(pipe(reports), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(commands[1]);
            close(reports[0]);
            SaveOnCommand(file, commands[0], reports[1]);
        }
        close(commands[0]);
        // The parent's copy of the write end has to go, or the late ReadReport after the kill
        // would wait for a report that cannot come.
        close(reports[1]);
        auto send = [&](char c) { ASSERT_EQ(write(commands[1], &c, 1), 1); };
        auto await = [&] {
            auto n = ReadReport(reports[0]);
            EXPECT_TRUE(n) << "the writer stopped";
            return n.value_or(-1);
        };
        for (int i = 0; i < roundsBefore; ++i) {
            send('c');
            await();
            send('f');
            // Waiting for the report makes this round a firm lower bound for what the store must
            // hold.
            flushed = await();
        }
        send('c');
        // The number of the round that is changed but not yet known to be flushed.
        const int inFlight = await();
        // For DuringFlush the command is sent and not waited for, so the kill may land before,
        // inside or just after the flush.
        if (point != KillPoint::AfterChange) send('f');
        if (point == KillPoint::AfterFlush) flushed = await();
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << status;
        // A flush that completed just before a kill in flight still reports.
        if (auto late = ReadReport(reports[0])) flushed = *late;
        close(commands[1]);
        close(reports[0]);

        LogCapture capture;
        auto store = SqliteStore::Open(file);
        ASSERT_TRUE(capture.Lines().empty()) << capture.Lines().front();
        int stored = store->GetInt("Round");
        // Only a kill during the flush leaves two valid outcomes, the old round or the new one.
        // After a bare change the new round must be absent, and after a reported flush it must be
        // present.
        if (point == KillPoint::DuringFlush)
            ASSERT_TRUE(stored == flushed || stored == inFlight) << stored << " " << flushed << " " << inFlight;
        else
            ASSERT_EQ(stored, flushed);
        ExpectRound(*store, stored);
        if (HasFailure()) return;
        // A flush cut off before its report may still have committed, so the disk's round becomes
        // the baseline for the next writer.
        flushed = stored;
    }
}

}  // namespace
