// The Download Manager window on the test's own thread: its tabs, statistics texts, options
// with their clamping, sorting, and the Downloads and Files grids against a model filled by
// hand.
#include "manager/dlg_download_manager.h"

#include <gtest/gtest.h>

#include "engine/util/registry_values.h"
#include "manager/download_manager.h"
#include "manager/download_manager_texts.h"
#include "manager/download_model.h"
#include "platform/base/messages.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/tab_control.h"
#include "platform/ui/up_down.h"
#include "platform/ui/user_input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_print.h"
#include "tests/manager/fake_item.h"
#include "tests/support/registry_refusal.h"

using engine::RegReadDword;
using engine::RegReadString;
using engine::RegWriteDword;
using engine::RegWriteString;
using engine::SkipReason;

namespace manager {

namespace {

// The control id of a button of the row under the grids.
constexpr uint32_t Button(int button) {
    return DlgDownloadManagerC::ButtonId(button);
}

using platform::WindowHandle;

constexpr char kProductKey[] = "Software\\Fetchmere";

std::string Reg(const char* name) {
    return RegReadString(platform::HKEY_CURRENT_USER, kProductKey, name);
}

TEST(DownloadManagerTexts, StatisticsTakeTheSingularOnlyForOne) {
    const StatisticTextC& checked = GetStatisticTexts()[0];
    EXPECT_EQ(FormatStatistic(checked, 0), "0 links checked.");
    EXPECT_EQ(FormatStatistic(checked, 1), "1 link checked.");
    EXPECT_EQ(FormatStatistic(checked, 2), "2 links checked.");
    EXPECT_EQ(FormatStatistic(checked, -1), "-1 links checked.");
}

TEST(DownloadManagerTexts, FileCellsAsTheGridShowsThem) {
    EXPECT_EQ(FormatFileSize(1536.0f), "1.5 MB");
    EXPECT_EQ(FormatFileSize(999.9f), "999.9 KB");
    EXPECT_EQ(FormatFileSize(1000.0f), "1.0 MB");
    EXPECT_EQ(FormatRemaining(3725), "1:02:05");
    EXPECT_EQ(FormatRemaining(0), "0:00:00");
    EXPECT_EQ(FormatProgress(42), "42 %");
    EXPECT_EQ(FormatSpeed(12.25f), "12.2 Kb/s");
    EXPECT_EQ(GetFileStateColour(FileRecordState::kAdded), platform::MakeRgb(0, 255, 0));
    EXPECT_EQ(GetFileStateColour(FileRecordState::kStopped), platform::MakeRgb(255, 0, 0));
    EXPECT_EQ(GetFileStateColour(FileRecordState::kTooLarge), platform::MakeRgb(255, 119, 0));
    EXPECT_EQ(GetFileStateColour(FileRecordState::kRunning), platform::MakeRgb(255, 255, 255));
}

class DlgDownloadManagerTest : public ::testing::Test {
protected:
    void Open(uint32_t activeTab = 0, bool storeTab = false) {
        SetDownloadManagerRegistryKey(kProductKey);
        if (storeTab) {
            ASSERT_TRUE(
                RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "ActiveTab", activeTab));
        }
        CreateDownloadManager("Fetchmere", DownloadManagerTimingC{1, 1});
        manager = GetDownloadManager();
        dialog = std::make_unique<DlgDownloadManagerC>(manager);
        ASSERT_TRUE(dialog->Create());
        dialog->RestoreTab();
        window = dialog->GetWindow();
    }
    ~DlgDownloadManagerTest() override {
        dialog.reset();
        ReleaseDownloadManager();
    }

