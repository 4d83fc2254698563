/*
 * Keeps the Downloads grid in step with the model's job records. Refresh walks the records by
 * index until GetJobRow fails and skips unchanged ones. A cleared record loses its row; any other
 * record gets a row the first time it is seen, keyed by sequence number in rows_, and then has its
 * three cells rewritten. rows_ owns each row object while the grid's first cell only points at it,
 * so the grid row is deleted before the entry is erased. The address helpers build res addresses
 * under the download manager module.
 */
#include "manager/downloads_grid.h"

#include <cstdlib>

#include "manager/download_manager_values.h"
#include "manager/download_model.h"
#include "platform/base/percent_encoding.h"

namespace manager {

void DownloadsGridC::Setup(platform::WindowHandle grid) {
    ManagerGridC::Setup(grid, {{"Gallery", 302}, {"Files", 57}, {"Status", 50}});
}

bool DownloadsGridC::Refresh(DownloadModelC& model) {
    bool deleted = false;
    JobRowC record;
    for (size_t index = 0; model.GetJobRow(index, &record); ++index) {
        if (!record.changed) {
            continue;
        }
        auto found = rows_.find(record.sequence);
        // A cleared record that never got a row, or whose row is already gone, changes nothing;
        // `deleted` makes the grid repaint once after the loop, since later rows have moved up.
        if (record.cleared) {
            if (found != rows_.end()) {
                const int row = FindRow(found->second.get());
                if (row >= 0) {
                    Grid().DeleteRow(row);
                }
                rows_.erase(found);
                deleted = true;
            }
            continue;
        }
        if (found == rows_.end()) {
            auto data = std::make_unique<DownloadRowC>();
            data->sequence = record.sequence;
            if (!record.galleryName.empty()) {
                // Set only when the row is made, so a gallery name that changes later does not
                // change this address.
                data->goToAddress = MakeGalleryAddress(record.galleryName);
            }
            AppendRow(data.get());
            found = rows_.emplace(record.sequence, std::move(data)).first;
        }
        DownloadRowC& data = *found->second;
        data.job = record.job;
        // strtol stops at the first non-digit: "12 files" gives 12, and empty or non-numeric text
        // gives 0.
        data.fileCount = static_cast<int32_t>(std::strtol(record.fileCount.c_str(), nullptr, 10));
        const int row = FindRow(&data);
        Grid().SetItemText(row, 0, record.galleryName);
        Grid().SetItemText(row, 1, record.fileCount);
        Grid().SetItemText(row, 2, record.state);
        Grid().RedrawRow(row);
    }
    if (deleted) {
        Grid().Invalidate();
    }
    return deleted;
}

std::string MakeGalleryAddress(const std::string& galleryName) {
    const std::string page = "open?" + platform::PercentEncodePath(galleryName);
    return platform::MakeResAddress(GetDownloadManagerModulePath(), page.c_str());
}

std::string MakeFileAddress(const std::string& storedPath) {
    const std::string page = "open?/" + platform::PercentEncodePath(storedPath);
    return platform::MakeResAddress(GetDownloadManagerModulePath(), page.c_str());
}

}  // namespace manager
