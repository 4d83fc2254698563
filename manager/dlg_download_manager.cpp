/*
 * Runs the Download Manager dialog, whose tabs share one window: three grids (downloads, files,
 * pending), a Statistics page and an Options page. A row of buttons is shared by the grid tabs,
 * and its captions and actions change with the tab. Handlers run on the dialog's thread and take
 * the manager's mutex through PumpingLockC before reading the model. Poll, called with the mutex
 * already held, refreshes grids, statistics and buttons when the manager reports a change. Options
 * are read from the user's product key into edit and up-down pairs, clamped to their ranges and
 * written back as text on tab switches, deactivation and closing. The active tab and the
 * always-on-top choice are also remembered in the key.
 */
#include "manager/dlg_download_manager.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/crawl/download_item.h"
#include "engine/util/registry_values.h"
#include "galleries/search/reg_timestamp.h"
#include "manager/download_job.h"
#include "manager/download_manager_texts.h"
#include "manager/download_manager_values.h"
#include "manager/download_model.h"
#include "manager/download_statistics.h"
#include "manager/job_manager.h"
#include "manager/open_in_browser.h"
#include "manager/start_job_params.h"
#include "platform/base/module.h"
#include "platform/base/thread_info.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tab_control.h"
#include "platform/ui/up_down.h"
#include "platform/ui/window_activation.h"
#include "platform/ui/window_geometry.h"

using engine::DownloadItemI;
using engine::RegReadDword;
using engine::RegReadString;
using engine::RegWriteString;
using engine::RememberDword;
using galleries::UserRootKeyC;

