/*
 * Implements the controller of one browser window: it builds the toolbar commands, owns the
 * gallery store, slide navigator and picture view, and decides what Play does. Initialize runs on
 * the window's thread after construction and wires the parts in a fixed order: event sink,
 * folders, options, presets, store, navigator and view, zone policy, downloads, then commands and
 * the first command update. The play state is worked out afresh from downloads, slideshow and view
 * on each ask. It drives Play, the Play command's bitmap and text, the message window and which
 * commands are sensitive. Quit detaches the sink and stops slideshow, downloads and keyboard hook,
 * and the destructor frees the view and navigator before the store.
 */
#include "controller/plugin/download_command_set.h"
#include "controller/option_names.h"

#include <filesystem>
#include <functional>
#include <system_error>

#include "controller/download_options.h"
#include "controller/plugin/command_keys.h"
#include "controller/plugin/download_command.h"
#include "controller/plugin/download_events.h"
#include "controller/plugin/state_command.h"
#include "controller/plugin/toggle_command.h"
#include "engine/pages/text_link_highlighter.h"
#include "engine/util/broker.h"
#include "engine/util/find_child_window.h"
#include "engine/util/local_address.h"
#include "engine/util/log_file.h"
#include "engine/util/protected_mode.h"
#include "engine/util/registry_values.h"
#include "galleries/gallery/gallery.h"
#include "galleries/store/gallery_store.h"
#include "galleries/view/picture_view.h"
#include "galleries/view/slide_navigator.h"
#include "manager/download_manager.h"
#include "manager/job_manager.h"
#include "platform/base/module.h"
#include "platform/browser/html_dialog.h"
#include "platform/ui/focus.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_activation.h"

using engine::BrokerCreateFolder;
using engine::FindChildWindow;
using engine::GetWriteableDataFolder;
using engine::GetWriteableUserKey;
using engine::HighlightTextLinks;
using engine::kBrokerPolicyId;
using engine::MakeResUrl;
using engine::OpenLog;
using engine::RegReadDword;
using galleries::CreateGalleryStore;
using galleries::CreatePictureView;
using galleries::CreateSlideNavigator;
using galleries::GalleryC;
using galleries::SlideNavigatorC;
using host::SetCmdText;
using host::ToolBarI;
using manager::GetDefaultConnectionsTotal;
using manager::GetJobsInProgress;
using manager::ShowDownloadManager;

