// The plug-in's controller: one per browser window that shows the toolbar, on that window's
// thread. It owns the browser-event sink, the plug-in's commands, the options, the zone
// presets, the window's galleries, and the collaborators that own the rest: the slideshow, the
// gallery view, the window's downloads, the shown description documents, the search pages and
// the Play menu. It routes the browser's navigations and documents to them, keeps the
// commands' sensitivity up to date, and hands the options' and the job manager's calls over to
// them. Each command is made with the operation of the part that owns it, and with its keys in
// the gallery view, which the keyboard hook finds in the shortcut table. The collaborators reach
// the window through PluginWindowI (what the window holds, the commands' update and the message
// text) and the rest of the controller through one small host interface each, which the
// controller implements.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "controller/download_settings.h"
#include "controller/options_controller.h"
#include "controller/options_target.h"
#include "controller/page_action_guard.h"
#include "controller/plugin/description_handler.h"
#include "controller/plugin/gallery_view.h"
#include "controller/plugin/play_menu.h"
#include "controller/plugin/plugin_window.h"
#include "controller/plugin/preset_command.h"
#include "controller/plugin/search_pages.h"
#include "controller/plugin/shortcut_table.h"
#include "controller/plugin/slideshow.h"
#include "controller/plugin/window_downloads.h"
#include "controller/zone_policy.h"
#include "host/command_api.h"
#include "manager/job_observer.h"
#include "platform/registry/registry.h"

namespace galleries {
class GalleryC;
class GalleryStoreI;
class PictureViewC;
class SlideNavigatorC;
}  // namespace galleries