namespace manager {

namespace {

constexpr char kActiveTab[] = "ActiveTab";
constexpr char kAlwaysOnTopValue[] = "AlwaysOnTop";
// The track size limits the outer window during a drag; the client minimums are the smallest size
// Layout lays out for, so controls stop moving below them.
constexpr int32_t kMinTrackWidth = 499;
constexpr int32_t kMinTrackHeight = 295;
constexpr int32_t kMinClientWidth = 469;
constexpr int32_t kMinClientHeight = 261;
const char* const kTabNames[] = {"Downloads", "Files", "Pending", "Statistics", "Options"};
// Indexed by tab number: grid i is the page of tab i, for the first kGridTabCount tabs.
const uint32_t kGridIds[] = {DownloadsGridC::kId, FilesGridC::kId, PendingGridC::kId};

// The address of a static in this code finds the module that holds it, whose resources supply
// kTemplateId.
platform::ModuleHandle OwnModule() {
    static const int anchor = 0;
    return platform::GetModuleHandleFromAddress(&anchor);
}

// The global mutex for the length of a handler, taken while the thread's messages are handled.
class FM_SCOPED_CAPABILITY PumpingLockC {
public:
    // LockPumping takes the mutex and Unlock in the destructor releases it. The annotations let
    // thread-safety analysis treat the mutex as held for the object's scope.
    explicit PumpingLockC(DownloadManagerC* manager) FM_ACQUIRE(manager->GetMutex())
        : manager_(manager) {
        manager_->LockPumping();
    }
    ~PumpingLockC() FM_RELEASE() { manager_->Unlock(); }
    PumpingLockC(const PumpingLockC&) = delete;
    PumpingLockC& operator=(const PumpingLockC&) = delete;

private:
    DownloadManagerC* manager_;
};

// These are the states in which the Files tab enables Stop for a selected record.
bool IsRunningState(FileRecordState state) {
    return state == FileRecordState::kRunning || state == FileRecordState::kPausing ||
           state == FileRecordState::kPaused;
}

// Relies on the order of the enumerators: every state declared after kStopping counts as ended,
// which is what Clear and Clear All accept.
bool IsEnded(FileRecordState state) {
    return static_cast<int32_t>(state) > static_cast<int32_t>(FileRecordState::kStopping);
}

}  // namespace

// Control rectangles as the template placed them, captured on the first layout. Every later layout
// offsets from these, not from the current positions, so repeated resizes do not compound.
struct DlgDownloadManagerC::LayoutC {
    platform::RectC client;
    // The width used by the previous layout, so each layout knows how much column 0 must change.
    int32_t lastWidth = 0;
    platform::RectC tab;
    platform::RectC check;
    platform::RectC grid;
    platform::RectC buttons[kButtonCount];
    platform::RectC reset;
    platform::RectC close;
};

namespace {

// One option of the Options tab: its registry value, edit, up-down, range and default.
struct OptionC {
    const char* valueName;
    uint32_t editId;
    uint32_t upDownId;
    int32_t lower;
    int32_t upper;
    int32_t fallback;
};

// The time-out is stored in seconds and used in milliseconds.
constexpr int32_t kTimeoutFactor = 1000;

// Ranges and fallbacks for the four options. The time-out's fallback is 10000 / 1000 = 10 seconds,
// which matches the 10000 ms default of ReadConnectionSettings.
const OptionC kOptionTable[] = {
    {"BufferSize", DlgDownloadManagerC::kBufferSizeEdit, DlgDownloadManagerC::kBufferSizeUpDown, 1,
     16383, 1000},
    {"ConnectionsTotal", DlgDownloadManagerC::kConnectionsTotalEdit,
     DlgDownloadManagerC::kConnectionsTotalUpDown, 1, 100, 8},
    {"ConnectionsPerServer", DlgDownloadManagerC::kConnectionsPerServerEdit,
     DlgDownloadManagerC::kConnectionsPerServerUpDown, 1, 10, 2},
    {"ReceiveTimeout", DlgDownloadManagerC::kTimeoutEdit, DlgDownloadManagerC::kTimeoutUpDown, 1,
     16383, 10000 / kTimeoutFactor},
};

}  // namespace

// The key path is fixed here. An empty path turns off every read and write of options, tab and
// always-on-top.
DlgDownloadManagerC::DlgDownloadManagerC(DownloadManagerC* manager)
    : DialogC(OwnModule(), kTemplateId, nullptr),
      manager_(manager),
      root_(std::make_unique<UserRootKeyC>()),
      keyPath_(GetDownloadManagerRegistryKey()) {}

DlgDownloadManagerC::~DlgDownloadManagerC() = default;

// Layout does nothing until initialised_ is set, so size messages that arrive before the grids and
// the initial client rectangle exist are ignored.
bool DlgDownloadManagerC::OnInitDialog() {
    thread_.AssertCurrent();
    downloads_.Setup(GetDlgItem(DownloadsGridC::kId));
    files_.Setup(GetDlgItem(FilesGridC::kId));
    pending_.Setup(GetDlgItem(PendingGridC::kId));
    InitOptionsTab();
    initialClient_ = platform::GetClientRect(GetWindow());
    initialised_ = true;
    return true;
}

void DlgDownloadManagerC::InitOptionsTab() {
    for (const OptionC& option : kOptionTable) {
        int32_t value = option.fallback;
        if (!keyPath_.empty()) {
            const std::string text = RegReadString(root_->Get(), keyPath_, option.valueName);
            // strtol stops at the first non-digit and gives 0 for text that is not a number, so
            // such text keeps the fallback. A value above the upper bound is cut to it: "250" for
            // ConnectionsTotal shows 100.
            const long read = std::strtol(text.c_str(), nullptr, 10);
            if (read >= 1) {
                value = static_cast<int32_t>(std::min<long>(read, option.upper));
            }
        }
        platform::SetDlgItemInt(GetWindow(), option.editId, value, true);
        // The up-down takes the edit as its buddy and the same value, so steps start from what is
        // shown.
        platform::SpinButtonCtrlC upDown(GetDlgItem(option.upDownId));
        upDown.SetBuddy(GetDlgItem(option.editId));
        upDown.SetRange32(option.lower, option.upper);
        upDown.SetPos32(value);
    }
}

void DlgDownloadManagerC::RestoreTab() {
    thread_.AssertCurrent();
    platform::TabCtrlC tabs(GetDlgItem(kTabs));
    for (int i = 0; i < kTabCount; ++i) {
        tabs.InsertItem(i, kTabNames[i]);
    }
    uint32_t stored = 0;
    if (!keyPath_.empty()) {
        stored = RegReadDword(root_->Get(), keyPath_, kActiveTab);
    }
    // A stored 0, a missing value, or a number at or past kTabCount all give kDownloads.
    const int tab = stored >= 1 && stored < kTabCount ? static_cast<int>(stored) : kDownloads;
    // SelectTab shows the pages, saves options and stores the tab, but it does not move the tab
    // control's selection; SetCurSel does that.
    SelectTab(tab);
    tabs.SetCurSel(tab);
    {
        // The first fill of grids, statistics and buttons reads the shared model, so it runs under
        // the manager's mutex.
        PumpingLockC lock(manager_);
        RefreshGrids();
        RefreshStatistics();
        UpdateButtons();
    }
}

void DlgDownloadManagerC::SetAlwaysOnTop(bool on, bool store) {
    thread_.AssertCurrent();
    // Only the z-order changes; SWP_NOMOVE and SWP_NOSIZE keep position and size. The check box is
    // set as well, so a restored setting and a click look the same.
    platform::SetWindowPos(GetWindow(), on ? platform::HWND_TOPMOST : platform::HWND_NOTOPMOST, 0,
                           0, 0, 0, platform::SWP_NOMOVE | platform::SWP_NOSIZE);
    platform::CheckDlgButton(GetWindow(), kAlwaysOnTop, on ? 1 : 0);
    // With store false the key is left as it is.
    if (store && !keyPath_.empty()) {
        RememberDword(root_->Get(), keyPath_, kAlwaysOnTopValue, on ? 1 : 0);
    }
}

// Visibility follows the tab index alone: grid i on tab i, the statistic texts on kStatistics, and
// the id range kFirstOptionControl..kLastOptionControl on kOptions.
void DlgDownloadManagerC::SelectTab(int tab) {
    thread_.AssertCurrent();
    tab_ = tab;
    for (int i = 0; i < kGridTabCount; ++i) {
        platform::ShowWindow(GetDlgItem(kGridIds[i]), tab == i);
    }
    for (const StatisticTextC* text = GetStatisticTexts(); text != GetStatisticTexts() + kStatCount;
         ++text) {
        platform::ShowWindow(GetDlgItem(text->controlId), tab == kStatistics);
    }
    for (uint32_t id = kFirstOptionControl; id <= kLastOptionControl; ++id) {
        platform::ShowWindow(GetDlgItem(id), tab == kOptions);
    }
    // Captions per grid tab. A nullptr hides that button, so the Pending tab shows one button
    // fewer. Tabs after kPending get nullptr for every button, which hides the whole row.
    static const char* const kTexts[kGridTabCount][kButtonCount] = {
        {"&Stop", "Stop &All", "&Clear", "C&lear All", "&Go To"},
        {"&Stop", "Stop &All", "&Clear", "C&lear All", "Go To"},
        {"&Pause", "Refres&h", "&Delete", "&Go To", nullptr},
    };
    for (int i = 0; i < kButtonCount; ++i) {
        const char* text = tab <= kPending ? kTexts[tab][i] : nullptr;
        if (tab == kPending && i == kPauseResume &&
            manager_->GetPauseState() == PauseState::kPausedShown) {
            text = "&Resume";
        }
        SetButton(i, text);
    }
    platform::ShowWindow(GetDlgItem(kResetButton), tab == kStatistics);
    // Pending rows are read fresh from the model, under the mutex, each time that tab is shown.
    if (tab == kPending) {
        PumpingLockC lock(manager_);
        pending_.Refresh(manager_->GetModel());
    }
    // Leaving a tab is one of the moments at which options are saved, so edits made on the Options
    // tab reach the key when the user switches away.
    SaveOptions();
    if (!keyPath_.empty()) {
        RememberDword(root_->Get(), keyPath_, kActiveTab, static_cast<uint32_t>(tab));
    }
}

void DlgDownloadManagerC::SetButton(int index, const char* text) {
    // A null text hides the button and leaves its caption as it was.
    platform::WindowHandle button = GetDlgItem(ButtonId(index));
    if (text != nullptr) {
        platform::SetWindowText(button, text);
    }
    platform::ShowWindow(button, text != nullptr);
}

void DlgDownloadManagerC::EnableButton(int index, bool enable) {
    platform::EnableWindow(GetDlgItem(ButtonId(index)), enable);
}

// Runs with the manager's mutex already held. At most once every kPurgeCheckMs it asks the model
// whether any file record is due, and marks a change if one is.
void DlgDownloadManagerC::Poll(bool pauseShown) {
    thread_.AssertCurrent();
    manager_->AssertHeld();
    DownloadModelC& model = manager_->GetModel();
    const uint32_t now = platform::GetTickCount();
    if (now - lastPurgeCheck_ >= kPurgeCheckMs) {
        lastPurgeCheck_ = now;
        if (model.AnyFileRecordDue()) {
            manager_->MarkChanged();
        }
    }
    // pauseShown switches the Pending tab to Resume, allows selection in its grid and refreshes
    // it, whatever the change flag says.
    if (pauseShown) {
        if (tab_ == kPending) {
            SetButton(kPauseResume, "&Resume");
        }
        pending_.Grid().EnableSelection(true);
        pending_.Refresh(model);
    }
    // TakeChanged consumes the change, so each change triggers one refresh of grids, statistics
    // and buttons.
    if (manager_->TakeChanged()) {
        RefreshGrids();
        RefreshStatistics();
        UpdateButtons();
    }
}

void DlgDownloadManagerC::RefreshGrids() {
    DownloadModelC& model = manager_->GetModel();
    files_.Refresh(model);
    downloads_.Refresh(model);
}

void DlgDownloadManagerC::RefreshStatistics() {
    thread_.AssertCurrent();
    const DownloadStatisticsC::SnapshotC statistics =
        manager_->GetModel().GetStatistics().Snapshot();
    for (const StatisticTextC* text = GetStatisticTexts(); text != GetStatisticTexts() + kStatCount;
         ++text) {
        const std::string shown = FormatStatistic(*text, statistics.GetCounter(text->bit));
        platform::WindowHandle control = GetDlgItem(text->controlId);
        // A statistic is rewritten only when its text differs, so unchanged values are not redrawn
        // on every refresh.
        if (platform::GetWindowText(control) != shown) {
            platform::SetWindowText(control, shown);
        }
    }
}

// Enables the buttons from the model and the current selection of the visible tab only, then sets
// the total-connections option, which is handled on every tab.
void DlgDownloadManagerC::UpdateButtons() {
    thread_.AssertCurrent();
    DownloadModelC& model = manager_->GetModel();
    const bool running = model.AnyJobRunning();
    const PauseState pause = manager_->GetPauseState();
    switch (tab_) {
        case kDownloads: {
            bool stop = false;
            bool clear = false;
            bool clearAll = false;
            const std::vector<int> selected = downloads_.GetSelectedRows();
            // Stop turns on when any selected job is running and Clear when any selected job is
            // not; a mixed selection enables both.
            for (const int row : selected) {
                const DownloadRowC* data = downloads_.GetRow(row);
                stop = stop || model.IsJobRunning(data->job);
                clear = clear || !model.IsJobRunning(data->job);
            }
            const int rows = downloads_.Grid().GetRowCount();
            // Rows count from 1 here, as in ClearRows. Clear All needs just one job row that is
            // not running, and the scan stops at the first one.
            for (int row = 1; row < rows && !clearAll; ++row) {
                clearAll = !model.IsJobRunning(downloads_.GetRow(row)->job);
            }
            EnableButton(kStop, stop);
            EnableButton(kStopAll, running);
            EnableButton(kClear, clear);
            EnableButton(kClearAll, clearAll);
            // Go To needs exactly one selected job with at least one file.
            EnableButton(kGoTo,
                         selected.size() == 1 && downloads_.GetRow(selected[0])->fileCount > 0);
            break;
        }
        case kFiles: {
            bool stop = false;
            bool clear = false;
            bool clearAll = false;
            const std::vector<int32_t> ids = files_.GetSelectedIds();
            auto& records = model.GetFileRecords();
            // An id no longer among the records reads as kNoFile.
            auto stateOf = [&records](int32_t id) {
                const auto found = records.find(id);
                return found == records.end() ? FileRecordState::kNoFile : found->second->state;
            };
            for (const int32_t id : ids) {
                stop = stop || IsRunningState(stateOf(id));
                clear = clear || IsEnded(stateOf(id));
            }
            for (const auto& [id, record] : records) {
                // Clear All counts only ended records that still have a row in the grid.
                if (record->rowLink != nullptr && IsEnded(record->state)) {
                    clearAll = true;
                    break;
                }
            }
            EnableButton(kStop, stop);
            EnableButton(kStopAll, running);
            EnableButton(kClear, clear);
            EnableButton(kClearAll, clearAll);
            // When the selection is not exactly one row, this value enables nothing, because both
            // branches below also require one row.
            const FileRecordState one =
                ids.size() == 1 ? stateOf(ids[0]) : FileRecordState::kRunning;
            // The Go To button becomes Retry for one failed or stopped file. OnFilesButton makes
            // the same choice, going to the file only in state kAdded and retrying otherwise.
            if (ids.size() == 1 &&
                (one == FileRecordState::kFailed || one == FileRecordState::kStopped)) {
                // Only a row that kept what a retry needs can be retried.
                RetryDataC retry;
                SetButton(kGoTo, "Retry");
                EnableButton(kGoTo, model.GetRetryData(ids[0], &retry));
            } else {
                SetButton(kGoTo, "Go To");
                EnableButton(kGoTo, ids.size() == 1 && one == FileRecordState::kAdded);
            }
            break;
        }
        case kPending: {
            const size_t selected = pending_.GetSelectedRows().size();
            // Pause needs a running job, and Resume needs a pause that is shown.
            EnableButton(kPauseResume, running || pause == PauseState::kPausedShown);
            EnableButton(kRefresh, running);
            EnableButton(kDelete, selected > 0);
            EnableButton(kGoToPage, selected == 1);
            break;
        }
        case kStatistics:
            platform::EnableWindow(GetDlgItem(kResetButton),
                                   model.GetStatistics().Snapshot().AnyCounterSet());
            break;
        default:
            break;
    }
    // The total-connections edit and its up-down are usable only while the manager allows a pause.
    const bool pauseAllowed = manager_->IsPauseAllowed();
    platform::EnableWindow(GetDlgItem(kConnectionsTotalEdit), pauseAllowed);
    platform::EnableWindow(GetDlgItem(kConnectionsTotalUpDown), pauseAllowed);
}

bool DlgDownloadManagerC::OnCommand(uint32_t id, uint32_t code, platform::WindowHandle) {
    thread_.AssertCurrent();
    if (id == kAlwaysOnTop && code == platform::BN_CLICKED) {
        SetAlwaysOnTop(platform::IsDlgButtonChecked(GetWindow(), kAlwaysOnTop) != 0, true);
        return true;
    }
    // The button ids from kFirstButton to kResetButton form one contiguous range, which OnButton
    // maps to the current tab's actions.
    if (id >= kFirstButton && id <= kResetButton && code == platform::BN_CLICKED) {
        OnButton(id);
        return true;
    }
    // An option edit that loses the focus is clamped and marked changed, and the value is written
    // on the next save.
    if (code == platform::EN_KILLFOCUS) {
        for (const OptionC& option : kOptionTable) {
            if (option.editId == id) {
                ClampEdit(id);
                return true;
            }
        }
    }
    return false;
}

bool DlgDownloadManagerC::OnNotify(const platform::NotifyHeaderC& header, intptr_t* result) {
    thread_.AssertCurrent();
    if (header.idFrom == kTabs && header.code == platform::TCN_SELCHANGE) {
        // SelectTab runs before the lock is taken here, as it takes the lock itself for the
        // Pending tab.
        SelectTab(platform::TabCtrlC(GetDlgItem(kTabs)).GetCurSel());
        PumpingLockC lock(manager_);
        UpdateButtons();
        return true;
    }
    // A result of 1 makes the up-down refuse the step. OnUpDownStep returns true when the step
    // would leave the option's range.
    if (header.code == platform::UDN_DELTAPOS) {
        const auto& step = reinterpret_cast<const platform::NmUpDownC&>(header);
        *result = OnUpDownStep(static_cast<uint32_t>(header.idFrom), step.delta) ? 1 : 0;
        return true;
    }
    // Returns false so the grid's own handling of the notification goes on after the buttons are
    // updated.
    if (header.code == platform::GVN_SELCHANGED || header.code == platform::NM_CLICK) {
        PumpingLockC lock(manager_);
        UpdateButtons();
        return false;
    }
    return false;
}

// When the edit lacks the focus, the focus moves to it and the up-down's position is first reset
// from the typed text, clamped. The step then applies to that position. Example:
// ConnectionsPerServer shows 10 and delta +1 gives 11 > 10, so the step is refused; delta -1
// writes 9 and marks the options changed. An unknown up-down id also returns false, which lets the
// step through.
bool DlgDownloadManagerC::OnUpDownStep(uint32_t upDownId, int32_t delta) {
    for (const OptionC& option : kOptionTable) {
        if (option.upDownId != upDownId) {
            continue;
        }
        platform::WindowHandle edit = GetDlgItem(option.editId);
        platform::SpinButtonCtrlC upDown(GetDlgItem(upDownId));
        if (platform::GetFocus() != edit) {
            platform::SetFocus(edit);
            const long typed = std::strtol(platform::GetWindowText(edit).c_str(), nullptr, 10);
            upDown.SetPos32(
                static_cast<int32_t>(std::clamp<long>(typed, option.lower, option.upper)));
        }
        // The sum is taken in 64 bits, so position plus delta cannot overflow.
        const int64_t value = static_cast<int64_t>(upDown.GetPos32()) + delta;
        if (value < option.lower || value > option.upper) {
            return true;
        }
        platform::SetDlgItemInt(GetWindow(), option.editId, value, true);
        optionsChanged_ = true;
        return false;
    }
    return false;
}

// editId must be an edit of kOptionTable, and both callers pass only those. Text that is not a
// number reads as 0 and is raised to the lower bound: "abc" becomes 1, and "500" for
// ConnectionsPerServer becomes 10. The edit is rewritten only when its text differs from the
// clamped number, so "007" becomes "7".
void DlgDownloadManagerC::ClampEdit(uint32_t editId) {
    const OptionC& option =
        *std::find_if(std::begin(kOptionTable), std::end(kOptionTable),
                      [editId](const OptionC& entry) { return entry.editId == editId; });
    const std::string text = platform::GetDlgItemText(GetWindow(), option.editId);
    const long typed = std::strtol(text.c_str(), nullptr, 10);
    const auto value = static_cast<int32_t>(std::clamp<long>(typed, option.lower, option.upper));
    platform::SpinButtonCtrlC(GetDlgItem(option.upDownId)).SetPos32(value);
    if (text != std::to_string(value)) {
        platform::SetDlgItemInt(GetWindow(), option.editId, value, true);
    }
    // The options are marked changed even when the value was already in range, so the next save
    // writes it.
    optionsChanged_ = true;
}

// Does nothing unless an option changed and the key is known.
void DlgDownloadManagerC::SaveOptions() {
    thread_.AssertCurrent();
    if (!optionsChanged_ || keyPath_.empty()) {
        return;
    }
    bool saved = true;
    for (const OptionC& option : kOptionTable) {
        // The texts are saved as the edits' clamped numbers, never as typed.
        ClampEdit(option.editId);
        // RegWriteString is evaluated before && saved, so every option is written even after an
        // earlier write failed.
        saved = RegWriteString(root_->Get(), keyPath_, option.valueName,
                               platform::GetDlgItemText(GetWindow(), option.editId).c_str()) &&
                saved;
    }
    // The manager is told to apply the settings even when a write failed.
    manager_->ApplyConnectionSettings();
    // What was not saved is tried again by the next save. The user hears of a refusal once until
    // a save succeeds: saves come with every tab switch and every loss of the focus, and the
    // message box itself takes the focus.
    optionsChanged_ = !saved;
    if (saved) {
        saveFailureShown_ = false;
    } else if (!saveFailureShown_) {
        saveFailureShown_ = true;
        platform::MessageBox(GetWindow(), "The options could not be saved.", "Download Manager",
                             platform::MB_OK | platform::MB_ICONERROR);
    }
}

// Closing only hides the dialog, after options are saved.
void DlgDownloadManagerC::OnOK() {
    thread_.AssertCurrent();
    SaveOptions();
    platform::ShowWindow(GetWindow(), false);
}

void DlgDownloadManagerC::OnCancel() {
    thread_.AssertCurrent();
    // Cancel behaves exactly like OK, so edited options are saved, not discarded.
    OnOK();
}

bool DlgDownloadManagerC::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam,
                                    intptr_t* result) {
    thread_.AssertCurrent();
    switch (message) {
        case platform::WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<platform::MinMaxInfoC*>(lParam);
            // Only the minimum drag size is set; the maximum stays at the system's choice.
            info->minTrackSize = {kMinTrackWidth, kMinTrackHeight};
            *result = 0;
            return true;
        }
        case platform::WM_SIZE: {
            // The client area as it is now: a move gives WM_SIZE the window's outer size.
            const platform::RectC client = platform::GetClientRect(GetWindow());
            Layout(client.Width(), client.Height());
            return false;
        }
        case platform::WM_ACTIVATE:
            // The low word of WM_ACTIVATE's wParam is the activation state; losing activation
            // saves options.
            if ((wParam & 0xFFFF) == platform::WA_INACTIVE) {
                SaveOptions();
            }
            return false;
        default:
            return false;
    }
}