    WindowHandle Item(uint32_t id) const { return platform::GetDlgItem(window, id); }
    std::string Text(uint32_t id) const { return platform::GetWindowText(Item(id)); }
    void Poll() {
        manager->LockPumping();
        dialog->Poll(false);
        manager->Unlock();
    }
    void Click(uint32_t id) {
        platform::ClickWindow(Item(id));
        platform::PumpPendingMessages();
    }
    void ChooseTab(int tab) {
        platform::TabCtrlC(Item(DlgDownloadManagerC::kTabs)).SetCurSel(tab);
        platform::NotifyHeaderC header{Item(DlgDownloadManagerC::kTabs), DlgDownloadManagerC::kTabs,
                                       platform::TCN_SELCHANGE};
        platform::SendMessage(window, platform::WM_NOTIFY, DlgDownloadManagerC::kTabs,
                              reinterpret_cast<intptr_t>(&header));
    }
    // Types into the edit and moves the focus away from it.
    void TypeInto(uint32_t id, const std::string& text) {
        platform::SetFocus(Item(id));
        platform::SetWindowText(Item(id), "");
        platform::TypeText(Item(id), text);
        platform::PumpPendingMessages();
        platform::SetFocus(Item(platform::IDOK));
        platform::PumpPendingMessages();
    }

    DownloadManagerC* manager = nullptr;
    std::unique_ptr<DlgDownloadManagerC> dialog;
    WindowHandle window = nullptr;
};

TEST(DownloadManagerAddresses, AGalleryKeepsItsCaseAndIsPercentEncoded) {
    SetDownloadManagerModulePath("/opt/Fetchmere/download.so");
    EXPECT_EQ(MakeGalleryAddress("My Cats/%"),
              "res:///opt/Fetchmere/download.so/open?My%20Cats/%25");
    EXPECT_EQ(MakeFileAddress("Cats/Tom.jpg"),
              "res:///opt/Fetchmere/download.so/open?/Cats/Tom.jpg");
}

TEST_F(DlgDownloadManagerTest, AnActiveTabOutOfRangeOpensTheDownloadsTab) {
    Open(7, true);
    EXPECT_EQ(dialog->GetSelectedTab(), DlgDownloadManagerC::kDownloads);
    EXPECT_EQ(platform::TabCtrlC(Item(DlgDownloadManagerC::kTabs)).GetCurSel(), 0);
    EXPECT_TRUE(platform::IsWindowVisible(Item(DownloadsGridC::kId)));
    EXPECT_FALSE(platform::IsWindowVisible(Item(FilesGridC::kId)));
    EXPECT_EQ(Text(Button(DlgDownloadManagerC::kStop)), "&Stop");
    EXPECT_EQ(Text(Button(DlgDownloadManagerC::kGoTo)), "&Go To");
    EXPECT_FALSE(platform::IsWindowVisible(Item(DlgDownloadManagerC::kResetButton)));
}

TEST_F(DlgDownloadManagerTest, SwitchingTabsWritesOnlyTheActiveTab) {
    Open(3, true);
    EXPECT_EQ(dialog->GetSelectedTab(), DlgDownloadManagerC::kStatistics);
    EXPECT_TRUE(platform::IsWindowVisible(Item(5140)));
    EXPECT_EQ(Text(5140), "0 links checked.");
    EXPECT_EQ(Text(5143), "0 files downloaded successfully.");
    ChooseTab(DlgDownloadManagerC::kPending);
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "ActiveTab"), 2u);
    EXPECT_EQ(Text(Button(DlgDownloadManagerC::kPauseResume)), "&Pause");
    EXPECT_EQ(Text(Button(DlgDownloadManagerC::kRefresh)), "Refres&h");
    EXPECT_FALSE(platform::IsWindowVisible(Item(Button(DlgDownloadManagerC::kGoTo))));
    ChooseTab(DlgDownloadManagerC::kOptions);
    EXPECT_TRUE(platform::IsWindowVisible(Item(DlgDownloadManagerC::kConnectionsTotalEdit)));
    EXPECT_FALSE(platform::IsWindowVisible(Item(Button(DlgDownloadManagerC::kStop))));
    ChooseTab(DlgDownloadManagerC::kFiles);
    for (const char* name :
         {"BufferSize", "ConnectionsTotal", "ConnectionsPerServer", "ReceiveTimeout"}) {
        EXPECT_EQ(Reg(name), "") << name;
    }
}

