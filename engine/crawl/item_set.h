// Lists of download items: the interface through which a crawl's observers walk its queued and
// active items (on the crawl thread, as the items), and the set that implements it.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace engine {

class DownloadItemI;
class DownloadItemC;

// A list of items with one enumeration cursor.
class ItemListI {
public:
    virtual ~ItemListI() = default;
    virtual int32_t GetCount() const = 0;
    // Starts the enumeration; none when the list is empty.
    virtual DownloadItemI* GetFirst() = 0;
    // The item after the last one given; none at the end.
    virtual DownloadItemI* GetNext() = 0;
};

// A set of item pointers, ordered by identity (the order carries no meaning). It owns nothing.
// The cursor of ItemListI belongs to the set's one outside reader; the crawl's own loops take
// a snapshot with GetItems, so that loops over one set never disturb each other.
class ItemSetC final : public ItemListI {
public:
    ItemSetC() = default;
    ItemSetC(const ItemSetC&) = delete;
    ItemSetC& operator=(const ItemSetC&) = delete;

    // False when the item is in the set already.
    bool Add(DownloadItemC* item);
    // False when the item is not in the set. The enumeration goes on with the items after it.
    bool Remove(DownloadItemC* item);
    bool Contains(DownloadItemC* item) const { return items_.count(item) != 0; }
    // The items as they are now, independent of later changes to the set.
    std::vector<DownloadItemC*> GetItems() const { return {items_.begin(), items_.end()}; }

    int32_t GetCount() const override { return static_cast<int32_t>(items_.size()); }
    DownloadItemI* GetFirst() override;
    DownloadItemI* GetNext() override;

private:
    DownloadItemI* TakeNext();

    std::set<DownloadItemC*> items_;
    std::set<DownloadItemC*>::iterator next_ = items_.end();  // the item GetNext gives
};

}  // namespace engine
