/*
 * Links the in-memory key-value store to IndexedDB through small JavaScript functions and exported
 * C callbacks. Open starts an asynchronous read whose rows come back one at a time through
 * g_loading; FinishLoading then registers the store as g_open and hands it to the waiting
 * callback. A commit queues its changes in the page in order and starts one transaction, whose
 * result arrives later and shows only in the page's failed flag.
 */
#include "web/WebStore.h"

#include <emscripten.h>

#include "platform/Debug.h"

namespace engine {

namespace {

// Set from Open until FinishLoading and not owning: the exported callbacks carry no store pointer,
// so they find their target here.
WebStore* g_loading = nullptr;
WebStore* g_open = nullptr;

// The page keeps the batch that is being written, and what a refused batch held, so that a
// later commit carries both; rows are numbers (ints) or strings.
EM_JS(void, JsStoreOpen, (), {
    var store = Module.tiltmazeStore = {db: null, batch: [], unconfirmed: [], failed: false};
    function done(ok) { Module._TiltmazeWebStoreLoaded(ok ? 1 : 0); }
    var request;
    try {
        request = indexedDB.open("tiltmaze", 1);
    } catch (e) {
        // Deferred so that the ready callback runs after Open has returned, as it does when the
        // database answers through its events.
        setTimeout(function() { done(false); }, 0);
        return;
    }
    request.onupgradeneeded = function() { request.result.createObjectStore("kv"); };
    request.onerror = function() { done(false); };
    request.onsuccess = function() {
        store.db = request.result;
        var rows = store.db.transaction("kv", "readonly").objectStore("kv").openCursor();
        rows.onsuccess = function() {
            var cursor = rows.result;
            if (!cursor) { done(true); return; }
            var key = String(cursor.key), value = cursor.value;
            var keyPtr = stringToNewUTF8(key);
            if (typeof value === "number") {
                // The "| 0" cuts the number to a 32-bit int, so a stored 2.7 arrives as 2.
                Module._TiltmazeWebStoreRowInt(keyPtr, value | 0);
            } else {
                var valuePtr = stringToNewUTF8(String(value));
                Module._TiltmazeWebStoreRowString(keyPtr, valuePtr);
                // AddRow copies the key and the value into strings of its own, so both buffers can
                // go once the call returns.
                _free(valuePtr);
            }
            _free(keyPtr);
            cursor.continue();
        };
        rows.onerror = function() { done(false); };
    };
});

EM_JS(void, JsStorePutInt, (const char* key, int value), {
    Module.tiltmazeStore.batch.push([UTF8ToString(key), value]);
});
EM_JS(void, JsStorePutString, (const char* key, const char* value), {
    Module.tiltmazeStore.batch.push([UTF8ToString(key), UTF8ToString(value)]);
});
EM_JS(void, JsStoreDelete, (const char* key), {
    Module.tiltmazeStore.batch.push([UTF8ToString(key)]);
});

// Older unconfirmed operations go first: with x=1 unconfirmed and x=2 in the batch, the replay
// ends at x=2. If no transaction can start, they all stay in unconfirmed for the next commit.
EM_JS(void, JsStoreCommit, (), {
    var store = Module.tiltmazeStore;
    var ops = store.unconfirmed.concat(store.batch);
    store.batch = [];
    store.unconfirmed = ops;
    if (!store.db || ops.length === 0) return;
    var tx;
    try {
        tx = store.db.transaction("kv", "readwrite");
    } catch (e) {
        store.failed = true;
        return;
    }
    var kv = tx.objectStore("kv");
    ops.forEach(function(op) { if (op.length === 2) kv.put(op[1], op[0]); else kv.delete(op[0]); });
    tx.oncomplete = function() {
        // Only what this transaction carried is confirmed; a later commit may be on its way.
        if (store.unconfirmed === ops) store.unconfirmed = [];
        else store.unconfirmed = store.unconfirmed.slice(ops.length);
        store.failed = false;
    };
    tx.onerror = tx.onabort = function() { store.failed = true; };
});

EM_JS(int, JsStoreFailed, (), { return Module.tiltmazeStore && Module.tiltmazeStore.failed ? 1 : 0; });

EM_JS(void, JsStoreWatchHidden, (), {
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") Module._TiltmazeWebStoreHidden();
    });
    window.addEventListener("pagehide", function() { Module._TiltmazeWebStoreHidden(); });
});

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void TiltmazeWebStoreRowInt(const char* key, int value) {
    if (g_loading) g_loading->AddRow(key, value);
}
EMSCRIPTEN_KEEPALIVE void TiltmazeWebStoreRowString(const char* key, const char* value) {
    if (g_loading) g_loading->AddRow(key, std::string(value));
}
EMSCRIPTEN_KEEPALIVE void TiltmazeWebStoreLoaded(int available) {
    // FinishLoading clears g_loading first, so a second report for the same load is ignored.
    if (g_loading) g_loading->FinishLoading(available != 0);
}
EMSCRIPTEN_KEEPALIVE void TiltmazeWebStoreHidden() {
    if (g_open) g_open->OnHidden();
}
}

void WebStore::Open(std::function<void(std::unique_ptr<WebStore>)> ready) {
    auto* store = new WebStore();
    store->_ready = std::move(ready);
    g_loading = store;
    JsStoreOpen();
}

void WebStore::FinishLoading(bool available) {
    g_loading = nullptr;
    _available = available;
    // After a cursor error halfway, the rows read until then are still adopted, though the store
    // counts as unavailable.
    Adopt(std::move(_rows));
    if (!available) Debug::Warning("store: the browser's IndexedDB cannot be opened; nothing will be saved");
    g_open = this;
    JsStoreWatchHidden();
    // Moved to a local because the receiver may destroy the store during the call; for the same
    // reason no member is touched afterwards.
    auto ready = std::move(_ready);
    ready(std::unique_ptr<WebStore>(this));
}

WebStore::~WebStore() {
    if (g_open == this) g_open = nullptr;
}

bool WebStore::Writable() const { return _available && !LastFlushFailed() && !JsStoreFailed(); }

void WebStore::OnHidden() {
    if (HasPendingWrites()) Flush();
}

bool WebStore::Commit(const Pending& pending) {
    if (!_available) return false;
    for (const auto& [key, value] : pending) {
        if (!value) JsStoreDelete(key.c_str());
        else if (auto* i = std::get_if<int>(&*value)) JsStorePutInt(key.c_str(), *i);
        else JsStorePutString(key.c_str(), std::get<std::string>(*value).c_str());
    }
    JsStoreCommit();
    // The transaction just started has not settled yet: true means that no failure is on record,
    // not that the changes are stored.
    return !JsStoreFailed();
}

}  // namespace engine
