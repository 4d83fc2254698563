// The travel log of a browser window: the pages of its top-level browser in the order they
// were shown, with the current one among them, for Back and Forward.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct TravelEntryC {
    uint64_t id = 0;  // unique within its log
    std::string address;
    std::string title;
};

class TravelLogC {
public:
    // Drops the entries after the current one and appends a new current entry.
    void AddEntry(const std::string& address, const std::string& title);
    // The entry `offset` steps from the current one (negative: back, 0: the current one);
    // false when there is none there.
    bool GetRelativeEntry(int offset, TravelEntryC* entry) const;
    // Removes an entry other than the current one; false when it is the current one or not
    // in the log.
    bool RemoveEntry(uint64_t id);
    // Makes an entry the current one; false when it is not in the log.
    bool MakeCurrent(uint64_t id);
    void SetCurrentTitle(const std::string& title);

    // The entries in order, and the index of the current one (0 when the log is empty).
    const std::vector<TravelEntryC>& GetEntries() const { return entries_; }
    size_t GetCurrentIndex() const { return current_; }

    void Clear();

private:
    size_t FindEntry(uint64_t id) const;

    std::vector<TravelEntryC> entries_;
    size_t current_ = 0;
    uint64_t nextId_ = 1;
};

}  // namespace platform
