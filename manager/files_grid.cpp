/*
 * Mirrors the model's file records in the Files grid. Refresh purges the model and notes whether
 * the view sat at the bottom and which item ids were selected. Then, for each changed record, it
 * clears the flag and deletes, creates or updates that record's row. The record's rowLink and
 * rows_ (the owner, keyed by item id) tie each record to its FileRowC. The selection is put back
 * by id afterwards, because deletions shift row indexes, and the grid follows the bottom only when
 * rows were appended.
 */
#include "manager/files_grid.h"

#include "manager/download_manager_texts.h"
#include "manager/download_model.h"

namespace manager {

void FilesGridC::Setup(platform::WindowHandle grid) {
    ManagerGridC::Setup(grid, {{"File", 152},
                               {"Size", 50},
                               {"Progress", 50},
                               {"Speed", 50},
                               {"Remaining", 57},
                               {"Status", 50}});
}

void FilesGridC::Refresh(DownloadModelC& model) {
    model.PurgeFileRecords();
    platform::GridCtrlC& grid = Grid();
    const platform::GridScrollInfoC scroll = grid.GetScrollInfo(platform::SB_VERT);
    // With no vertical scroll bar the view counts as at the bottom, so when the first rows past
    // one page are appended the newest row is scrolled into sight.
    const bool followBottom =
        !scroll.visible || scroll.pos >= grid.GetScrollLimit(platform::SB_VERT);
    const std::vector<int32_t> selectedIds = GetSelectedIds();
    bool deleted = false;
    bool appended = false;
    for (auto& [id, record] : model.GetFileRecords()) {
        if (!record->changed) {
            continue;
        }
        // Cleared before the branches, so the next Refresh skips this record unless the model
        // marks it changed again.
        record->changed = false;
        auto* data = static_cast<FileRowC*>(record->rowLink);
        if (record->removed) {
            if (data != nullptr) {
                const int row = FindRow(data);
                if (row >= 0) {
                    grid.DeleteRow(row);
                }
                rows_.erase(data->id);
                // The erase above frees the FileRowC, so the record must forget it before any
                // later change could reach it.
                record->rowLink = nullptr;
                deleted = true;
            }
            continue;
        }
        if (data == nullptr) {
            auto made = std::make_unique<FileRowC>();
            made->id = record->id;
            made->fileName = FileNameOfAddress(record->address);
            data = made.get();
            AppendRow(data);
            appended = true;
            rows_[record->id] = std::move(made);
            record->rowLink = data;
        }
        const int row = FindRow(data);
        SetCells(row, *data, *record);
        grid.RedrawRow(row);
    }
    for (const int32_t id : selectedIds) {
        const auto found = rows_.find(id);
        // An id whose row was deleted in this pass has no entry left and drops out of the
        // selection.
        const int row = found == rows_.end() ? -1 : FindRow(found->second.get());
        if (row >= 0) {
            AddRowToSelection(row);
        }
    }
    // Only new rows can move the bottom: a view already there stays, and changed rows were
    // drawn again each on its own.
    if (followBottom && appended && grid.IsVisibleVScroll()) {
        // The row count includes the header, so GetRowCount() - 1 is the last data row.
        grid.EnsureVisible(grid.GetRowCount() - 1, 0);
        grid.Invalidate();
    } else if (deleted) {
        grid.Invalidate();
    }
}

void FilesGridC::SetCells(int row, const FileRowC& data, const FileRecordC& record) {
    platform::GridCtrlC& grid = Grid();
    grid.SetItemText(row, 0, data.fileName);
    grid.SetItemText(row, 1, FormatFileSize(record.sizeKb));
    grid.SetItemText(row, 2, FormatProgress(record.progress));
    grid.SetItemText(row, 3, FormatSpeed(record.speed));
    grid.SetItemText(row, 4, FormatRemaining(record.secondsLeft));
    grid.SetItemText(row, 5, GetFileStatusText(record));
    grid.SetItemBkColour(row, 5, GetFileStateColour(record.state));
}

std::vector<int32_t> FilesGridC::GetSelectedIds() const {
    std::vector<int32_t> ids;
    for (const int row : GetSelectedRows()) {
        ids.push_back(GetRow(row)->id);
    }
    return ids;
}

}  // namespace manager
