/*
 * Keeps the Pending grid in step with the model's pending records. Refresh looks only at records
 * whose changed flag is set. It deletes the rows of removed records, makes rows for new records,
 * and writes the address and priority of the rest. rows_ owns each row object under its item id,
 * while the record's rowLink and the grid hold plain pointers to that same object.
 */
#include "manager/pending_grid.h"

#include "engine/crawl/download_item.h"
#include "engine/util/address.h"
#include "manager/download_model.h"

using engine::MakeLoggedAddress;

namespace manager {

void PendingGridC::Setup(platform::WindowHandle grid) {
    ManagerGridC::Setup(grid, {{"File", 359}, {"Priority", 50}});
    // Column 1 holds priorities, so it sorts by number, not by text.
    SetColumnCompareFunction(1, CompareNumbers);
    Grid().EnableSelection(false);
}

void PendingGridC::Refresh(DownloadModelC& model) {
    model.PurgePending();
    bool deleted = false;
    for (auto& [id, record] : model.GetPendingRecords()) {
        if (!record->changed) {
            continue;
        }
        record->changed = false;
        auto* data = static_cast<PendingRowC*>(record->rowLink);
        if (record->removed) {
            if (data != nullptr) {
                const int row = FindRow(data);
                if (row >= 0) {
                    Grid().DeleteRow(row);
                }
                // Erasing the entry destroys the row object, so rowLink is cleared to keep no
                // pointer to it.
                rows_.erase(data->itemId);
                record->rowLink = nullptr;
                deleted = true;
            }
            continue;
        }
        if (data == nullptr) {
            auto made = std::make_unique<PendingRowC>();
            made->itemId = id;
            made->address = record->item->GetUrl();
            data = made.get();
            AppendRow(data);
            // The map takes ownership; the grid and the record keep only the raw pointer made
            // above.
            rows_[id] = std::move(made);
            record->rowLink = data;
        }
        // The row index is looked up again for each record, because earlier deletions shift the
        // rows below them.
        const int row = FindRow(data);
        Grid().SetItemText(row, 0, MakeLoggedAddress(data->address));
        Grid().SetItemText(row, 1, std::to_string(record->priority));
        Grid().RedrawRow(row);
    }
    if (deleted) {
        // A single repaint covers all the deletions in this pass.
        Grid().Invalidate();
    }
}

}  // namespace manager
