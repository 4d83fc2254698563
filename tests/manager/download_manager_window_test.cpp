// The Download Manager window on the download manager's own thread while real downloads from
// loopback sites go on: its grids and statistics read as text prints, pause and resume with a
// connection count changed while paused, Stop All, deleting waiting links and retrying a failed
// file, all through the window's controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/util/registry_values.h"
#include "manager/dlg_download_manager.h"
#include "manager/download_job.h"
#include "manager/download_manager.h"
#include "manager/job_manager.h"
#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/grid_ctrl.h"
#include "platform/ui/tab_control.h"
#include "platform/ui/user_input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_print.h"
#include "tests/engine/http_crawl_fixture.h"
#include "tests/manager/job_test_support.h"
#include "tests/manager/site_start.h"
#include "tests/support/wait_until.h"

using engine::CrawlOptionsC;
using engine::RegReadString;
using engine::RegWriteDword;
using engine::RegWriteString;

namespace manager {

namespace {

using test_support::WaitUntil;
// The control id of a button of the row under the grids.
constexpr uint32_t Button(int button) {
    return DlgDownloadManagerC::ButtonId(button);
}

using engine::http_crawl_fixture::Jpeg;
using platform::WindowHandle;
using test_support::HttpTestResponseC;

constexpr char kProductKey[] = "Software\\Fetchmere";

HttpTestResponseC SlowPicture(int n, int pauseMs) {
    HttpTestResponseC response = HttpTestResponseC::Ok(Jpeg(100 + n, 80), "image/jpeg");
    response.fault = HttpTestResponseC::Fault::kSlowBody;
    response.pieceBytes = 20;
    response.pauseMs = pauseMs;
    return response;
}

// A page of `files` slow pictures; with `holdFirst`, the body of p0.jpg waits for ReleaseStalled.
void ServeSite(test_support::HttpTestServerC* server, int files, int pauseMs,
               bool holdFirst = false) {
    std::string links;
    for (int n = 0; n < files; ++n) {
        const std::string path = "/site/p" + std::to_string(n) + ".jpg";
        HttpTestResponseC response = SlowPicture(n, pauseMs);
        if (holdFirst && n == 0) {
            response.fault = HttpTestResponseC::Fault::kStalledBody;
        }
        server->SetResponse(path, std::move(response));
        links += "<a href=\"" + path + "\">p</a>";
    }
    server->SetResponse("/site/index.html",
                        HttpTestResponseC::Ok("<html><body>" + links + "</body></html>"));
}

// How many requests for `path` the server has had.
size_t CountRequests(const test_support::HttpTestServerC& server, const std::string& path) {
    size_t count = 0;
    for (const test_support::HttpTestRequestC& request : server.GetRequests()) {
        count += request.path == path ? 1 : 0;
    }
    return count;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class DownloadManagerWindowTest : public ::testing::Test {
protected:
    DownloadManagerWindowTest() {
        SetDownloadManagerRegistryKey(kProductKey);
        location = env.GetScratch().File("galleries");
        options.enabledTypes.SetFromString("jpg");
        options.maxDepth = 2;
    }
    ~DownloadManagerWindowTest() override {
        if (jobs != nullptr) {
            jobs->StopAll(true);
            DetachJobManager(jobs);
            jobs->RemoveObserver(&events);
        }
        ReleaseDownloadManager();
    }

    void OpenWindow() {
        CreateDownloadManager("Fetchmere", DownloadManagerTimingC{1, 1});
        manager = GetDownloadManager();
        ShowDownloadManager();
        ASSERT_TRUE(WaitUntil([&] { return manager->GetWindow() != nullptr; }));
        window = manager->GetWindow();
        jobs = CreateJobManager(nullptr);
        jobs->AddObserver(&events);
        AttachJobManager(jobs);
    }
    DownloadJobC* Start(test_support::HttpTestServerC* server, const char* gallery) {
        StartJobParamsC params = SiteStart(*server, location, gallery, &options);
        return static_cast<DownloadJobC*>(jobs->StartJob(&params));
    }

    WindowHandle Item(uint32_t id) const { return platform::GetDlgItem(window, id); }
    std::string Print(uint32_t id) const { return platform::PrintWindowTree(Item(id)); }
    std::string Text(uint32_t id) const { return platform::GetWindowText(Item(id)); }
    // What a person's choice of a tab does, handled on the window's thread.
    void ChooseTab(int tab) {
        platform::SendMessage(Item(DlgDownloadManagerC::kTabs), platform::TCM_SETCURSEL,
                              static_cast<uintptr_t>(tab), 0);
        platform::NotifyHeaderC header{Item(DlgDownloadManagerC::kTabs), DlgDownloadManagerC::kTabs,
                                       platform::TCN_SELCHANGE};
        platform::SendMessage(window, platform::WM_NOTIFY, DlgDownloadManagerC::kTabs,
                              reinterpret_cast<intptr_t>(&header));
    }
    // Selects a grid row as a click would and lets the window update its buttons.
    void SelectRow(uint32_t gridId, int row) {
        WindowHandle grid = Item(gridId);
        const int columns =
            static_cast<int>(platform::SendMessage(grid, platform::GVM_GETCOLUMNCOUNT, 0, 0));
        platform::GridRangeC range{row, 0, row, columns - 1};
        platform::SendMessage(grid, platform::GVM_SETSELECTEDRANGE, 0,
                              reinterpret_cast<intptr_t>(&range));
        platform::NmGridViewC click;
        click.header = {grid, gridId, platform::NM_CLICK};
        click.row = row;
        click.column = 0;
        platform::SendMessage(window, platform::WM_NOTIFY, gridId,
                              reinterpret_cast<intptr_t>(&click));
    }
    void Click(uint32_t id) {
        ASSERT_TRUE(platform::IsWindowEnabled(Item(id))) << id;
        platform::SendMessage(window, platform::WM_COMMAND,
                              platform::MakeCommandWParam(id, platform::BN_CLICKED),
                              reinterpret_cast<intptr_t>(Item(id)));
    }

    engine::http_crawl_fixture::CrawlEnvC env;
    std::string location;
    CrawlOptionsC options;
    DownloadManagerC* manager = nullptr;
    WindowHandle window = nullptr;
    JobManagerI* jobs = nullptr;
    RecordingObserverC events;
};

TEST_F(DownloadManagerWindowTest, TwoDownloadsShowInTheGridsAndStatisticsWhileTheyRunAndAfter) {
    auto alphaServer = engine::http_crawl_fixture::StartServer("127.0.0.1");
    auto betaServer = engine::http_crawl_fixture::StartServer("127.0.0.1");
    ASSERT_TRUE(alphaServer && betaServer);
    // Each site holds the body of one picture, so that neither job can end before both rows
    // were seen running; the held pictures wait for the test, never for the receive time-out.
    ServeSite(alphaServer.get(), 4, 15, true);
    ServeSite(betaServer.get(), 3, 15, true);
    ASSERT_TRUE(RegWriteString(platform::HKEY_CURRENT_USER, kProductKey, "ReceiveTimeout",
                               std::to_string(test_support::kWaitLimitMs / 1000).c_str()));
    OpenWindow();
    ChooseTab(DlgDownloadManagerC::kDownloads);
    ASSERT_NE(Start(alphaServer.get(), "alpha"), nullptr);
    ASSERT_NE(Start(betaServer.get(), "beta"), nullptr);

    // While they run: both jobs have a running row, files show as they are fetched.
    ASSERT_TRUE(WaitUntil([&] {
        const std::string downloads = Print(DownloadsGridC::kId);
        return downloads.find("\"alpha\"") != std::string::npos &&
               downloads.find("\"beta\"") != std::string::npos &&
               Count(downloads, "\"Running\"") == 2;
    })) << Print(DownloadsGridC::kId);
    ASSERT_TRUE(
        WaitUntil([&] { return Print(FilesGridC::kId).find(".jpg\"") != std::string::npos; }));
    EXPECT_TRUE(platform::IsWindowEnabled(
        Item(Button(DlgDownloadManagerC::kStopAll))));  // Stop All while running
    // A release lets go only of the bodies held so far: both held pictures must be asked for.
    ASSERT_TRUE(WaitUntil([&] {
        return CountRequests(*alphaServer, "/site/p0.jpg") == 1 &&
               CountRequests(*betaServer, "/site/p0.jpg") == 1;
    }));
    alphaServer->ReleaseStalled();
    betaServer->ReleaseStalled();

    ASSERT_TRUE(WaitForJobs(jobs));
    // After: both rows done with their file counts, every file added, the statistics counted.
    ASSERT_TRUE(WaitUntil([&] { return Count(Print(DownloadsGridC::kId), "\"Done\"") == 2; }))
        << Print(DownloadsGridC::kId);
    const std::string downloads = Print(DownloadsGridC::kId);
    EXPECT_NE(downloads.find("\"4\" \"Done\""), std::string::npos) << downloads;
    EXPECT_NE(downloads.find("\"3\" \"Done\""), std::string::npos) << downloads;
    ASSERT_TRUE(WaitUntil([&] { return Count(Print(FilesGridC::kId), "\"Added\"") == 7; }))
        << Print(FilesGridC::kId);
    EXPECT_EQ(Count(Print(FilesGridC::kId), "\"Running\""), 0u);
    ASSERT_TRUE(WaitUntil([&] { return Text(5143) == "7 files downloaded successfully."; }))
        << Text(5143);
    EXPECT_EQ(Text(5141), "0 links in buffer.");
    EXPECT_FALSE(platform::IsWindowEnabled(
        Item(Button(DlgDownloadManagerC::kStopAll))));  // nothing runs any more

    // The window is the owner of dialogs only while it stays on top.
    EXPECT_EQ(GetDownloadManagerWindow(), nullptr);
    platform::SendMessage(Item(DlgDownloadManagerC::kAlwaysOnTop), platform::BM_CLICK, 0, 0);
    EXPECT_EQ(GetDownloadManagerWindow(), window);

    // Clear All empties the Downloads grid.
    Click(Button(DlgDownloadManagerC::kClearAll));
    EXPECT_EQ(Count(Print(DownloadsGridC::kId), "\"Done\""), 0u);
}

TEST_F(DownloadManagerWindowTest, PauseChangeTheConnectionsWhilePausedResumeAndStopAll) {
    ASSERT_TRUE(RegWriteString(platform::HKEY_CURRENT_USER, kProductKey, "ConnectionsTotal", "1"));
    auto server = engine::http_crawl_fixture::StartServer("127.0.0.1");
    ASSERT_TRUE(server);
    ServeSite(server.get(), 8, 40);
    OpenWindow();
    EXPECT_EQ(manager->GetConnectionsInCirculation(), 1);
    DownloadJobC* job = Start(server.get(), "gamma");
    ASSERT_NE(job, nullptr);
    ChooseTab(DlgDownloadManagerC::kPending);
    ASSERT_TRUE(WaitUntil([&] {
        return platform::IsWindowEnabled(Item(Button(DlgDownloadManagerC::kPauseResume)));
    }));
    // The Pending grid follows the crawl on Refresh.
    ASSERT_TRUE(WaitUntil([&] {
        Click(Button(DlgDownloadManagerC::kRefresh));
        return Count(Print(PendingGridC::kId), ".jpg\"") >= 3;
    })) << Print(PendingGridC::kId);
    EXPECT_EQ(Text(Button(DlgDownloadManagerC::kPauseResume)), "&Pause");
    // No waiting link can be chosen until a pause is reached.
    EXPECT_EQ(Print(PendingGridC::kId).find(",selection"), std::string::npos);

    Click(Button(DlgDownloadManagerC::kPauseResume));
    ASSERT_TRUE(WaitUntil([&] { return manager->GetPauseState() == PauseState::kPausedShown; }));
    ASSERT_TRUE(
        WaitUntil([&] { return Text(Button(DlgDownloadManagerC::kPauseResume)) == "&Resume"; }));
    EXPECT_NE(Print(DownloadsGridC::kId).find("\"Paused\""), std::string::npos);
    EXPECT_NE(Print(PendingGridC::kId).find(",selection"), std::string::npos);

    // Waiting links can be chosen now; Delete takes the first out of the crawl's queue, the one a
    // resume would request first.
    const int rows = static_cast<int>(
        platform::SendMessage(Item(PendingGridC::kId), platform::GVM_GETROWCOUNT, 0, 0));
    ASSERT_GE(rows, 2);
    SelectRow(PendingGridC::kId, 1);
    ASSERT_TRUE(platform::IsWindowEnabled(Item(Button(DlgDownloadManagerC::kDelete))));
    platform::GvItemC cell;
    cell.row = 1;
    cell.column = 0;
    cell.mask = platform::GVIF_TEXT;
    platform::SendMessage(Item(PendingGridC::kId), platform::GVM_GETITEM, 0,
                          reinterpret_cast<intptr_t>(&cell));
    const std::string deleted = cell.text;
    Click(Button(DlgDownloadManagerC::kDelete));
    // The total changes while paused: saved now, applied at the resume.
    ChooseTab(DlgDownloadManagerC::kOptions);
    platform::SendMessage(Item(DlgDownloadManagerC::kConnectionsTotalEdit), platform::WM_SETTEXT, 0,
                          reinterpret_cast<intptr_t>("3"));
    platform::SendMessage(
        window, platform::WM_COMMAND,
        platform::MakeCommandWParam(DlgDownloadManagerC::kConnectionsTotalEdit,
                                    platform::EN_KILLFOCUS),
        reinterpret_cast<intptr_t>(Item(DlgDownloadManagerC::kConnectionsTotalEdit)));
    ChooseTab(DlgDownloadManagerC::kPending);
    EXPECT_EQ(RegReadString(platform::HKEY_CURRENT_USER, kProductKey, "ConnectionsTotal"), "3");
    EXPECT_EQ(manager->GetConnectionsInCirculation(), 1);
    Click(Button(DlgDownloadManagerC::kPauseResume));
    EXPECT_EQ(manager->GetPauseState(), PauseState::kRunning);
    EXPECT_EQ(manager->GetConnectionsInCirculation(), 3);
    EXPECT_EQ(Text(Button(DlgDownloadManagerC::kPauseResume)), "&Pause");
    // The deleted link leaves the crawl's queue at the latest when the crawl goes on.
    ASSERT_TRUE(WaitUntil([&] {
        manager->LockPumping();
        bool present = false;
        for (const auto& [id, record] : manager->GetModel().GetPendingRecords()) {
            present = present || (!record->removed && record->item != nullptr &&
                                  deleted == record->item->GetUrl());
        }
        manager->Unlock();
        return !present;
    }));

    ChooseTab(DlgDownloadManagerC::kDownloads);
    ASSERT_TRUE(WaitUntil(
        [&] { return platform::IsWindowEnabled(Item(Button(DlgDownloadManagerC::kStopAll))); }));
    Click(Button(DlgDownloadManagerC::kStopAll));
    ASSERT_TRUE(WaitForJobs(jobs));
    ASSERT_TRUE(WaitUntil([&] {
        return Print(DownloadsGridC::kId).find("\"Stopped\"") != std::string::npos;
    })) << Print(DownloadsGridC::kId);
    // The deleted link was never requested, so never stored.
    ASSERT_EQ(deleted.rfind(server->GetUrl("/site/"), 0), 0u) << deleted;
    const std::string path = deleted.substr(server->GetUrl("").size());
    for (const test_support::HttpTestRequestC& request : server->GetRequests()) {
        EXPECT_NE(request.path, path);
    }
    const std::string name = deleted.substr(deleted.rfind('/') + 1);
    const std::string files = Print(FilesGridC::kId);
    const size_t row = files.find("\"" + name + "\"");
    EXPECT_TRUE(row == std::string::npos ||
                files.substr(row, files.find('\n', row) - row).find("\"Added\"") ==
                    std::string::npos)
        << files;
}

TEST_F(DownloadManagerWindowTest, StoppingAFileEndsItsTransferOnTheJobsThread) {
    ASSERT_TRUE(RegWriteString(platform::HKEY_CURRENT_USER, kProductKey, "ConnectionsTotal", "1"));
    auto server = engine::http_crawl_fixture::StartServer("127.0.0.1");
    ASSERT_TRUE(server);
    ServeSite(server.get(), 3, 60);
    OpenWindow();
    ChooseTab(DlgDownloadManagerC::kFiles);
    ASSERT_NE(Start(server.get(), "epsilon"), nullptr);
    ASSERT_TRUE(
        WaitUntil([&] { return Print(FilesGridC::kId).find("\"Running\"") != std::string::npos; }));
    SelectRow(FilesGridC::kId, 1);
    Click(Button(DlgDownloadManagerC::kStop));
    ASSERT_TRUE(WaitForJobs(jobs));
    ASSERT_TRUE(WaitUntil([&] {
        return Print(FilesGridC::kId).find("\"Stopped\"") != std::string::npos;
    })) << Print(FilesGridC::kId);
    // The other files went on.
    EXPECT_EQ(Count(Print(FilesGridC::kId), "\"Added\""), 2u) << Print(FilesGridC::kId);
}

// A transfer that makes no progress stops at the click, not at its receive time-out (ten minutes
// here, longer than the wait): the row shows it stopped and the file is not stored. The same
// holds for a row that a Retry took over, whose transfer has an item id of its own.
TEST_F(DownloadManagerWindowTest, StopEndsATransferWithoutProgressAtOnceAlsoOnARetriedRow) {
    ASSERT_TRUE(RegWriteString(platform::HKEY_CURRENT_USER, kProductKey, "ReceiveTimeout", "600"));
    auto server = engine::http_crawl_fixture::StartServer("127.0.0.1");
    ASSERT_TRUE(server);
    server->SetResponse("/site/index.html",
                        HttpTestResponseC::Ok("<html><body><a href=\"/site/still.jpg\">p</a>"
                                              "</body></html>"));
    HttpTestResponseC stalled = HttpTestResponseC::Ok(Jpeg(120, 90), "image/jpeg");
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    server->SetResponse("/site/still.jpg", stalled);
    OpenWindow();
    ChooseTab(DlgDownloadManagerC::kFiles);
    ASSERT_NE(Start(server.get(), "zeta"), nullptr);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(WaitUntil([&] {
            return Print(FilesGridC::kId).find("\"Running\"") != std::string::npos &&
                   CountRequests(*server, "/site/still.jpg") == static_cast<size_t>(round + 1);
        })) << Print(FilesGridC::kId);
        SelectRow(FilesGridC::kId, 1);
        Click(Button(DlgDownloadManagerC::kStop));
        ASSERT_TRUE(WaitUntil([&] {
            return Print(FilesGridC::kId).find("\"Stopped\"") != std::string::npos;
        })) << "round "
            << round << "\n"
            << Print(FilesGridC::kId);
        ASSERT_TRUE(WaitForJobs(round == 0 ? jobs : manager->GetRetryJobManager()));
        EXPECT_FALSE(std::filesystem::exists(location + "/zeta/still.jpg")) << round;
        if (round == 0) {
            SelectRow(FilesGridC::kId, 1);
            ASSERT_EQ(Text(Button(DlgDownloadManagerC::kGoTo)), "Retry");
            Click(Button(DlgDownloadManagerC::kGoTo));
        }
    }
    server->ReleaseStalled();
}

TEST_F(DownloadManagerWindowTest, AStoredAlwaysOnTopAndTabAreAppliedWhenTheWindowOpens) {
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "AlwaysOnTop", 1));
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "ActiveTab", 3));
    OpenWindow();
    ASSERT_TRUE(WaitUntil([&] { return GetDownloadManagerWindow() == window; }));
    EXPECT_EQ(
        platform::SendMessage(Item(DlgDownloadManagerC::kAlwaysOnTop), platform::BM_GETCHECK, 0, 0),
        1);
    EXPECT_TRUE(platform::IsWindowVisible(window));
    EXPECT_TRUE(platform::IsWindowVisible(Item(DlgDownloadManagerC::kResetButton)));
    EXPECT_EQ(Text(5152), "0 previously downloaded files skipped.");
    // Close hides the window; showing it again brings it back.
    platform::SendMessage(window, platform::WM_COMMAND,
                          platform::MakeCommandWParam(platform::IDOK, platform::BN_CLICKED),
                          reinterpret_cast<intptr_t>(Item(platform::IDOK)));
    EXPECT_FALSE(platform::IsWindowVisible(window));
    ShowDownloadManager();
    ASSERT_TRUE(WaitUntil([&] { return platform::IsWindowVisible(window); }));
    EXPECT_EQ(manager->GetWindow(), window);
}