// Each rectangle is its template rectangle offset by the growth dx, dy of the client area over the
// template's. The tab and grids grow, the buttons move right, and Reset, Close and the check box
// follow the bottom right corner. Sizes below the client minimums count as the minimum. If the
// template's client was 469 wide and the new one is 569, dx is 100 and each button moves 100
// right. inLayout_ stops re-entry while controls are moved.
void DlgDownloadManagerC::Layout(int32_t width, int32_t height) {
    if (inLayout_ || !initialised_) {
        return;
    }
    inLayout_ = true;
    width = std::max(width, kMinClientWidth);
    height = std::max(height, kMinClientHeight);
    if (!layout_) {
        layout_ = std::make_unique<LayoutC>();
        // The controls still stand where the template put them.
        layout_->client = initialClient_;
        layout_->lastWidth = initialClient_.Width();
        layout_->tab = platform::GetWindowRect(GetDlgItem(kTabs));
        layout_->check = platform::GetWindowRect(GetDlgItem(kAlwaysOnTop));
        layout_->grid = platform::GetWindowRect(GetDlgItem(DownloadsGridC::kId));
        for (int i = 0; i < kButtonCount; ++i) {
            layout_->buttons[i] = platform::GetWindowRect(GetDlgItem(ButtonId(i)));
        }
        layout_->reset = platform::GetWindowRect(GetDlgItem(kResetButton));
        layout_->close = platform::GetWindowRect(GetDlgItem(platform::IDOK));
    }
    const LayoutC& first = *layout_;
    const int32_t dx = width - first.client.Width();
    const int32_t dy = height - first.client.Height();
    auto grow = [&](platform::RectC rect) {
        rect.right += dx;
        rect.bottom += dy;
        return rect;
    };
    auto shift = [](platform::RectC rect, int32_t x, int32_t y) {
        return platform::RectC{rect.left + x, rect.top + y, rect.right + x, rect.bottom + y};
    };
    platform::MoveWindow(GetDlgItem(kTabs), grow(first.tab));
    for (const uint32_t id : kGridIds) {
        platform::MoveWindow(GetDlgItem(id), grow(first.grid));
    }
    for (int i = 0; i < kButtonCount; ++i) {
        platform::MoveWindow(GetDlgItem(ButtonId(i)), shift(first.buttons[i], dx, 0));
    }
    platform::MoveWindow(GetDlgItem(kResetButton), shift(first.reset, dx, dy));
    platform::MoveWindow(GetDlgItem(platform::IDOK), shift(first.close, dx, dy));
    platform::MoveWindow(GetDlgItem(kAlwaysOnTop), shift(first.check, dx, dy));
    // Column 0 of each grid takes the width change since the last layout, never going below 0:
    // widening by 30 adds 30 to it. Below the minimum width nothing changes, because width was
    // raised to the minimum.
    const int32_t widthChange = width - layout_->lastWidth;
    layout_->lastWidth = width;
    for (ManagerGridC* grid :
         {static_cast<ManagerGridC*>(&downloads_), static_cast<ManagerGridC*>(&files_),
          static_cast<ManagerGridC*>(&pending_)}) {
        const int current = grid->Grid().GetColumnWidth(0);
        grid->Grid().SetColumnWidth(0, std::max(0, current + widthChange));
    }
    inLayout_ = false;
}