TEST_F(DlgDownloadManagerTest, StatisticsFollowTheCounters) {
    Open(3, true);
    manager->ChangeModel([](DownloadModelC& model) {
        model.GetStatistics().AddToCounters(kStatLinksChecked, 1);
        model.GetStatistics().AddToCounters(kStatFailed | kStatWrongType, 2);
        model.GetStatistics().AddToCounters(kStatRequiredMissing, 1);
    });
    Poll();
    EXPECT_EQ(Text(5140), "1 link checked.");
    EXPECT_EQ(Text(5146), "2 files failed.");
    EXPECT_EQ(Text(5145), "2 files with wrong file type skipped.");
    EXPECT_EQ(Text(5149), "1 URL didn't contain required patterns..");
    EXPECT_TRUE(platform::IsWindowEnabled(Item(DlgDownloadManagerC::kResetButton)));
    Click(DlgDownloadManagerC::kResetButton);
    Poll();
    EXPECT_EQ(Text(5140), "0 links checked.");
    EXPECT_FALSE(platform::IsWindowEnabled(Item(DlgDownloadManagerC::kResetButton)));
}

TEST_F(DlgDownloadManagerTest, EditsAreClampedWhenLeftAndStepsBeyondTheRangeAreRefused) {
    Open(4, true);
    EXPECT_EQ(Text(DlgDownloadManagerC::kBufferSizeEdit), "1000");
    EXPECT_EQ(Text(DlgDownloadManagerC::kConnectionsTotalEdit), "8");
    EXPECT_EQ(Text(DlgDownloadManagerC::kConnectionsPerServerEdit), "2");
    EXPECT_EQ(Text(DlgDownloadManagerC::kTimeoutEdit), "10");
    TypeInto(DlgDownloadManagerC::kConnectionsTotalEdit, "500");
    EXPECT_EQ(Text(DlgDownloadManagerC::kConnectionsTotalEdit), "100");
    platform::SetWindowText(Item(DlgDownloadManagerC::kConnectionsPerServerEdit), "abc");
    platform::SetFocus(Item(DlgDownloadManagerC::kConnectionsPerServerEdit));
    platform::SetFocus(Item(platform::IDOK));
    platform::PumpPendingMessages();
    EXPECT_EQ(Text(DlgDownloadManagerC::kConnectionsPerServerEdit), "1");

    // The per-server up-down at 10 refuses a step up; the edit keeps its text.
    TypeInto(DlgDownloadManagerC::kConnectionsPerServerEdit, "10");
    platform::NmUpDownC step;
    step.header = {Item(DlgDownloadManagerC::kConnectionsPerServerUpDown),
                   DlgDownloadManagerC::kConnectionsPerServerUpDown, platform::UDN_DELTAPOS};
    step.pos = 10;
    step.delta = 1;
    EXPECT_EQ(platform::SendMessage(window, platform::WM_NOTIFY,
                                    DlgDownloadManagerC::kConnectionsPerServerUpDown,
                                    reinterpret_cast<intptr_t>(&step)),
              1);
    EXPECT_EQ(Text(DlgDownloadManagerC::kConnectionsPerServerEdit), "10");
    step.delta = -1;
    EXPECT_EQ(platform::SendMessage(window, platform::WM_NOTIFY,
                                    DlgDownloadManagerC::kConnectionsPerServerUpDown,
                                    reinterpret_cast<intptr_t>(&step)),
              0);
    EXPECT_EQ(Text(DlgDownloadManagerC::kConnectionsPerServerEdit), "9");

    Click(platform::IDOK);
    EXPECT_EQ(Reg("ConnectionsTotal"), "100");
    EXPECT_EQ(Reg("ConnectionsPerServer"), "9");
    EXPECT_EQ(Reg("ReceiveTimeout"), "10");
    EXPECT_FALSE(platform::IsWindowVisible(window));  // closing hides the window
    EXPECT_EQ(manager->GetConnectionsInCirculation(), 100);
}

TEST_F(DlgDownloadManagerTest, TextsTypedButNeverLeftAreSavedClamped) {
    Open(4, true);
    // A step marks the options changed; the total edit holds a text it was never left with.
    platform::NmUpDownC step;
    step.header = {Item(DlgDownloadManagerC::kBufferSizeUpDown),
                   DlgDownloadManagerC::kBufferSizeUpDown, platform::UDN_DELTAPOS};
    step.delta = 1;
    platform::SendMessage(window, platform::WM_NOTIFY, DlgDownloadManagerC::kBufferSizeUpDown,
                          reinterpret_cast<intptr_t>(&step));
    platform::SetWindowText(Item(DlgDownloadManagerC::kConnectionsTotalEdit), "99999");
    platform::SetWindowText(Item(DlgDownloadManagerC::kTimeoutEdit), "0");
    ChooseTab(DlgDownloadManagerC::kDownloads);
    EXPECT_EQ(Reg("BufferSize"), "1001");
    EXPECT_EQ(Reg("ConnectionsTotal"), "100");
    EXPECT_EQ(Reg("ReceiveTimeout"), "1");
}