namespace controller {

class DownloadEventsC;
class StateCommandC;

class DownloadCommandSetC : public host::CommandSetC,
                            public manager::JobObserverI,
                            public OptionsTargetI,
                            private PluginWindowI,
                            private PresetTargetI,
                            private SlideshowHostI,
                            private GalleryViewHostI,
                            private DescriptionHostI,
                            private DownloadsHostI {
public:
    DownloadCommandSetC();
    ~DownloadCommandSetC() override;

    // Builds the controller in the frame window for the browser and the toolbar; false when
    // the browser's events cannot be reached (nothing is reported then).
    bool Initialize(platform::WindowHandle frame, platform::WebBrowserI* browser,
                    host::ToolBarI* toolbar);
    void Quit() override;

    // --- Browser events (through the sink) ---
    // True when the navigation to `address` is to be cancelled. An action address of the
    // plug-in that the page asking for it may not use (page_action_guard.h) is cancelled and
    // logged, and nothing is done for it.
    bool OnBeforeNavigate(const std::string& address);
    void OnDocumentComplete();
    // Page script handed in a call; `caller` is the address of the calling page.
    void OnScriptCall(const std::string& text, const std::string& caller);
    // Starts a download of the link (and the second address with it) for page script; false
    // when it is refused.
    bool StartLinkDownload(const std::string& address,
                           const std::optional<std::string>& secondAddress);
    // Puts the sink on the shown page and its frames as the script property "fetchmere".
    void SetPageScriptProperty();

    // --- JobObserverI ---
    // On the thread that started the job.
    void OnJobAdded(manager::DownloadJobC* job) override { downloads_.OnJobAdded(job); }
    // On the job's thread.
    void OnJobRemoved(manager::DownloadJobC* job) override { downloads_.OnJobRemoved(job); }

    // --- OptionsTargetI ---
    void RefreshGalleries() override;
    void SetGalleryLocation(const std::string& location) override;
    void SetKeyboardHook(bool installed) override;
    void ResetStatus(bool countDownloads) override { downloads_.ResetStatus(countDownloads); }
    void OnPresetsMayHaveChanged() override;
    void OnOptionsApplied() override;

    // --- Commands ---
    // Sets every command's sensitivity from what the browser shows; with `restoreFocus` the
    // page's view window gets the focus back when the frame is in the foreground.
    void UpdateCommands(bool restoreFocus) override;
    void DisableCommands() override;

    // --- The keyboard hook ---
    // A key going down (Ctrl and Shift held or not), from the thread's keyboard hook: the
    // gallery view's shortcuts while a view page is shown and has the focus.
    void OnGalleryKey(uint32_t key, bool ctrl, bool shift);

private:
    // The commands that the controller keeps plain pointers to.
    enum CommandIndex {
        kPreviousGallery,
        kNextGallery,
        kDeleteGallery,
        kOpenGallery,
        kPreviousFile,
        kNextFile,
        kDeleteFile,
        kSelectGallery,
        kPlay,
        kMessageWindow,
        kFitPictureToWindow,
        kEditGallery,
        kChangeSecurityLevel,
        kShowInformationPane,
        kOpenStatusDialog,
        kSaveDescriptionFile,
        kSearch,
        kCommandCount
    };

    // What a press of Play does: the window downloads without the slideshow (nothing to stop),
    // a download to stop, a slideshow to stop, a slideshow to start, a download to start.
    enum PlayState {
        kPlayIdle = 0,
        kPlayStopDownload = 1,
        kPlayStopSlideshow = 2,
        kPlayStartSlideshow = 3,
        kPlayDownloadPage = 4
    };
    PlayState GetPlayState() const FM_REQUIRES(windowThread_);

    // --- The operations of the commands that the controller owns ---
    void GoHomePage();
    void ShowAbout();
    void ShowHelp();
    void CreateLinks();
    void CycleSecurityLevel();
    // Play: with `showDialog` a download starts with the Download Settings dialog; else what
    // GetPlayState says.
    void Play(bool showDialog);
    void UpdatePlayState(StateCommandC& play);
    void UpdateSecurityState(StateCommandC& security);

    void CreateCommands(bool fitToWindow, bool showInfo) FM_REQUIRES(windowThread_);
    // Adds the command and its keys (AddCommandWithKeys), and keeps it at `index` (none: not
    // kept): the command. A command whose id the set holds already is refused: it is deleted,
    // nothing is kept at `index`, and the answer is null.
    template <typename T>
    T* Add(T* command, int index = -1) FM_REQUIRES(windowThread_);
    // The gallery view's keys that run no command's Execute.
    void CreateShortcuts() FM_REQUIRES(windowThread_);
    void SetSensitive(CommandIndex index, bool sensitive) FM_REQUIRES(windowThread_);
    void RemovePageScriptProperty() FM_REQUIRES(windowThread_);
    bool IsSearchPageShown() FM_REQUIRES(windowThread_);
    std::string GetLocationUrl() FM_REQUIRES(windowThread_);
    uint32_t ReadProductDword(const char* name) const FM_REQUIRES(windowThread_);
    // True (cancel the navigation, logged) when the address is an action that the page that
    // asked for it may not use.
    bool RefuseForeignAction(const std::string& address) FM_REQUIRES(windowThread_);
    // Once per controller and once per user: moves the toolbar's band to a row of its own.
    void PlaceBandOnOwnRow() FM_REQUIRES(windowThread_);
    // Makes a command per option preset and the Play control that shows them: a plain button
    // without presets, else a menu with one button per preset.
    void BuildPlayControl() {
        windowThread_.AssertCurrent();
        playMenu_.Build(commands_[kPlay]);
    }
    void StartSlideshow() override {
        windowThread_.AssertCurrent();
        slideshow_.Start();
    }
    // The picture position in the message window (left to the status text while downloading).
    void UpdateMessageText() override;

    // PluginWindowI
    const PluginWindowC& GetWindow() const override { return window_; }
    void SetMessageText(const char* text) override;
    // PresetTargetI
    void PlayWithOptions(const OptionSetC* options) override;
    // SlideshowHostI
    bool IsFollowingDownload() const override;
    void ShowCurrentFile() override {
        windowThread_.AssertCurrent();
        view_.ShowGalleryView();
    }
    // GalleryViewHostI
    void StopSlideshowFirst() override;
    void StopSlideshow() override {
        windowThread_.AssertCurrent();
        slideshow_.Stop();
    }
    bool TakeGalleryChange() override {
        windowThread_.AssertCurrent();
        return searchPages_.TakeGalleryChange();
    }
    // DescriptionHostI
    void StartDescriptionDownload(bool showDialog, galleries::GalleryC* description) override;
    // DownloadsHostI
    void OnDownloadingChanged(bool restoreFocus) override;
    void OnSettingsDialogClosed() override { BuildPlayControl(); }

    // What the collaborators share of the window; it names what the fields below own.
    PluginWindowC window_;
    platform::ComPtrC<platform::WebBrowserI> browser_ FM_GUARDED_BY(windowThread_);
    // Made with the paths it checks against.
    std::unique_ptr<PageActionGuardC> actionGuard_ FM_GUARDED_BY(windowThread_);
    DownloadEventsC* events_ FM_GUARDED_BY(windowThread_) = nullptr;
    std::unique_ptr<galleries::GalleryStoreI> galleryStore_ FM_GUARDED_BY(windowThread_);
    std::unique_ptr<galleries::SlideNavigatorC> navigator_ FM_GUARDED_BY(windowThread_);
    std::unique_ptr<galleries::PictureViewC> pictureView_ FM_GUARDED_BY(windowThread_);
    std::unique_ptr<ZonePolicyC> zonePolicy_ FM_GUARDED_BY(windowThread_);
    bool pageNotWeb_ FM_GUARDED_BY(windowThread_) = false;  // the shown page is no web page
    // The band placement is still to be tried.
    bool firstNavigation_ FM_GUARDED_BY(windowThread_) = true;
    std::string logPath_ FM_GUARDED_BY(windowThread_);
    // Not guarded: filled while the controller initialises, before any download runs, and fixed
    // from then on.
    std::array<host::CommandC*, kCommandCount> commands_{};
    ShortcutTableC shortcuts_ FM_GUARDED_BY(windowThread_);  // filled as the commands are made
    OptionsControllerC options_ FM_GUARDED_BY(windowThread_);

    // The collaborators, on this window's thread.
    PlayMenuC playMenu_ FM_GUARDED_BY(windowThread_);
    SearchPagesC searchPages_ FM_GUARDED_BY(windowThread_);
    SlideshowC slideshow_ FM_GUARDED_BY(windowThread_);
    GalleryViewC view_ FM_GUARDED_BY(windowThread_);
    DescriptionHandlerC descriptions_ FM_GUARDED_BY(windowThread_);
    // Not guarded: a job's thread tells it of the job's end (OnJobRemoved), which it brings to
    // this window's thread; it checks its own thread otherwise.
    WindowDownloadsC downloads_;
};

}  // namespace controller
