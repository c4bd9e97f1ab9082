// The key-value store of the browser build, kept in the page's IndexedDB: every row is read
// before the game starts, and each flush writes its changes in one IndexedDB transaction,
// which the browser applies whole or not at all, so a killed tab never leaves half a save.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/MemoryStore.h"

namespace engine {

class WebStore final : public MemoryStore {
public:
    // Reads the stored rows, then hands the store over (from a later browser task): always a
    // store, one that keeps changes in memory only when IndexedDB cannot be opened (a private
    // window that refuses it), with a warning saying so.
    static void Open(std::function<void(std::unique_ptr<WebStore>)> ready);
    ~WebStore() override;

    // A commit the browser refused (quota, a closed database) stays pending in the page and
    // goes with the next flush; until one succeeds the store is not writable.
    bool Writable() const override;

    // The page is being hidden (switched away from, locked, or about to close): what the
    // game has not flushed yet is saved now, as a phone may end the tab without a word.
    void OnHidden();

    // Rows as the page reads them, before the store is handed over.
    void AddRow(const std::string& key, int value) { _rows[key] = value; }
    void AddRow(const std::string& key, const std::string& value) { _rows[key] = value; }
    void FinishLoading(bool available);

private:
    WebStore() = default;
    bool Commit(const Pending& pending) override;

    Values _rows;
    bool _available = false;
    std::function<void(std::unique_ptr<WebStore>)> _ready;
};

}  // namespace engine