// Options the registry refused are not forgotten: the next save writes them.
TEST_F(DlgDownloadManagerTest, OptionsThatCouldNotBeSavedAreSavedByTheNextSave) {
    Open(4, true);
    TypeInto(DlgDownloadManagerC::kConnectionsTotalEdit, "50");
    {
        const test_support::RegistryRefusalC refusal(platform::RegHive::kCurrentUser);
        ASSERT_TRUE(refusal.IsActive());
        ChooseTab(DlgDownloadManagerC::kDownloads);
        EXPECT_EQ(Reg("ConnectionsTotal"), "");
    }
    ChooseTab(DlgDownloadManagerC::kFiles);
    EXPECT_EQ(Reg("ConnectionsTotal"), "50");
}

// A save the registry refused is not taken for done: the user hears of it once, however often
// the window tries again (each tab switch, Close, losing the focus), until a save succeeds.
TEST_F(DlgDownloadManagerTest, ASaveOfTheOptionsThatWasRefusedIsReportedOnce) {
    std::string problems;
    platform::ScriptedUiAgentC agent{[&](const std::string& problem) { problems += problem; }};
    platform::SetUiAgent(&agent);
    struct AgentScopeC {
        ~AgentScopeC() { platform::SetUiAgent(nullptr); }
    } agentScope;
    Open(4, true);
    for (const char* total : {"50", "60"}) {
        TypeInto(DlgDownloadManagerC::kConnectionsTotalEdit, total);
        {
            const test_support::RegistryRefusalC refusal(platform::RegHive::kCurrentUser);
            ASSERT_TRUE(refusal.IsActive());
            agent.ExpectMessageBox("Download Manager", platform::IDOK);
            ChooseTab(DlgDownloadManagerC::kDownloads);
            EXPECT_EQ(agent.Pending(), 0u);
            ChooseTab(DlgDownloadManagerC::kOptions);
            ChooseTab(DlgDownloadManagerC::kFiles);
            EXPECT_EQ(Reg("ConnectionsTotal"), total == std::string("50") ? "" : "50");
        }
        ChooseTab(DlgDownloadManagerC::kOptions);
        EXPECT_EQ(Reg("ConnectionsTotal"), total);
    }
    EXPECT_EQ(problems, "");
}

TEST_F(DlgDownloadManagerTest, StoredOptionsAreShownAndBadOnesTakeTheirDefaults) {
    ASSERT_TRUE(RegWriteString(platform::HKEY_CURRENT_USER, kProductKey, "BufferSize", "250"));
    ASSERT_TRUE(RegWriteString(platform::HKEY_CURRENT_USER, kProductKey, "ConnectionsTotal", "0"));
    ASSERT_TRUE(RegWriteString(platform::HKEY_CURRENT_USER, kProductKey, "ReceiveTimeout", "30"));
    Open(4, true);
    EXPECT_EQ(Text(DlgDownloadManagerC::kBufferSizeEdit), "250");
    EXPECT_EQ(Text(DlgDownloadManagerC::kConnectionsTotalEdit), "8");
    EXPECT_EQ(Text(DlgDownloadManagerC::kTimeoutEdit), "30");
    int32_t lower = 0;
    int32_t upper = 0;
    platform::SpinButtonCtrlC(Item(DlgDownloadManagerC::kTimeoutUpDown)).GetRange32(&lower, &upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 16383);
    EXPECT_EQ(platform::SpinButtonCtrlC(Item(DlgDownloadManagerC::kTimeoutUpDown)).GetPos32(), 30);
}