void DlgDownloadManagerC::OnButton(uint32_t id) {
    // The whole action runs under the manager's mutex. Reset only marks a change, and the refresh
    // comes from the next Poll.
    PumpingLockC lock(manager_);
    if (id == kResetButton) {
        manager_->GetModel().GetStatistics().Reset();
        manager_->MarkChanged();
        return;
    }
    // Button ids follow the button indexes in order, starting at kFirstButton.
    const int index = static_cast<int>(id - kFirstButton);
    switch (tab_) {
        case kDownloads:
            OnDownloadsButton(index);
            break;
        case kFiles:
            OnFilesButton(index);
            break;
        case kPending:
            OnPendingButton(index);
            break;
        default:
            break;
    }
}

void DlgDownloadManagerC::OnDownloadsButton(int index) {
    DownloadModelC& model = manager_->GetModel();
    const std::vector<int> selected = downloads_.GetSelectedRows();
    switch (index) {
        case kStop:
            if (selected.size() == 1) {
                DownloadJobC* job = downloads_.GetRow(selected[0])->job;
                if (job != nullptr && model.IsJobRunning(job)) {
                    // The model's record is stopped before the job itself is told to stop.
                    model.StopJobRecord(job);
                    job->Stop();
                    manager_->MarkChanged();
                }
            }
            break;
        case kStopAll:
            StopAll();
            break;
        case kClear:
        case kClearAll:
            ClearDownloads(index == kClearAll);
            break;
        case kGoTo:
            if (selected.size() == 1 && !downloads_.GetRow(selected[0])->goToAddress.empty()) {
                OpenInBrowser(downloads_.GetRow(selected[0])->goToAddress);
            }
            break;
        default:
            break;
    }
}

