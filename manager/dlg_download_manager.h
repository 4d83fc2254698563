// The Download Manager window: a modeless dialog on the download manager's window thread with
// five tabs (Downloads, Files, Pending, Statistics, Options), refreshed by that thread's poll
// from the download model. It acts on the selected rows of its grids through the buttons of the
// selected tab, and edits the connection settings under the product key. The dialog and its
// grids are the thread's that made it: every operation runs there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "manager/download_manager.h"
#include "manager/downloads_grid.h"
#include "manager/files_grid.h"
#include "manager/pending_grid.h"
#include "platform/base/thread_checker.h"
#include "platform/ui/dialog.h"

namespace galleries {
class UserRootKeyC;
}  // namespace galleries

namespace manager {

class DlgDownloadManagerC final : public platform::DialogC {
public:
    static constexpr uint32_t kTemplateId = 511;
    enum Tab : int { kDownloads = 0, kFiles = 1, kPending = 2, kStatistics = 3, kOptions = 4 };
    static constexpr int kTabCount = 5;
    // The tabs that show a grid: Downloads, Files and Pending.
    static constexpr int kGridTabCount = 3;

    // The row of five buttons under the grids: the same controls on every grid tab, each doing
    // what its tab's enum names.
    static constexpr int kButtonCount = 5;
    // On the Files tab kGoTo turns into Retry for a file that failed or was stopped.
    enum ListButton : int { kStop = 0, kStopAll = 1, kClear = 2, kClearAll = 3, kGoTo = 4 };
    enum PendingButton : int { kPauseResume = 0, kRefresh = 1, kDelete = 2, kGoToPage = 3 };

    // Control ids of the window's template.
    static constexpr uint32_t kTabs = 5103;
    static constexpr uint32_t kAlwaysOnTop = 5104;
    static constexpr uint32_t kFirstButton = 5105;  // the five buttons follow one another
    static constexpr uint32_t kResetButton = 5110;  // on the Statistics tab
    // The Options tab's controls, from its first label to its last up-down.
    static constexpr uint32_t kFirstOptionControl = 5160;
    static constexpr uint32_t kBufferSizeEdit = 5161;
    static constexpr uint32_t kBufferSizeUpDown = 5162;
    static constexpr uint32_t kConnectionsTotalEdit = 5164;
    static constexpr uint32_t kConnectionsTotalUpDown = 5165;
    static constexpr uint32_t kConnectionsPerServerEdit = 5167;
    static constexpr uint32_t kConnectionsPerServerUpDown = 5168;
    static constexpr uint32_t kTimeoutEdit = 5170;
    static constexpr uint32_t kTimeoutUpDown = 5171;
    static constexpr uint32_t kLastOptionControl = kTimeoutUpDown;

    // The control id of a button of the row.
    static constexpr uint32_t ButtonId(int button) {
        return kFirstButton + static_cast<uint32_t>(button);
    }
    // How often the poll looks for finished files due to go.
    static constexpr uint32_t kPurgeCheckMs = 5000;

    explicit DlgDownloadManagerC(DownloadManagerC* manager);
    ~DlgDownloadManagerC() override;

    // After Create: the tab stored as "ActiveTab" is selected and the statistics filled.
    void RestoreTab();
    // Makes the window topmost or not, and stores the choice.
    void SetAlwaysOnTop(bool on, bool store);
    // One pass of the window thread with the global mutex held (the manager's poll runs it, or a
    // handler of this window); `pauseShown` when this pass made a reached pause shown.
    void Poll(bool pauseShown);
    void SelectTab(int tab);
    int GetSelectedTab() const {
        thread_.AssertCurrent();
        return tab_;
    }
    void UpdateButtons() FM_REQUIRES(manager_->GetMutex());
    void RefreshStatistics() FM_REQUIRES(manager_->GetMutex());
    // Writes the four option texts, clamped, when they changed, and applies them.
    void SaveOptions();

    DownloadsGridC& GetDownloadsGrid() {
        thread_.AssertCurrent();
        return downloads_;
    }
    FilesGridC& GetFilesGrid() {
        thread_.AssertCurrent();
        return files_;
    }
    PendingGridC& GetPendingGrid() {
        thread_.AssertCurrent();
        return pending_;
    }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(uint32_t id, uint32_t code, platform::WindowHandle control) override;
    bool OnNotify(const platform::NotifyHeaderC& header, intptr_t* result) override;
    bool OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) override;

private:
    struct LayoutC;

    void InitOptionsTab() FM_REQUIRES(thread_);
    // An up-down's step: refused (true) outside its range.
    bool OnUpDownStep(uint32_t upDownId, int32_t delta) FM_REQUIRES(thread_);
    // The edit's number (0 for none) clamped into its up-down's range, shown and taken.
    void ClampEdit(uint32_t editId) FM_REQUIRES(thread_);
    void Layout(int32_t width, int32_t height) FM_REQUIRES(thread_);
    void RefreshGrids() FM_REQUIRES(manager_->GetMutex(), thread_);
    void OnButton(uint32_t id) FM_REQUIRES(thread_);
    void OnDownloadsButton(int index) FM_REQUIRES(manager_->GetMutex(), thread_);
    void OnFilesButton(int index) FM_REQUIRES(manager_->GetMutex(), thread_);
    void OnPendingButton(int index) FM_REQUIRES(manager_->GetMutex(), thread_);
    void StopAll() FM_REQUIRES(manager_->GetMutex());
    void ClearDownloads(bool all) FM_REQUIRES(manager_->GetMutex(), thread_);
    void ClearFiles(bool all) FM_REQUIRES(manager_->GetMutex(), thread_);
    // Clears the grid's selected rows, or all of them, through `clearRow` (which may keep a row
    // that cannot go), refreshes the grids and selects what then stands at the first one cleared.
    void ClearRows(ManagerGridC& grid, bool all, const std::function<void(int row)>& clearRow)
        FM_REQUIRES(manager_->GetMutex(), thread_);
    void GoToFile(int32_t id) FM_REQUIRES(manager_->GetMutex());
    void RetryFile(int32_t id) FM_REQUIRES(manager_->GetMutex());
    // Asks the jobs to act on the selected items on their own threads.
    void DeletePending() FM_REQUIRES(manager_->GetMutex(), thread_);
    void StopFiles() FM_REQUIRES(manager_->GetMutex(), thread_);
    void SetButton(int index, const char* text);
    void EnableButton(int index, bool enable);

    const platform::ThreadCheckerC thread_;  // the window thread, which made it
    DownloadManagerC* const manager_;
    const std::unique_ptr<galleries::UserRootKeyC> root_;
    const std::string keyPath_;
    int tab_ FM_GUARDED_BY(thread_) = kDownloads;
    bool optionsChanged_ FM_GUARDED_BY(thread_) = false;
    // A refused save of the options was reported, and no save has succeeded since.
    bool saveFailureShown_ FM_GUARDED_BY(thread_) = false;
    bool inLayout_ FM_GUARDED_BY(thread_) = false;
    bool initialised_ FM_GUARDED_BY(thread_) = false;
    platform::RectC initialClient_ FM_GUARDED_BY(thread_);
    uint32_t lastPurgeCheck_ FM_GUARDED_BY(thread_) = 0;
    std::unique_ptr<LayoutC> layout_ FM_GUARDED_BY(thread_);
    DownloadsGridC downloads_ FM_GUARDED_BY(thread_);
    FilesGridC files_ FM_GUARDED_BY(thread_);
    PendingGridC pending_ FM_GUARDED_BY(thread_);
};

}  // namespace manager