TEST_F(DlgDownloadManagerTest, AlwaysOnTopMakesTheWindowTopmostAndIsStored) {
    Open();
    Click(DlgDownloadManagerC::kAlwaysOnTop);
    EXPECT_NE(platform::GetWindowExStyle(window) & 0x8u, 0u);  // WS_EX_TOPMOST
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "AlwaysOnTop"), 1u);
    Click(DlgDownloadManagerC::kAlwaysOnTop);
    EXPECT_EQ(platform::GetWindowExStyle(window) & 0x8u, 0u);
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "AlwaysOnTop"), 0u);
}

TEST_F(DlgDownloadManagerTest, ResizingKeepsEdgesAndGrowsTheGridsAndFirstColumns) {
    Open();
    const platform::RectC before = platform::GetWindowRect(window);
    const platform::RectC client = platform::GetClientRect(window);
    const platform::RectC close = platform::GetWindowRect(Item(platform::IDOK));
    const platform::RectC grid = platform::GetWindowRect(Item(FilesGridC::kId));
    const int column = dialog->GetFilesGrid().Grid().GetColumnWidth(0);
    platform::SetWindowPos(window, nullptr, 0, 0, before.Width() + 100, before.Height() + 50,
                           platform::SWP_NOMOVE | platform::SWP_NOZORDER);
    const int dx = platform::GetClientRect(window).Width() - client.Width();
    const int dy = platform::GetClientRect(window).Height() - client.Height();
    ASSERT_GE(dx, 100);
    ASSERT_GE(dy, 50);
    const platform::RectC movedClose = platform::GetWindowRect(Item(platform::IDOK));
    EXPECT_EQ(movedClose.left, close.left + dx);
    EXPECT_EQ(movedClose.top, close.top + dy);
    const platform::RectC grown = platform::GetWindowRect(Item(FilesGridC::kId));
    EXPECT_EQ(grown.left, grid.left);
    EXPECT_EQ(grown.top, grid.top);
    EXPECT_EQ(grown.Width(), grid.Width() + dx);
    EXPECT_EQ(grown.Height(), grid.Height() + dy);
    EXPECT_EQ(dialog->GetFilesGrid().Grid().GetColumnWidth(0), column + dx);
    // Never smaller than the minimum tracking size.
    platform::SetWindowPos(window, nullptr, 0, 0, 100, 100,
                           platform::SWP_NOMOVE | platform::SWP_NOZORDER);
    EXPECT_GE(platform::GetWindowRect(window).Width(), 499);
    EXPECT_GE(platform::GetWindowRect(window).Height(), 295);
}

TEST_F(DlgDownloadManagerTest, SortingTakesTheColumnsComparison) {
    Open(2, true);
    platform::GridCtrlC& grid = dialog->GetPendingGrid().Grid();
    for (const char* text : {"a", "Z", "10", "9"}) {
        const int row = grid.InsertRow("");
        grid.SetItemText(row, 0, text);
        grid.SetItemText(row, 1, text);
    }
    ASSERT_TRUE(grid.SortItems(1, true));
    EXPECT_EQ(grid.GetItemText(3, 1), "9");
    EXPECT_EQ(grid.GetItemText(4, 1), "10");
    ASSERT_TRUE(grid.SortItems(0, true));
    EXPECT_EQ(grid.GetItemText(1, 0), "10");
    EXPECT_EQ(grid.GetItemText(3, 0), "Z");
    EXPECT_EQ(grid.GetItemText(4, 0), "a");
}

