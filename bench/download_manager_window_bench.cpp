// The Download Manager window's poll with 10,000 file rows and 5,000 pending rows: a poll that
// finds nothing changed, and a refresh after one file changed (it redraws that row alone; the
// "rows_redrawn" counter shows how many rows were drawn again per refresh).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "manager/dlg_download_manager.h"
#include "manager/download_manager.h"
#include "manager/download_model.h"
#include "platform/base/messages.h"
#include "tests/manager/fake_item.h"

using manager::CreateDownloadManager;
using manager::DlgDownloadManagerC;
using manager::DownloadManagerC;
using manager::DownloadManagerTimingC;
using manager::DownloadModelC;
using manager::GetDownloadManager;
using manager::ReleaseDownloadManager;
using manager::TestItemC;

namespace {

// Row counts that the fixture loads and that BM_PollNothingChanged checks against the grids.
constexpr int kFiles = 10000;
constexpr int kPending = 5000;

class WindowFixtureC {
public:
    WindowFixtureC() {
        // The manager must exist before GetDownloadManager is called; the destructor releases it.
        CreateDownloadManager("Fetchmere", DownloadManagerTimingC{1, 1});
        manager_ = GetDownloadManager();
        // Items get ids from 1 up. The first kFiles go in as file records and the remaining
        // kPending as pending entries. items_ owns them all, and the model is handed only raw
        // pointers.
        manager_->ChangeModel([this](DownloadModelC& model) {
            for (int n = 0; n < kFiles + kPending; ++n) {
                items_.push_back(std::make_unique<TestItemC>(
                    n + 1, "http://host/folder/file" + std::to_string(n) + ".jpg"));
                if (n < kFiles) {
                    model.UpdateFileRecord(nullptr, items_.back().get(), true);
                } else {
                    model.AddPending(items_.back().get());
                }
            }
        });
        dialog_ = std::make_unique<DlgDownloadManagerC>(manager_);
        dialog_->Create();
        dialog_->RestoreTab();
        // A first Poll on the pending tab fills both grids, so the timed loops start from a steady
        // window.
        dialog_->SelectTab(DlgDownloadManagerC::kPending);
        Poll();
    }
    ~WindowFixtureC() {
        // The dialog was built with manager_, so it is destroyed before the manager is released.
        dialog_.reset();
        ReleaseDownloadManager();
    }

    void Poll() {
        // Each poll runs between LockPumping and Unlock.
        manager_->LockPumping();
        dialog_->Poll(false);
        manager_->Unlock();
    }
    void ChangeOneFile(int n) {
        manager_->ChangeModel([this, n](DownloadModelC& model) {
            // The modulo keeps the index among file items only. For example, n = 10003 touches
            // item 3 and never a pending item.
            model.UpdateFileRecord(nullptr, items_[n % kFiles].get(), false);
        });
    }
    // The grid holds one row besides the records, so one is subtracted. A filled grid reports
    // kFiles + 1.
    int FileRows() { return dialog_->GetFilesGrid().Grid().GetRowCount() - 1; }
    int PendingRows() { return dialog_->GetPendingGrid().Grid().GetRowCount() - 1; }
    // Reads the files grid's running redraw total; callers take the difference between two
    // readings.
    intptr_t Redraws() {
        return platform::SendMessage(dialog_->GetFilesGrid().Grid().GetWindow(),
                                     platform::GVM_GETREDRAWCOUNT, 0, 0);
    }

private:
    DownloadManagerC* manager_ = nullptr;
    std::vector<std::unique_ptr<TestItemC>> items_;
    std::unique_ptr<DlgDownloadManagerC> dialog_;
};

void BM_PollNothingChanged(benchmark::State& state) {
    WindowFixtureC window;
    if (window.FileRows() != kFiles || window.PendingRows() != kPending) {
        state.SkipWithError("the grids were not filled");
        return;
    }
    for (auto _ : state) {
        window.Poll();
    }
}
BENCHMARK(BM_PollNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_RefreshOneChangedFile(benchmark::State& state) {
    WindowFixtureC window;
    int n = 0;
    int64_t refreshes = 0;
    const intptr_t before = window.Redraws();
    for (auto _ : state) {
        window.ChangeOneFile(n++);
        window.Poll();
        ++refreshes;
    }
    // Average rows drawn per refresh. For example, 2000 redraws over 1000 refreshes gives 2.0.
    state.counters["rows_redrawn"] =
        static_cast<double>(window.Redraws() - before) / static_cast<double>(refreshes);
}
BENCHMARK(BM_RefreshOneChangedFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