namespace controller {

namespace {

// Where the host library keeps the command bitmaps' transparent colour for the plug-in's.
constexpr platform::ColorRef kBitmapTransparent = 0x00E2F0F0;
// Appended to the writable data folder to give window_.dataFolder.
constexpr char kDataSubfolder[] = "/Tervik/Fetchmere";
constexpr char kHomePage[] = "https://www.fetchmere.example/";
constexpr char kHelpPage[] = "https://www.fetchmere.example/help/contents.htm";
constexpr char kAboutOptions[] = "dialogHeight:200px;dialogWidth:340px;status=no;help=off";

std::string OwnModulePath() {
    // The module is found from the address of a static that lives in this code, so the path is
    // this code's module rather than the process's executable.
    static int anchor;
    return platform::GetModuleFileName(platform::GetModuleHandleFromAddress(&anchor));
}

// The host library, whose context-menu page hands in links.
std::string HostLibraryPath() {
    // The same lookup, with the address of SetCmdText, which lies in the host library.
    return platform::GetModuleFileName(
        platform::GetModuleHandleFromAddress(reinterpret_cast<const void*>(&SetCmdText)));
}

}  // namespace

// The window before it is initialised: its settings (with the reference that the controller
// gives back) and the user's registry root.
DownloadCommandSetC::DownloadCommandSetC()
    : window_{.settings = new DownloadSettingsC, .registryRoot = GetWriteableUserKey()},
      options_(window_.settings, this),
      playMenu_(*this, *this, *this),
      searchPages_(*this),
      slideshow_(*this, *this),
      view_(*this, *this),
      descriptions_(*this, *this),
      downloads_(*this, *this, options_) {
    // This reference pairs with the Release in the destructor.
    window_.settings->AddRef();
}

DownloadCommandSetC::~DownloadCommandSetC() {
    // The view and the navigator point into the store's galleries: they go first.
    pictureView_.reset();
    navigator_.reset();
    // The store goes only after the navigator and view that point into it.
    galleryStore_.reset();
    window_.settings->Release();
    // The key from GetWriteableUserKey is closed only when it is a key of its own. The predefined
    // current-user key is left open.
    if (window_.registryRoot != platform::HKEY_CURRENT_USER) {
        platform::RegCloseKey(window_.registryRoot);
    }
}

bool DownloadCommandSetC::Initialize(platform::WindowHandle frame, platform::WebBrowserI* browser,
                                     ToolBarI* toolbar) {
    // Both the controller's thread and the window record's thread must be the calling one.
    windowThread_.AssertCurrent();
    window_.thread.AssertCurrent();
    window_.frame = frame;
    window_.toolbar = toolbar;
    // Without a browser, only frame and toolbar are recorded and nothing else is set up.
    if (browser == nullptr) {
        return false;
    }
    browser_ = browser;
    window_.browser = browser;
    // Held while it connects: a sink that cannot connect goes with this reference.
    const platform::ComPtrC<DownloadEventsC> sink(new DownloadEventsC(this));
    if (!sink->Create(browser_.Get())) {
        return false;
    }
    // events_ keeps a plain pointer. Quit detaches the sink through it and clears it.
    events_ = sink.Get();
    // Paired with RemovePageScriptProperty in Quit.
    SetPageScriptProperty();

    window_.modulePath = OwnModulePath();
    // Everything before the last '/': "/opt/x/plugin.so" gives "/opt/x". A path with no '/' gives
    // find_last_of npos, and substr returns the whole path.
    window_.moduleFolder = window_.modulePath.substr(0, window_.modulePath.find_last_of('/'));
    window_.dataFolder = GetWriteableDataFolder() + kDataSubfolder;
    std::error_code ignored;
    // An existing folder is no error. Any failure is ignored and dataFolder stays set.
    std::filesystem::create_directories(window_.dataFolder, ignored);
    actionGuard_ = std::make_unique<PageActionGuardC>(window_.modulePath, window_.dataFolder,
                                                      HostLibraryPath());

    options_.CreateOptionsPageSet(window_.modulePath, window_.frame);
    playMenu_.OpenPresets();
    // The presets are read only after OpenPresets has loaded them.
    window_.presets = playMenu_.GetPresets();

    galleryStore_ = CreateGalleryStore(kBrokerPolicyId);
    navigator_ = CreateSlideNavigator();
    // The store is made first so the navigator is given it at once.
    navigator_->SetStore(galleryStore_.get());
    pictureView_ = CreatePictureView(kBrokerPolicyId);
    pictureView_->SetDataFolder(window_.dataFolder);
    // These window_ fields point into objects this controller owns, and they are freed in the
    // destructor.
    window_.store = galleryStore_.get();
    window_.navigator = navigator_.get();
    window_.pictureView = pictureView_.get();

    zonePolicy_ = CreateZonePolicy();
    zonePolicy_->Init();

    downloads_.Open(this);

    // Zero means off and any other value on. The same values go to the view and to CreateCommands,
    // so the two toggles start checked to match.
    const bool fitToWindow = ReadProductDword(kSettingFitToWindow) != 0;
    const bool showInfo = ReadProductDword(kSettingShowInfo) != 0;
    pictureView_->SetFitToWindow(fitToWindow);
    pictureView_->SetShowInfo(showInfo);

    // Commands exist before ApplyOptions and UpdateCommands, which reach them through commands_,
    // and before OpenGalleryList is handed the gallery combo.
    CreateCommands(fitToWindow, showInfo);
    searchPages_.Open();

    options_.ApplyOptions(nullptr);
    UpdateCommands(true);
    view_.OpenGalleryList(commands_[kSelectGallery]);

    downloads_.OpenStatus();
    // logPath_ is the one SetGalleryLocation set, the location plus "/Fetchmere.log".
    if (ReadProductDword(kSettingEnableLogging) != 0) {
        // The log lies in the gallery location, which the store makes only with a gallery.
        BrokerCreateFolder(std::filesystem::path(logPath_).parent_path().string());
        OpenLog(logPath_);  // once per process: a log that is open already stays as it is
    }
    return true;
}

template <typename T>
T* DownloadCommandSetC::Add(T* command, int index) {
    // A refused command has already been deleted by AddCommandWithKeys, so null is all that
    // remains to return.
    if (!AddCommandWithKeys(*this, shortcuts_, command)) {
        return nullptr;
    }
    // A negative index adds the command to the set without storing it in commands_, so
    // SetSensitive and DisableCommands never reach it.
    if (index >= 0) {
        commands_[index] = command;
    }
    // Returned typed, so a caller can set up a toggle right after adding it.
    return command;
}

void DownloadCommandSetC::CreateCommands(bool fitToWindow, bool showInfo) {
    using platform::VK_DELETE;
    using platform::VK_LEFT;
    using platform::VK_RIGHT;
    using C = DownloadCommandC;
    using ActionFn = DownloadCommandC::ActionFn;
    // bind_front turns a member of this controller into a no-argument action. Each press runs
    // (this->*operation)().
    const auto onController = [this](void (DownloadCommandSetC::*operation)()) -> ActionFn {
        return std::bind_front(operation, this);
    };
    const auto onView = [this](void (GalleryViewC::*operation)()) -> ActionFn {
        return std::bind_front(operation, &view_);
    };
    // Commands whose operation is none are bound and updated, and do nothing when pressed.
    // The Play control is added to the toolbar once the toolbar is built.
    Add(new C("Download.ToolBandCreated", true,
              onController(&DownloadCommandSetC::BuildPlayControl)));
    Add(new C("Download.Options", true, [this] {
        windowThread_.AssertCurrent();
        options_.OpenOptionsPage(browser_.Get());
    }));
    Add(new C("Download.Home", true, onController(&DownloadCommandSetC::GoHomePage)));
    Add(new C("Download.About", true, onController(&DownloadCommandSetC::ShowAbout)));
    Add(new C("Download.Help", true, onController(&DownloadCommandSetC::ShowHelp)));
    Add(new C("Download.CreateLinks", true, onController(&DownloadCommandSetC::CreateLinks)));
    // Ctrl+Shift+S runs the search page in the gallery view.
    Add(new C("Download.Search", true, std::bind_front(&SearchPagesC::OpenPage, &searchPages_),
              {{.key = 'S', .ctrl = true, .shift = true}}),
        kSearch);
    Add(new C("Download.PreviousGallery", true, onView(&GalleryViewC::GoPreviousGallery),
              {{.key = VK_LEFT, .ctrl = true}}),
        kPreviousGallery);
    Add(new C("Download.NextGallery", true, onView(&GalleryViewC::GoNextGallery),
              {{.key = VK_RIGHT, .ctrl = true}}),
        kNextGallery);
    // Both key combinations go into the shortcut table. Because AddShortcutKey's check fails on a
    // repeated key, the plain arrows and Delete for files and these Ctrl and Shift forms for
    // galleries must all differ.
    Add(new C("Download.DeleteGallery", false, onView(&GalleryViewC::DeleteCurrentGallery),
              {{.key = VK_DELETE, .ctrl = true}, {.key = VK_DELETE, .shift = true}}),
        kDeleteGallery);
    Add(new C("Download.OpenGallery", false, onView(&GalleryViewC::OpenGalleryFolder)),
        kOpenGallery);
    Add(new C("Download.PreviousFile", false, onView(&GalleryViewC::GoPreviousFile),
              {{.key = VK_LEFT}}),
        kPreviousFile);
    Add(new C("Download.NextFile", false, onView(&GalleryViewC::GoNextFile), {{.key = VK_RIGHT}}),
        kNextFile);
    Add(new C("Download.DeleteFile", false, onView(&GalleryViewC::DeleteCurrentFile),
              {{.key = VK_DELETE}}),
        kDeleteFile);
    // The combo box's drop-down fills the list again when a gallery changed.
    Add(new C("Download.SelectGallery", false,
              std::bind_front(&GalleryViewC::SelectGalleryByText, &view_),
              [this] {
                  windowThread_.AssertCurrent();
                  view_.RefreshGalleryList(true);
              }),
        kSelectGallery);
    Add(new StateCommandC(
            "Download.Play", true, [this] { Play(true); },
            std::bind_front(&DownloadCommandSetC::UpdatePlayState, this)),
        kPlay);
    // The empty action makes Execute do nothing. The slot exists so SetMessageText can write the
    // toolbar's message text.
    Add(new C("Download.MessageWindow", true, nullptr), kMessageWindow);
    // Add gives null for a refused toggle, so the initial check is set only on one that was added.
    if (auto* fit = Add(
            new ToggleCommandC("Download.FitPictureToWindow",
                               std::bind_front(&GalleryViewC::SetFitToWindow, &view_),
                               {{.key = 'F', .ctrl = true, .shift = true, .scrollsToTop = true}}),
            kFitPictureToWindow)) {
        fit->SetChecked(fitToWindow);
    }
    Add(new C("Download.EditGallery", false, onView(&GalleryViewC::EditCurrentGallery),
              {{.key = 'E', .ctrl = true, .shift = true}}),
        kEditGallery);
    // UpdateSecurityState sets this command's bitmap whenever UpdateState is called on it.
    Add(new StateCommandC("Download.ChangeSecurityLevel", false,
                          onController(&DownloadCommandSetC::CycleSecurityLevel),
                          std::bind_front(&DownloadCommandSetC::UpdateSecurityState, this)),
        kChangeSecurityLevel);
    if (auto* info = Add(
            new ToggleCommandC("Download.ShowInformationPane",
                               std::bind_front(&GalleryViewC::SetShowInfo, &view_),
                               {{.key = 'I', .ctrl = true, .shift = true, .scrollsToTop = true}},
                               "Show Information Pane", "Hide Information Pane"),
            kShowInformationPane)) {
        info->SetChecked(showInfo);
    }
    // ShowDownloadManager is a free function and converts to the action directly.
    Add(new C("Download.OpenStatusDialog", true, &ShowDownloadManager), kOpenStatusDialog);
    Add(new C("Download.SaveDescriptionFile", false, onView(&GalleryViewC::SaveDescriptionFile)),
        kSaveDescriptionFile);
    // Shortcuts are made after every command and its keys are in.
    CreateShortcuts();
}

void DownloadCommandSetC::Quit() {
    windowThread_.AssertCurrent();
    playMenu_.RemovePresetControls();
    if (browser_) {
        // The property was set in Initialize only once a browser existed.
        RemovePageScriptProperty();
    }
    if (events_ != nullptr) {
        // A page may still hold the sink: it must not reach this controller any more.
        events_->DetachController();
        events_->Quit();
        events_ = nullptr;
    }
    // The slideshow stops before the downloads it may be following.
    StopSlideshow();
    downloads_.StopForQuit();
    SetKeyboardHook(false);
    downloads_.Close(this);
    if (pictureView_) {
        // Copies the view made are deleted last, after nothing can show them.
        pictureView_->DeletePictureCopies();
    }
}

void DownloadCommandSetC::SetMessageText(const char* text) {
    SetCmdText(commands_[kMessageWindow], text);
}

bool DownloadCommandSetC::IsFollowingDownload() const {
    windowThread_.AssertCurrent();
    window_.thread.AssertCurrent();
    // A download is followed only while downloads run and the user asked to slide while
    // downloading.
    return downloads_.IsDownloading() && window_.settings->slideWhileDownloading;
}

void DownloadCommandSetC::UpdateMessageText() {
    windowThread_.AssertCurrent();
    switch (GetPlayState()) {
        case kPlayIdle:
        case kPlayStopDownload:
            return;  // the status object writes the download's progress
        case kPlayDownloadPage:
            SetMessageText("");
            break;
        case kPlayStopSlideshow:
        case kPlayStartSlideshow:
            SetMessageText(slideshow_.GetPositionText().c_str());
            break;
    }
}

uint32_t DownloadCommandSetC::ReadProductDword(const char* name) const {
    window_.thread.AssertCurrent();
    // Read from the product key under the user's registry root chosen at construction.
    return RegReadDword(window_.registryRoot, kProductKey, name);
}

std::string DownloadCommandSetC::GetLocationUrl() {
    std::string address;
    // An empty string stands for no browser or a failed call. IsSearchPageShown treats it as no
    // page.
    if (!browser_ || platform::Failed(browser_->GetLocationURL(&address))) {
        return {};
    }
    return address;
}

DownloadCommandSetC::PlayState DownloadCommandSetC::GetPlayState() const {
    // The states are checked in priority order. With downloads running but sliding off, a running
    // slideshow gives kPlayStopSlideshow. With downloads running, no slideshow and no page shown,
    // the answer is kPlayIdle.
    if (IsFollowingDownload()) {
        return kPlayStopDownload;
    }
    if (slideshow_.IsRunning()) {
        return kPlayStopSlideshow;
    }
    if (view_.IsPageShown()) {
        return kPlayStartSlideshow;
    }
    return downloads_.IsDownloading() ? kPlayIdle : kPlayDownloadPage;
}

void DownloadCommandSetC::ShowAbout() {
    windowThread_.AssertCurrent();
    window_.thread.AssertCurrent();
    platform::ShowHtmlDialog(window_.frame, MakeResUrl(window_.modulePath.c_str(), "about.htm"), {},
                             kAboutOptions, nullptr);
}

void DownloadCommandSetC::CreateLinks() {
    windowThread_.AssertCurrent();
    if (browser_) {
        HighlightTextLinks(*browser_);
    }
}

void DownloadCommandSetC::CycleSecurityLevel() {
    windowThread_.AssertCurrent();
    if (!zonePolicy_) {
        return;
    }
    // The current preset's value indexes this table to pick the next preset, so the table's order
    // follows the preset values.
    static constexpr int32_t kNext[] = {kZoneMedium, kZoneLow, kZoneHigh, kZoneLow};
    zonePolicy_->Apply(kNext[zonePolicy_->CurrentPreset()]);
    // Refreshes the button's bitmap to the preset just applied.
    static_cast<StateCommandC*>(commands_[kChangeSecurityLevel])->UpdateState();
}

void DownloadCommandSetC::Play(bool showDialog) {
    windowThread_.AssertCurrent();
    window_.thread.AssertCurrent();
    // Read after the start: the settings dialog may have just changed it.
    const auto openManagerAsked = [this] {
        windowThread_.AssertCurrent();
        return ReadProductDword(kSettingOpenDownloadManager) != 0;
    };
    switch (GetPlayState()) {
        case kPlayIdle:
            // Downloads are running but not followed, so Play starts another page download. The
            // manager opens whatever the start returned.
            downloads_.StartPageDownload(showDialog, nullptr);
            if (openManagerAsked()) {
                ShowDownloadManager();
            }
            break;
        case kPlayStopDownload:
            // The followed download's slideshow stops before the downloads are stopped.
            StopSlideshow();
            downloads_.StopDownloads(false);
            break;
        case kPlayStopSlideshow:
            StopSlideshow();
            break;
        case kPlayStartSlideshow:
            StartSlideshow();
            break;
        case kPlayDownloadPage:
            // Only a download that really started may start the slideshow or open the manager.
            if (downloads_.StartPageDownload(showDialog, nullptr)) {
                if (window_.settings->slideWhileDownloading) {
                    StartSlideshow();
                }
                if (openManagerAsked()) {
                    ShowDownloadManager();
                }
            }
            break;
    }
}

void DownloadCommandSetC::GoHomePage() {
    windowThread_.AssertCurrent();
    if (browser_) {
        browser_->Navigate2(kHomePage, 0, {});
    }
}

void DownloadCommandSetC::ShowHelp() {
    windowThread_.AssertCurrent();
    if (browser_) {
        browser_->Navigate2(kHelpPage, 0, {});
    }
}

void DownloadCommandSetC::StopSlideshowFirst() {
    windowThread_.AssertCurrent();
    if (slideshow_.IsRunning()) {
        // A running slideshow puts the state in kPlayStopSlideshow, or kPlayStopDownload when a
        // download is followed. Play(false) stops the slideshow, and in the second case the
        // downloads too.
        Play(false);
    }
}

void DownloadCommandSetC::UpdatePlayState(StateCommandC& play) {
    windowThread_.AssertCurrent();
    switch (GetPlayState()) {
        case kPlayStopDownload:
            // Both stop states share one bitmap, and only the text tells them apart.
            play.SetBitmapId(229, kBitmapTransparent);
            SetCmdText(&play, "Stop Download");
            break;
        case kPlayStopSlideshow:
            play.SetBitmapId(229, kBitmapTransparent);
            SetCmdText(&play, "Stop Slideshow");
            break;
        case kPlayStartSlideshow:
            play.SetBitmapId(228, kBitmapTransparent);
            SetCmdText(&play, "Start Slideshow");
            break;
        case kPlayIdle:
        case kPlayDownloadPage:
            play.SetBitmapId(230, kBitmapTransparent);
            SetCmdText(&play, "Download");
            break;
    }
}

void DownloadCommandSetC::UpdateSecurityState(StateCommandC& security) {
    windowThread_.AssertCurrent();
    // Indexed by the current preset, with kZoneCustom used when there is no zone policy.
    static constexpr int kBitmaps[] = {220, 219, 221, 218};
    const ZonePreset preset = zonePolicy_ ? zonePolicy_->CurrentPreset() : kZoneCustom;
    security.SetBitmapId(kBitmaps[preset], kBitmapTransparent);
}

void DownloadCommandSetC::SetSensitive(CommandIndex index, bool sensitive) {
    // A slot whose Add was refused stays null and is skipped.
    if (commands_[index] != nullptr) {
        commands_[index]->SetSensitive(sensitive);
    }
}

bool DownloadCommandSetC::IsSearchPageShown() {
    // Only a page that is not on the web can be a search page. An empty address never counts.
    if (!pageNotWeb_) {
        return false;
    }
    const std::string address = GetLocationUrl();
    return !address.empty() && searchPages_.IsPage(address);
}

void DownloadCommandSetC::UpdateCommands(bool restoreFocus) {
    windowThread_.AssertCurrent();
    window_.thread.AssertCurrent();
    platform::WindowHandle view = nullptr;
    // Focus is given back only when the browser frame is the foreground window.
    if (restoreFocus && window_.frame != nullptr &&
        platform::GetForegroundWindow() == window_.frame) {
        view = FindChildWindow(window_.frame, "Internet Explorer_Server", nullptr, 2);
    }
    const bool storeHasGalleries = galleryStore_ && galleryStore_->HasGalleries();
    const bool searchShown = IsSearchPageShown();
    const bool page = view_.IsPageShown();
    const bool folder = view_.IsFolderShown();
    // The navigator is asked in its dry form: nothing moves.
    SlideNavigatorC& navigator = *navigator_;
    const bool hasFile = navigator.DeleteFile(false, true);
    // With the gallery list shown, neither page nor folder, and galleries in the store, both
    // gallery arrows are on whatever the navigator says.
    const bool galleries = !page && !folder && storeHasGalleries;
    SetSensitive(kPreviousFile, page && navigator.Previous(true));
    SetSensitive(kNextFile, page && navigator.Next(true));
    SetSensitive(kDeleteFile, page && hasFile);
    SetSensitive(kPreviousGallery, galleries || navigator.PreviousGallery(true));
    SetSensitive(kNextGallery, galleries || navigator.NextGallery(true));
    // Open, edit, delete and save-description need a page showing a current file.
    SetSensitive(kOpenGallery, page && hasFile);
    // Deleting a gallery needs the page or folder view, and the navigator's dry answer.
    SetSensitive(kDeleteGallery, (page || folder) && navigator.DeleteGallery(false, true));
    SetSensitive(kChangeSecurityLevel, true);
    SetSensitive(kSelectGallery, true);
    SetSensitive(kEditGallery, page && hasFile);
    SetSensitive(kSearch, true);
    SetSensitive(kSaveDescriptionFile, page && hasFile);
    SetSensitive(kShowInformationPane, true);
    SetSensitive(kFitPictureToWindow, true);
    SetSensitive(kOpenStatusDialog, true);

    const PlayState state = GetPlayState();
    if (state == kPlayIdle || state == kPlayDownloadPage) {
        // With 4 connections in total and 4 jobs running, Play and the presets are off until a job
        // ends. A shown search page also keeps them off.
        const bool canStart = !searchShown && GetJobsInProgress() < GetDefaultConnectionsTotal();
        SetSensitive(kPlay, canStart);
        playMenu_.SetPresetsSensitive(canStart);
    } else {
        SetSensitive(kPlay, true);
        playMenu_.SetPresetsSensitive(false);  // Play stops something first
    }
    // Refreshes Play's bitmap and text, and the security bitmap, through their update functions.
    static_cast<StateCommandC*>(commands_[kPlay])->UpdateState();
    static_cast<StateCommandC*>(commands_[kChangeSecurityLevel])->UpdateState();
    if (view != nullptr) {
        // The view gets focus back after the toolbar's commands have changed.
        platform::SetFocus(view);
    }
}

void DownloadCommandSetC::DisableCommands() {
    windowThread_.AssertCurrent();
    // Every indexed command except the message window. Commands added without an index are left as
    // they are.
    for (const CommandIndex index :
         {kPreviousGallery, kNextGallery, kOpenGallery, kDeleteGallery, kPreviousFile, kNextFile,
          kDeleteFile, kChangeSecurityLevel, kSelectGallery, kEditGallery, kSearch,
          kSaveDescriptionFile, kShowInformationPane, kFitPictureToWindow, kOpenStatusDialog,
          kPlay}) {
        SetSensitive(index, false);
    }
}

void DownloadCommandSetC::RefreshGalleries() {
    windowThread_.AssertCurrent();
    if (galleryStore_) {
        galleryStore_->RefreshAll(true);  // each gallery reads its description file again
    }
}

void DownloadCommandSetC::SetGalleryLocation(const std::string& location) {
    windowThread_.AssertCurrent();
    if (galleryStore_) {
        galleryStore_->SetRootFolder(location);
    }
    if (navigator_) {
        navigator_->SetGallery(nullptr);  // the store's galleries of the old location are gone
    }
    view_.RefillGalleryList();
    // A location "/data/g" gives "/data/g/Fetchmere.log", which Initialize opens when logging is
    // on.
    logPath_ = location + "/Fetchmere.log";
    // Pages under the new location are searched as well.
    searchPages_.AddRoot(location);
}

void DownloadCommandSetC::OnPresetsMayHaveChanged() {
    windowThread_.AssertCurrent();
    playMenu_.RescanPresets();
    // The Play control is rebuilt so it lists the rescanned presets.
    BuildPlayControl();
}

void DownloadCommandSetC::PlayWithOptions(const OptionSetC* options) {
    windowThread_.AssertCurrent();
    // The options are applied before Play. Play(false) then starts without the settings dialog.
    options_.ApplyOptions(options);
    Play(false);
}

void DownloadCommandSetC::StartDescriptionDownload(bool showDialog, GalleryC* description) {
    windowThread_.AssertCurrent();
    window_.thread.AssertCurrent();
    // The slideshow starts only when the download started and the user asked to slide while
    // downloading.
    if (downloads_.StartPageDownload(showDialog, description) &&
        window_.settings->slideWhileDownloading) {
        StartSlideshow();
    }
}

void DownloadCommandSetC::OnDownloadingChanged(bool restoreFocus) {
    windowThread_.AssertCurrent();
    // Commands first, then the message text, both from the new play state.
    UpdateCommands(restoreFocus);
    UpdateMessageText();
}

bool DownloadCommandSetC::StartLinkDownload(const std::string& address,
                                            const std::optional<std::string>& secondAddress) {
    windowThread_.AssertCurrent();
    return downloads_.StartLinkDownload(address, secondAddress);
}

void DownloadCommandSetC::OnOptionsApplied() {
    windowThread_.AssertCurrent();
    // The focus is restored when the frame is in front.
    UpdateCommands(true);
}

}  // namespace controller