// First calls from several threads at once make one window; "AlwaysOnTop" counts when it is not
// 0; a later call restores the window when it is minimised.
TEST_F(DownloadManagerWindowTest, OneWindowForCallsAtOnceRestoredWhenMinimised) {
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "AlwaysOnTop", 2));
    CreateDownloadManager("Fetchmere", DownloadManagerTimingC{1, 1});
    manager = GetDownloadManager();
    {
        std::latch ready(4);
        std::vector<std::jthread> callers;
        for (int i = 0; i < 4; ++i) {
            callers.emplace_back([&ready] {
                ready.arrive_and_wait();
                ShowDownloadManager();
            });
        }
    }
    ASSERT_TRUE(WaitUntil([&] { return manager->GetWindow() != nullptr; }));
    window = manager->GetWindow();
    ASSERT_TRUE(WaitUntil([&] {
        return platform::SendMessage(Item(DlgDownloadManagerC::kAlwaysOnTop), platform::BM_GETCHECK,
                                     0, 0) == 1;
    }));
    size_t windows = 0;
    for (WindowHandle found = nullptr;
         (found = platform::FindWindowEx(nullptr, found, nullptr, "Download Manager")) !=
         nullptr;) {
        ++windows;
    }
    EXPECT_EQ(windows, 1u);

    platform::ShowWindow(window, platform::SW_MINIMIZE);
    ASSERT_TRUE(platform::IsIconic(window));
    ShowDownloadManager();
    ASSERT_TRUE(WaitUntil([&] { return !platform::IsIconic(window); }));
    EXPECT_TRUE(platform::IsWindowVisible(window));
    EXPECT_EQ(manager->GetWindow(), window);
}