void DlgDownloadManagerC::OnFilesButton(int index) {
    const std::vector<int32_t> ids = files_.GetSelectedIds();
    switch (index) {
        case kStop:
            StopFiles();
            break;
        case kStopAll:
            StopAll();
            break;
        case kClear:
        case kClearAll:
            ClearFiles(index == kClearAll);
            break;
        case kGoTo:
            if (ids.size() == 1) {
                // The same button goes to an added file and retries any other, as UpdateButtons
                // labels it.
                if (manager_->GetModel().FileStateIs(ids[0], FileRecordState::kAdded)) {
                    GoToFile(ids[0]);
                } else {
                    RetryFile(ids[0]);
                }
            }
            break;
        default:
            break;
    }
}

void DlgDownloadManagerC::OnPendingButton(int index) {
    const std::vector<int> selected = pending_.GetSelectedRows();
    switch (index) {
        case kPauseResume:
            // Pause takes effect later through the manager. Resume resets the button and turns
            // selection in the Pending grid off at once.
            if (manager_->GetPauseState() == PauseState::kRunning) {
                manager_->Pause();
            } else if (manager_->GetPauseState() == PauseState::kPausedShown) {
                manager_->Resume();
                SetButton(kPauseResume, "&Pause");
                pending_.Grid().SetSelectedRange({});
                pending_.Grid().EnableSelection(false);
            }
            UpdateButtons();
            break;
        case kRefresh:
            pending_.Refresh(manager_->GetModel());
            break;
        case kDelete:
            DeletePending();
            break;
        case kGoToPage:
            if (selected.size() == 1) {
                OpenInBrowser(pending_.GetRow(selected[0])->address);
            }
            break;
        default:
            break;
    }
}