TEST_F(DlgDownloadManagerTest, TheFilesGridRedrawsOnlyChangedRowsAndFollowsRecords) {
    Open(1, true);
    std::vector<std::unique_ptr<TestItemC>> items;
    manager->ChangeModel([&](DownloadModelC& model) {
        for (int n = 0; n < 3; ++n) {
            items.push_back(
                std::make_unique<TestItemC>(n + 1, "http://host/f" + std::to_string(n) + ".jpg"));
            model.UpdateFileRecord(nullptr, items.back().get(), true);
        }
    });
    Poll();
    platform::GridCtrlC& grid = dialog->GetFilesGrid().Grid();
    ASSERT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetItemText(2, 0), "f1.jpg");
    EXPECT_EQ(grid.GetItemText(2, 5), "Running");
    const int redraws = static_cast<int>(
        platform::SendMessage(grid.GetWindow(), platform::GVM_GETREDRAWCOUNT, 0, 0));
    manager->ChangeModel([&](DownloadModelC& model) {
        items[1]->SetSkipReason(SkipReason::kFileTooLarge);
        model.FinishFileRecord(nullptr, items[1].get());
    });
    Poll();
    EXPECT_EQ(grid.GetItemText(2, 5), ">> KB");
    EXPECT_EQ(grid.GetItemBkColour(2, 5), platform::MakeRgb(255, 119, 0));
    EXPECT_EQ(platform::SendMessage(grid.GetWindow(), platform::GVM_GETREDRAWCOUNT, 0, 0),
              redraws + 1);

    // An ended row selected: it may be cleared, but there is nothing to go to or retry.
    dialog->GetFilesGrid().SelectRow(2);
    manager->LockPumping();
    dialog->UpdateButtons();
    manager->Unlock();
    EXPECT_TRUE(platform::IsWindowEnabled(Item(Button(DlgDownloadManagerC::kClear))));
    EXPECT_FALSE(
        platform::IsWindowEnabled(Item(Button(DlgDownloadManagerC::kStop))));  // Stop: it ended
    EXPECT_EQ(Text(Button(DlgDownloadManagerC::kGoTo)), "Go To");
    EXPECT_FALSE(platform::IsWindowEnabled(Item(Button(DlgDownloadManagerC::kGoTo))));

    Click(Button(DlgDownloadManagerC::kClear));  // Clear: the failed row goes, the next row takes
                                                 // its place and selection
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetItemText(2, 0), "f2.jpg");
    EXPECT_TRUE(grid.IsCellSelected(2, 0));
    EXPECT_TRUE(
        platform::IsWindowEnabled(Item(Button(DlgDownloadManagerC::kStop))));  // Stop: it runs
}

// An address with a login is shown with its password masked; Go To Page keeps the address.
TEST_F(DlgDownloadManagerTest, GridsShowALoginWithItsPasswordMasked) {
    Open(1, true);
    TestItemC waiting(1, "http://user:secret@host/wait.jpg");
    TestItemC file(2, "http://user:secret@host/");  // no file name: the whole address is shown
    manager->ChangeModel([&](DownloadModelC& model) {
        model.AddPending(&waiting);
        model.UpdateFileRecord(nullptr, &file, true);
    });
    Poll();
    manager->LockPumping();
    dialog->GetPendingGrid().Refresh(manager->GetModel());
    manager->Unlock();
    const platform::GridCtrlC& files = dialog->GetFilesGrid().Grid();
    ASSERT_EQ(files.GetRowCount(), 2);
    EXPECT_EQ(files.GetItemText(1, 0), "http://user:****@host/");
    const platform::GridCtrlC& pending = dialog->GetPendingGrid().Grid();
    ASSERT_EQ(pending.GetRowCount(), 2);
    EXPECT_EQ(pending.GetItemText(1, 0), "http://user:****@host/wait.jpg");
    EXPECT_EQ(dialog->GetPendingGrid().GetRow(1)->address, "http://user:secret@host/wait.jpg");
}

// A failed row that kept nothing to retry (its item failed for another reason than a download
// error) offers Retry disabled.
TEST_F(DlgDownloadManagerTest, RetryIsOfferedOnlyWhereThereIsSomethingToRetry) {
    Open(1, true);
    TestItemC item(1, "http://host/f.jpg", SkipReason::kUnknown);
    manager->ChangeModel([&](DownloadModelC& model) {
        model.UpdateFileRecord(nullptr, &item, true);
        model.FinishFileRecord(nullptr, &item);
    });
    Poll();
    ASSERT_EQ(dialog->GetFilesGrid().Grid().GetItemText(1, 5), "Failed");
    dialog->GetFilesGrid().SelectRow(1);
    manager->LockPumping();
    dialog->UpdateButtons();
    manager->Unlock();
    EXPECT_EQ(Text(Button(DlgDownloadManagerC::kGoTo)), "Retry");
    EXPECT_FALSE(platform::IsWindowEnabled(Item(Button(DlgDownloadManagerC::kGoTo))));
}

}  // namespace

}  // namespace manager