TEST_F(DownloadManagerWindowTest, AFailedFileIsRetriedFromItsRow) {
    auto server = engine::http_crawl_fixture::StartServer("127.0.0.1");
    ASSERT_TRUE(server);
    server->SetResponse("/site/index.html",
                        HttpTestResponseC::Ok("<html><body><a href=\"/site/gone.jpg\">p</a>"
                                              "</body></html>"));
    HttpTestResponseC broken = HttpTestResponseC::Ok(Jpeg(120, 90), "image/jpeg");
    broken.fault = HttpTestResponseC::Fault::kDropMidBody;
    broken.pieceBytes = 10;
    server->SetResponse("/site/gone.jpg", broken);
    OpenWindow();
    ASSERT_NE(Start(server.get(), "delta"), nullptr);
    ASSERT_TRUE(WaitForJobs(jobs));
    ChooseTab(DlgDownloadManagerC::kFiles);
    ASSERT_TRUE(WaitUntil([&] {
        return Print(FilesGridC::kId).find("\"Failed (cut off before the end)\"") !=
               std::string::npos;
    })) << Print(FilesGridC::kId);
    SelectRow(FilesGridC::kId, 1);
    EXPECT_EQ(Text(Button(DlgDownloadManagerC::kGoTo)), "Retry");

    server->SetResponse("/site/gone.jpg", HttpTestResponseC::Ok(Jpeg(120, 90), "image/jpeg"));
    Click(Button(DlgDownloadManagerC::kGoTo));
    ASSERT_TRUE(WaitUntil([&] {
        return Print(FilesGridC::kId).find("\"Added\"") != std::string::npos;
    })) << Print(FilesGridC::kId);
    const std::string files = Print(FilesGridC::kId);
    EXPECT_EQ(Count(files, "\"gone.jpg\""), 1u) << files;  // the same row took the new transfer
    EXPECT_EQ(files.find("\"Failed"), std::string::npos);
    ASSERT_TRUE(WaitForJobs(manager->GetRetryJobManager()));
}

}  // namespace

}  // namespace manager