void DlgDownloadManagerC::StopAll() {
    // The jobs are stopped before their records.
    manager_->StopAllJobs();
    manager_->GetModel().StopAllRecords();
    manager_->MarkChanged();
}

void DlgDownloadManagerC::StopFiles() {
    DownloadModelC& model = manager_->GetModel();
    for (const int32_t id : files_.GetSelectedIds()) {
        // A retried row stands for the retry job's item, which has an id of its own.
        if (DownloadItemI* item = model.StopFileRecord(id)) {
            manager_->RequestItemAction(item->GetId(), ItemActionC::kKill);
        }
    }
    manager_->MarkChanged();
}

void DlgDownloadManagerC::DeletePending() {
    for (const int row : pending_.GetSelectedRows()) {
        // Removal is only requested per item. The refresh that follows shows what the model holds
        // at this point.
        manager_->RequestItemAction(pending_.GetRow(row)->itemId, ItemActionC::kRemoveFromQueue);
    }
    manager_->MarkChanged();
    pending_.Refresh(manager_->GetModel());
    UpdateButtons();
}

void DlgDownloadManagerC::ClearDownloads(bool all) {
    DownloadModelC& model = manager_->GetModel();
    ClearRows(downloads_, all, [this, &model](int row) {
        thread_.AssertCurrent();  // ClearRows calls it
        const DownloadRowC* data = downloads_.GetRow(row);
        // A running job is never cleared, even by Clear All.
        if (!model.IsJobRunning(data->job)) {
            model.ClearJobRecord(data->sequence);
        }
    });
}

void DlgDownloadManagerC::ClearFiles(bool all) {
    DownloadModelC& model = manager_->GetModel();
    ClearRows(files_, all, [this, &model](int row) {
        thread_.AssertCurrent();  // ClearRows calls it
        model.ClearFileRecord(files_.GetRow(row)->id);
    });
}

// Calls clearRow for every row, or only for rows whose column 0 is selected, and remembers the
// first row it cleared. The model then marks a change and Poll refreshes the grid right away. Poll
// needs the mutex, which OnButton holds on every path here. Example: with rows 1 to 5, clearing
// rows 2 and 3 selects the row that now stands at 2, which was row 4 if both rows went.
void DlgDownloadManagerC::ClearRows(ManagerGridC& grid, bool all,
                                    const std::function<void(int row)>& clearRow) {
    int first = -1;
    const int rows = grid.Grid().GetRowCount();
    for (int row = 1; row < rows; ++row) {
        if (!all && !grid.Grid().IsCellSelected(row, 0)) {
            continue;
        }
        first = first < 0 ? row : first;
        clearRow(row);
    }
    manager_->MarkChanged();
    Poll(false);
    // The row that took the place of the first one cleared takes its selection.
    if (!all && first >= 1 && first < grid.Grid().GetRowCount()) {
        grid.SelectRow(first);
    }
    // Buttons are recomputed last, after the new selection is set.
    UpdateButtons();
}

void DlgDownloadManagerC::GoToFile(int32_t id) {
    const std::string path = manager_->GetModel().GetStoredPath(id);
    // An empty stored path opens nothing.
    if (!path.empty()) {
        OpenInBrowser(MakeFileAddress(path));
    }
}

void DlgDownloadManagerC::RetryFile(int32_t id) {
    RetryDataC data;
    if (!manager_->GetModel().GetRetryData(id, &data)) {
        return;
    }
    // The download restarts from the data kept for the record, on the retry job manager, with
    // flags 0.
    StartJobParamsC params;
    params.rootFolder = data.rootFolder;
    params.galleryName = data.galleryName;
    params.flags = 0;
    params.options = &data.options;
    params.address = data.address;
    params.pageAddress = data.referer;
    // The new job is attached to the record, so the row follows the retry job. When StartJob gives
    // no job, nothing changes.
    if (DownloadJobI* job = manager_->GetRetryJobManager()->StartJob(&params)) {
        manager_->GetModel().SetRetryJob(id, job);
    }
}

}  // namespace manager
